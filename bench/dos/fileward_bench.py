"""FILEWARD in DOSBox at a fixed cycle count: emulated instructions per byte to encipher and to
decipher a file (not run by the tests). Builds the DOSBox test package (build/dos-dosbox) first.

Usage: python3 -m bench.dos.fileward_bench [KiB] [cycles] [runs]  (1024 KiB, 20000 cycles, 3 runs)

DOSBox's normal core runs `cycles` instructions per millisecond at a fixed setting, so a session's
emulated instructions are its wall time times the cycle count, as long as the host keeps up (the
figures are then independent of the host). Each direction's session is timed beside a session that
does the same with a file of one byte, and the difference, over the file's size, is the figure.
The best of a few runs counts."""
import os
import sys
import tempfile
import time

from machines import dos_build
from machines.dosbox_session import CIPHER_BATCH, CIPHER_PROGRAM_A, CIPHER_PROGRAM_B, Session, batch


def session_seconds(folder, data, cycles):
    """The wall time of one session in which FILEWARD changes DATA.BIN (holding `data`) once;
    the file it leaves."""
    s = Session(folder)
    s.install(["FILEWARD.EXE", CIPHER_BATCH, CIPHER_PROGRAM_A, CIPHER_PROGRAM_B], "\\")
    s.write("\\DATA.BIN", data)
    s.write("\\RUN.BAT", batch(["@ECHO OFF", "FILEWARD"]))
    start = time.monotonic()
    ended = s.run(["CALL RUN.BAT"], keys="DATA.BIN\r", timeout_s=600, cycles="fixed %d" % cycles)
    seconds = time.monotonic() - start
    if not ended:
        sys.exit("the DOSBox session did not end: " + s.outcome)
    return seconds, s.read("\\DATA.BIN")


def best_seconds(folder, data, cycles, repeats):
    runs = [session_seconds(folder, data, cycles) for _ in range(repeats)]
    return min(seconds for seconds, _ in runs), runs[0][1]


def main():
    kib = int(sys.argv[1]) if len(sys.argv) > 1 else 1024
    cycles = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    repeats = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    dos_build.build("dos-dosbox")
    size = kib * 1024
    plain = bytes((i * 7 + (i >> 9)) & 0xFF for i in range(size))
    with tempfile.TemporaryDirectory() as work:
        folder = os.path.join(work, "pc")
        tiny_s, tiny_enciphered = best_seconds(folder, b"x", cycles, repeats)
        untiny_s, _ = best_seconds(folder, tiny_enciphered, cycles, repeats)
        encipher_s, enciphered = best_seconds(folder, plain, cycles, repeats)
        decipher_s, deciphered = best_seconds(folder, enciphered, cycles, repeats)
    if enciphered == plain or deciphered != plain:
        sys.exit("FILEWARD did not give the file back byte for byte")
    print("FILEWARD in DOSBox, cycles=fixed %d, a file of %d KiB (best of %d)" %
          (cycles, kib, repeats))
    for name, big_s, small_s in (("encipher", encipher_s, tiny_s),
                                 ("decipher", decipher_s, untiny_s)):
        instructions = (big_s - small_s) * 1000 * cycles
        print("  %s: session %.2f s, start-up session %.2f s, %.1f emulated instructions per byte"
              % (name, big_s, small_s, instructions / size))


if __name__ == "__main__":
    main()
