"""Runs DOS sessions in DOSBox, headless: a folder mounted as drive C:, an autoexec of our own,
keys served by KEYFEED.COM, the screen saved by SCRSAVE.COM. DOSBox's own exit code is always 0,
so every result comes back through files in the folder."""
import os
import shutil
import struct
import subprocess
import time

from machines.text_screen import TextScreen

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
# The test package: DOSBox 0.74 refuses the CP437 bytes of the cipher tools' names in paths, so
# this build gives them stand-in names of the same shape.
DOS_BUILD = os.environ.get("VELDRIX_DOS_BUILD", os.path.join(ROOT, "build", "dos-dosbox"))
PACKAGE = os.path.join(DOS_BUILD, "package")
FLOPPY = os.path.join(DOS_BUILD, "veldrix_144.img")
TOOLS = os.path.join(DOS_BUILD, "test_tools")

CIPHER_BATCH = "$$$$$$$$.BAT"
CIPHER_PROGRAM_A = "---Q7---.COM"
CIPHER_PROGRAM_B = "___Q7___.COM"

# BIOS key words of the keys the tests type: scan code in the high byte, character in the low.
# Each character comes with the scan code of the US key that types it, as the BIOS gives it
# without a keyboard driver (the password boxes read keys by their scan codes).
US_ROWS = [(0x02, "1234567890-=", "!@#$%^&*()_+"), (0x10, "qwertyuiop[]", "QWERTYUIOP{}"),
           (0x1E, "asdfghjkl;'`", 'ASDFGHJKL:"~'), (0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?")]


def us_scan_codes():
    codes = {"\r": 0x1C, "\x1b": 0x01, "\b": 0x0E, "\t": 0x0F, " ": 0x39}
    for first, plain, shifted in US_ROWS:
        for at, pair in enumerate(zip(plain, shifted)):
            for character in pair:
                codes[character] = first + at
    for letter in "abcdefghijklmnopqrstuvwxyz":  # Ctrl+letter
        codes.setdefault(chr(ord(letter) - 0x60), codes[letter])
    return codes


SCAN_CODES = us_scan_codes()


CTRL_BREAK = "\0"  # in a text of keys: Ctrl-Break (key word 0000h after INT 1Bh)
SCREEN_BYTES = 80 * 25 * 2  # what the key feeder saves of the text screen
# A run's `timeout_s` is what it takes at most on an idle machine; its deadline, which only ends
# a run that would never end, is this many times that, for a loaded two-core machine.
LOADED_HOST_FACTOR = 4


def key_words(keys):
    """The key file of KEYFEED.COM for a text of keys (CP437), or for a list of texts of keys,
    pauses (a number: that many ms before the next key) and key words as they are (bytes: an
    extended key is 00h, then its scan code)."""
    if isinstance(keys, bytes):
        return keys
    if not isinstance(keys, str):
        return b"".join(struct.pack("<HH", 0xFFFF, part) if isinstance(part, int)
                        else key_words(part) for part in keys)
    data = bytearray()
    for byte in keys.encode("cp437"):
        scan = 0 if byte == 0 else SCAN_CODES.get(chr(byte), 0)
        data += bytes([byte, scan])
    return bytes(data)


def dos_name(name):
    """A DOS name as the bytes of its file on the host."""
    return name.encode("cp437")


class Session:
    """One folder that is drive C: of one or more DOSBox runs."""

    def __init__(self, folder):
        self.folder = folder
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(os.path.join(folder, "C"))
        self.c = os.path.join(folder, "C")
        shutil.copyfile(os.path.join(TOOLS, "key_feeder.com"), os.path.join(self.c, "KEYFEED.COM"))
        shutil.copyfile(os.path.join(TOOLS, "screen_saver.com"),
                        os.path.join(self.c, "SCRSAVE.COM"))

    def path(self, dos_path):
        """The host path of a file on drive C: (a DOS path from the root, \\ separated)."""
        parts = [part for part in dos_path.split("\\") if part]
        return os.path.join(os.fsencode(self.c), *[dos_name(part) for part in parts])

    def write(self, dos_path, data):
        if isinstance(data, str):
            data = data.encode("cp437")
        os.makedirs(os.path.dirname(self.path(dos_path)), exist_ok=True)
        with open(self.path(dos_path), "wb") as f:
            f.write(data)

    def read(self, dos_path):
        with open(self.path(dos_path), "rb") as f:
            return f.read()

    def exists(self, dos_path):
        return os.path.exists(self.path(dos_path))

    def install(self, names, dos_dir):
        for name in names:
            target = self.path(dos_dir + "\\" + name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(os.path.join(os.fsencode(PACKAGE), dos_name(name)), target)

    def run(self, lines, keys="", timeout_s=60, floppy=False, cycles="max"):
        """Runs DOSBox once with `lines` after C: is mounted (and the floppy image as A:),
        with `keys` to be served, at `cycles` (DOSBox's setting: "max" or "fixed N"). Gives True
        when DOSBox ended by itself in time (LOADED_HOST_FACTOR times `timeout_s`); outcome then
        says "ended", else "waiting for keys" (the feeder's saved screen: the program asked for a
        key beyond those given) or "timeout"."""
        autoexec = ["@ECHO OFF", 'MOUNT C "%s"' % self.c]
        if floppy:
            autoexec.append('IMGMOUNT A "%s" -t floppy' % os.path.join(self.folder, "floppy.img"))
            shutil.copyfile(FLOPPY, os.path.join(self.folder, "floppy.img"))
        autoexec.append("C:")
        self.write("KEYS.BIN", key_words(keys))
        autoexec.append("KEYFEED C:\\KEYS.BIN")
        autoexec += lines
        autoexec.append("EXIT")
        config = os.path.join(self.folder, "dosbox.conf")
        with open(config, "w") as f:
            f.write(
                "[sdl]\noutput=surface\n[dosbox]\nmachine=svga_s3\nmemsize=16\n"
                "[cpu]\ncore=normal\ncycles=" + cycles + "\n[mixer]\nnosound=true\n"
                "[speaker]\npcspeaker=false\n[autoexec]\n" + "\n".join(autoexec) + "\n"
            )
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        keys_out = self.path("\\KEYSOUT.BIN")
        if os.path.exists(keys_out):
            os.remove(keys_out)
        process = subprocess.Popen(
            ["dosbox", "-conf", config, "-noconsole", "-exit"],
            env=env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        deadline = time.monotonic() + timeout_s * LOADED_HOST_FACTOR
        self.outcome = "timeout"
        while time.monotonic() < deadline:
            if process.poll() is not None:
                self.outcome = "ended"
                break
            if os.path.exists(keys_out):
                # The feeder creates the file, then writes the whole screen into it.
                while time.monotonic() < deadline and os.path.getsize(keys_out) < SCREEN_BYTES:
                    time.sleep(0.02)
                self.outcome = "waiting for keys"
                break
            time.sleep(0.05)
        if process.poll() is None:
            process.kill()
            process.wait()
        return self.outcome == "ended"

    def waiting_screen(self):
        """What the screen showed when the program asked for a key beyond those given."""
        if not self.exists("\\KEYSOUT.BIN"):
            return "(no screen)"
        return Screen(self.read("\\KEYSOUT.BIN") + b"\0\0").dump()


class Screen(TextScreen):
    """A screen saved by SCRSAVE.COM: the 2000 cells, then the cursor."""

    def __init__(self, data):
        assert len(data) == self.CELLS_BYTES + 2, "no screen saved"
        super().__init__(data)

    def cursor(self):
        return (self.data[4000] + 1, self.data[4001] + 1)


def exit_code_lines(result_file, label="CODE"):
    """Batch lines that write the exit code of the program before them (0, 1 or 255) to a file.
    DOSBox sets up redirection before it looks at IF, so only plain ECHO lines redirect."""
    return [
        "IF ERRORLEVEL 255 GOTO %s255" % label,
        "IF ERRORLEVEL 1 GOTO %s1" % label,
        "ECHO 0 >%s" % result_file,
        "GOTO %sDONE" % label,
        ":%s255" % label,
        "ECHO 255 >%s" % result_file,
        "GOTO %sDONE" % label,
        ":%s1" % label,
        "ECHO 1 >%s" % result_file,
        ":%sDONE" % label,
    ]


def batch(lines):
    return ("\r\n".join(lines) + "\r\n").encode("cp437")
