"""The DOS programs' timing in DOSBox at fixed cycle counts (not run by the tests): the measured
length of FILEWARD's closing sound and of the boot lock's alarm against their nominal lengths,
and the lock's start-to-page and Enter-to-end times. Builds the DOSBox test package
(build/dos-dosbox) first.

Usage: python3 -m bench.dos.timing_bench [cycles ...]
       (1000 3000 20000; TIMING_BENCH_ALL=1 prints every run of the last two figures)

The times are taken inside DOS by TIMECHK.COM and KEYFEED.COM on the timer's own clock: the BIOS
tick count (advanced by the timer interrupt) refined by the count of timer channel 0. DOSBox
drives its timer chip and interrupt from emulated time, `cycles` instructions to the millisecond
at a fixed setting, so these are the times a PC of that speed would show, whether or not the
loaded host keeps up (a wall clock on the host would count DOSBox's start and any lag of the
host). KEYFEED stamps each key read that it serves: the first read of a run is the password
page waiting for its first key, the read after a wrong password's Enter is the next entry's
page, after the alarm.
  closing sound: TIMECHK plays FILEWARD's nine rising sweeps (the shared sound module).
  alarm: Enter of a wrong password to the next entry's first key read: the alarm's 17,795 ms
      plus the lock's own work around it (the check, the log record, two pages); the latter is
      about the Enter-to-end time of a right password, shown beside it.
  start to page: TIMECHK's start of VELDRIX.EXE to its first key read.
  Enter to end: the right password's Enter to VELDRIX.EXE's return to TIMECHK (the prompt).
The lock starts the timer chip's count anew at its start and at its end, which takes the running
tick's part (up to 55 ms) out of the clock: a time across it reads short by that part. So each
of the last two is the largest of 14 runs whose start (TIMECHK waits before it) and Enter (a
pause of KEYFEED before it) come 4 ms later from run to run: within 4 ms of the true time."""
import os
import sys
import tempfile

from machines import dos_build
from machines.dosbox_session import (CIPHER_BATCH, CIPHER_PROGRAM_A, CIPHER_PROGRAM_B, DOS_BUILD,
                                     TOOLS, Session)

CLOCK_HZ = 1193182
PASSWORD = "Tulip42"
WRONG = "Wrong1"
LOCK_FILES = ["VELDRIX.EXE", "KEYSET.EXE", CIPHER_BATCH, CIPHER_PROGRAM_A, CIPHER_PROGRAM_B]
SWEEPS_MS = 9 * 80 * 5
PHASES = 14
PHASE_MS = 4
ALARM_MS = 200 + 9 * 270 + 50 + 9 * 400 + 50 + 9 * 205 + 9620


def install_timechk(s):
    with open(os.path.join(TOOLS, "timing_check.com"), "rb") as f:
        s.write("\\TIMECHK.COM", f.read())


def runs(s):
    """TIMES.TXT as one list of (name, clocks) pairs per run, each from its "start"."""
    found = []
    for line in s.read("\\TIMES.TXT").decode("ascii").split("\r\n"):
        if line:
            name, clocks = line.split()
            if name == "start":
                found.append([])
            found[-1].append((name, int(clocks)))
    return found


def ms_between(a, b):
    """Milliseconds from clock a to clock b (negative when b reads earlier)."""
    clocks = (b - a) & 0xFFFFFFFF
    if clocks >= 0x80000000:
        clocks -= 0x100000000
    return clocks * 1000.0 / CLOCK_HZ


def checked_run(s, lines, keys, cycles, timeout_s):
    if not s.run(lines, keys=keys, cycles="fixed %d" % cycles, timeout_s=timeout_s):
        sys.exit("the DOSBox session did not end: %s\n%s" % (s.outcome, s.waiting_screen()))


def closing_sound_ms(folder, cycles):
    s = Session(folder)
    install_timechk(s)
    checked_run(s, ["C:\\TIMECHK SWEEPS"], "", cycles, 120)
    t = dict(runs(s)[0])
    return ms_between(t["start"], t["end"])


def lock_session(folder):
    """A folder with the lock installed in \\VDX, configured, and run once (its first run's
    splash and new log are behind it)."""
    s = Session(folder)
    install_timechk(s)
    s.install(LOCK_FILES, "\\VDX")
    keys = "1%s\r%s\r" % (PASSWORD, PASSWORD)
    checked_run(s, ["CD \\VDX", "KEYSET", "CD \\"], keys, 20000, 60)
    checked_run(s, ["CD \\VDX", "VELDRIX", "CD \\"], PASSWORD + "\r", 20000, 60)
    return s


def lock_times(s, cycles):
    """Start to page and Enter to end with the right password, each the largest of PHASES runs;
    Enter to the next page after a wrong password, read in the lock's own run, where no restart
    of the timer chip comes between (see the top)."""
    if s.exists("\\TIMES.TXT"):
        os.remove(s.path("\\TIMES.TXT"))
    lines = ["CD \\VDX"]
    lines += ["C:\\TIMECHK RUN %d VELDRIX.EXE" % (i * PHASE_MS) for i in range(PHASES)]
    lines += ["C:\\TIMECHK RUN 0 VELDRIX.EXE", "CD \\"]
    keys = []
    for i in range(PHASES):
        keys += [PASSWORD, i * PHASE_MS, "\r"]  # a pause before Enter moves the lock's end
    keys += [WRONG + "\r" + PASSWORD + "\r"]
    checked_run(s, lines, keys, cycles, 600)
    found = runs(s)
    assert len(found) == PHASES + 1, found
    to_page, enter_to_end = [], []
    for t in found[:PHASES]:
        keys = [clocks for name, clocks in t if name == "key"]
        assert len(keys) == len(PASSWORD) + 1, t
        to_page.append(ms_between(t[0][1], keys[0]))
        enter_to_end.append(ms_between(keys[-1], t[-1][1]))
    keys = [clocks for name, clocks in found[-1] if name == "key"]
    assert len(keys) == len(WRONG) + len(PASSWORD) + 2, found[-1]
    alarm = ms_between(keys[len(WRONG)], keys[len(WRONG) + 1])
    if os.environ.get("TIMING_BENCH_ALL"):
        print("start to page", ["%.1f" % v for v in to_page], "Enter to end",
              ["%.1f" % v for v in enter_to_end])
    return max(to_page), max(enter_to_end), alarm


def main():
    speeds = [int(a) for a in sys.argv[1:]] or [1000, 3000, 20000]
    dos_build.build("dos-dosbox", jobs=6)
    print("DOS timing in DOSBox (emulated time: BIOS tick and timer count, read inside DOS)")
    print("%8s  %-30s %-58s %s" % ("cycles", "closing sound (3,600 ms)",
                                   "alarm, Enter to next page (17,795 ms + the lock's work)",
                                   "start to page; Enter to end"))
    with tempfile.TemporaryDirectory() as work:
        lock = lock_session(os.path.join(work, "lock"))
        for cycles in speeds:
            sound = closing_sound_ms(os.path.join(work, "sound"), cycles)
            to_page, enter_to_end, alarm = lock_times(lock, cycles)
            print("%8s  %8.0f ms (%+5.2f %%)%12s %8.0f ms (%+5.2f %%; %+5.2f %% less Enter to end)"
                  "   %4.0f ms; %4.0f ms" % (
                      "fixed %d" % cycles, sound, 100.0 * (sound / SWEEPS_MS - 1), "",
                      alarm, 100.0 * (alarm / ALARM_MS - 1),
                      100.0 * ((alarm - enter_to_end) / ALARM_MS - 1), to_page, enter_to_end))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
