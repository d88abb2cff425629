"""The password is the keys pressed, proven from real key events: DOSBox in its own X server
(Xvfb, a US keyboard) takes keys from xdotool as a keyboard gives them, and DOSBox's KEYB turns
them into the layout's characters. KEYSET at the prompt under KEYB GR, FR or UK takes a password
typed on the layout's keys; the next start, without a keyboard driver, as the lock runs from the
start-up files, opens with the same keys and not with the characters of the labels typed on a US
keyboard. A password set on a US keyboard without a driver keeps working as ever."""
import os
import shutil
import signal
import subprocess
import time

from machines.dosbox_session import (CIPHER_BATCH, CIPHER_PROGRAM_A, CIPHER_PROGRAM_B, Session,
                                     batch, exit_code_lines)

LOCK_FILES = ["VELDRIX.EXE", "KEYSET.EXE", CIPHER_BATCH, CIPHER_PROGRAM_A, CIPHER_PROGRAM_B]

# The X key names of a US keyboard's characters: the keys xdotool presses.
US_KEY_NAMES = {"-": "minus", "=": "equal", "[": "bracketleft", "]": "bracketright",
                ";": "semicolon", "'": "apostrophe", "`": "grave", "\\": "backslash",
                ",": "comma", ".": "period", "/": "slash", " ": "space", "\r": "Return"}
US_SHIFTED = {"!": "1", "@": "2", "#": "3", "$": "4", "%": "5", "^": "6", "&": "7", "*": "8",
              "(": "9", ")": "0", "_": "-", "+": "=", "{": "[", "}": "]", ":": ";", '"': "'",
              "~": "`", "|": "\\", "<": ",", ">": ".", "?": "/"}


def us_keys(text):
    """The keys that type `text` on a US keyboard, as xdotool names them."""
    keys = []
    for character in text:
        shifted = character in US_SHIFTED or character.isupper()
        plain = US_SHIFTED.get(character, character.lower())
        name = US_KEY_NAMES.get(plain, plain)
        keys.append("shift+" + name if shifted else name)
    return keys


# Each case: the driver loaded at the prompt (None: none), the key count and the password as the
# keys a US keyboard has at their places (so also what the lock reads at the next start), the
# characters the driver makes of them (the labels on that keyboard), and a folder name typed at
# the prompt on keys whose labels differ, which shows that the driver really turned the keys.
# Each password begins with keys whose scan codes the drivers keep: keys typed while a program is
# busy wait in the BIOS buffer, where the keyboard's own code is no longer known, and KEYB GR and
# FR give some letters the code of another key (the DOS backend's read_key_press).
CASES = {
    "us": dict(driver=None, count="1", keys="Tulip42!", labels="Tulip42!", folder=None),
    "gr": dict(driver="GR", count="1", keys="7/yebra", labels="7-zebra",
               folder=("md yebra", "ZEBRA")),
    "fr": dict(driver="FR", count="!", keys="1!qwerty", labels="&1azerty",
               folder=(";d qwerty", "AZERTY")),
    "uk": dict(driver="UK", count="1", keys='@pound#@', labels='"pound£"',
               folder=('md "\\x', "@#X")),
}


class RealKeyboard:
    """One DOSBox run in an X server of its own, C: being the session's folder; keys are pressed
    with xdotool into its window. The key feeder, loaded with no keys, says when the first
    program first waits for a key (C:\\KEYSOUT.BIN) and then leaves every read to the BIOS."""

    def __init__(self, session, lines):
        self.session = session
        session.write("\\EMPTY.BIN", b"")
        config = os.path.join(session.folder, "keys.conf")
        autoexec = ["@ECHO OFF", 'MOUNT C "%s"' % session.c, "C:"] + lines
        with open(config, "w") as f:
            f.write("[sdl]\noutput=surface\nusescancodes=false\n[dosbox]\nmachine=svga_s3\n"
                    "memsize=16\n[cpu]\ncore=normal\ncycles=max\n[mixer]\nnosound=true\n"
                    "[speaker]\npcspeaker=false\n[autoexec]\n" + "\n".join(autoexec) + "\n")
        self.start(session, config)
        if not self.find_window():
            self.close()
            raise AssertionError("DOSBox has no window: " + self.log() + self.xvfb_log())

    def start(self, session, config):
        if session.exists("\\KEYSOUT.BIN"):
            os.remove(session.path("\\KEYSOUT.BIN"))
        read_end, write_end = os.pipe()
        self.xvfb_log_path = os.path.join(session.folder, "xvfb.log")
        # -noreset: an X server resets itself when its last client goes, and a client that
        # connects during the reset is turned away. SDL opens the display once to see that it
        # is there, closes it and opens it again, and xdotool's searches for the window come
        # and go the same way; on a busy host the reset lasted long enough for DOSBox to end
        # with "Can't init SDL Couldn't open X11 display".
        with open(self.xvfb_log_path, "ab") as log:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-nolisten",
                 "tcp", "-noreset"], pass_fds=[write_end], stdout=log, stderr=log)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            display = f.readline().strip()
        with open(self.xvfb_log_path, "a") as log:
            log.write("display :%s\n" % display)
        self.env = dict(os.environ, DISPLAY=":" + display, SDL_AUDIODRIVER="dummy")
        self.env.pop("SDL_VIDEODRIVER", None)
        self.log_path = os.path.join(session.folder, "dosbox.log")
        with open(self.log_path, "ab") as log:
            self.dosbox = subprocess.Popen(["dosbox", "-conf", config, "-noconsole"],
                                           env=self.env, stdout=log, stderr=log)

    def find_window(self):
        """Waits for DOSBox's window and gives it the keyboard; False when DOSBox ended first."""
        deadline = time.monotonic() + 20
        while self.dosbox.poll() is None and time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--pid", str(self.dosbox.pid)],
                                   env=self.env, capture_output=True, text=True).stdout.split()
            if found:
                subprocess.run(["xdotool", "windowfocus", "--sync", found[0]], env=self.env,
                               check=True, timeout=20)
                return True
            time.sleep(0.1)
        return False

    def xvfb_log(self):
        with open(self.xvfb_log_path, "rb") as f:
            return "\nXvfb:\n" + f.read().decode(errors="replace")

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def wait_for(self, what, ready, timeout_s):
        deadline = time.monotonic() + timeout_s
        while not ready():
            assert self.dosbox.poll() is None, "DOSBox ended while waiting for " + what
            assert time.monotonic() < deadline, "no " + what + " in %d s" % timeout_s
            time.sleep(0.05)

    def wait_for_file(self, dos_path, timeout_s=30, holding=None):
        def ready():
            if not self.session.exists(dos_path):
                return False
            return holding is None or holding in self.session.read(dos_path)
        self.wait_for(dos_path if holding is None else "%r in %s" % (holding, dos_path), ready,
                      timeout_s)

    def press(self, keys):
        """Presses the keys one after another, each let go before the next."""
        subprocess.run(["xdotool", "key", "--delay", "120"] + keys, env=self.env, check=True,
                       timeout=60)

    def ended(self, timeout_s):
        try:
            self.dosbox.wait(timeout=timeout_s)
            return True
        except subprocess.TimeoutExpired:
            return False

    def close(self):
        for process in (self.dosbox, self.xvfb):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def check_tools():
    for tool in ("Xvfb", "xdotool", "dosbox"):
        assert shutil.which(tool), "%s is missing (scripts/setup.sh dosbox)" % tool


def set_and_open(work, case):
    check_tools()
    c = CASES[case]
    s = Session(work)
    s.install(LOCK_FILES, "\\VDX")

    # The prompt under the driver: KEYSET, then a folder made by name.
    driver = ["KEYB %s >C:\\KEYB.TXT" % c["driver"]] if c["driver"] else []
    run = RealKeyboard(s, driver + ["KEYFEED C:\\EMPTY.BIN", "CD \\VDX", "KEYSET", "CD \\",
                                    "ECHO ended >C:\\KEYSET.END"])
    try:
        run.wait_for_file("\\KEYSOUT.BIN")
        if c["driver"]:
            assert s.read("\\KEYB.TXT").startswith(
                b"Keyboard layout %s loaded" % c["driver"].encode()), s.read("\\KEYB.TXT")
        password = us_keys(c["keys"])
        run.press(us_keys(c["count"]) + password + ["Return"] + password + ["Return"])
        run.wait_for_file("\\KEYSET.END")
        assert s.read("\\VDX\\VELDRIX.CFG") == b"1\r\n"
        assert c["labels"].encode("cp437") not in s.read("\\VDX\\PW1.DAT")
        if c["folder"]:
            typed, made = c["folder"]
            run.press(us_keys(typed) + ["Return"])
            run.wait_for("the folder " + made, lambda: os.path.isdir(os.path.join(s.c, made)), 30)
        run.press(us_keys("exit") + ["Return"])
        assert run.ended(30), "DOSBox did not end after EXIT"
    finally:
        run.close()

    # The next start: the lock as the start-up file runs it, no driver. The labels typed on a
    # US keyboard are refused (the alarm), the same keys as at KEYSET open.
    s.write("\\AUTOEXEC.BAT", batch(["@ECHO OFF", "C:", "CD \\VDX", "VELDRIX"] +
                                    exit_code_lines("C:\\RC.TXT") + ["CD \\"]))
    run = RealKeyboard(s, ["KEYFEED C:\\EMPTY.BIN", "CALL C:\\AUTOEXEC.BAT", "EXIT"])
    try:
        run.wait_for_file("\\KEYSOUT.BIN")
        if c["labels"] != c["keys"]:
            wrong = us_keys(c["labels"].replace("£", "3"))
            run.press(wrong + ["Return"])
            run.wait_for_file("\\VDX\\VELDRIX.LOG", holding=b"Illegal Attempt Made")
        run.press(us_keys(c["keys"]) + ["Return"])
        assert run.ended(60), "the lock did not open"
    finally:
        run.close()
    assert s.read("\\RC.TXT").strip() == b"0"
    log = s.read("\\VDX\\VELDRIX.LOG").decode("cp437")
    assert log.count("Correct Password Entered!") == 1, log
    assert log.count("Illegal Attempt Made") == (0 if c["labels"] == c["keys"] else 1), log


def test_real_keys_us_password_without_a_driver(work):
    set_and_open(work, "us")


def test_real_keys_keyb_gr_password_opens_the_lock(work):
    set_and_open(work, "gr")


def test_real_keys_keyb_fr_password_opens_the_lock(work):
    set_and_open(work, "fr")


def test_real_keys_keyb_uk_password_opens_the_lock(work):
    set_and_open(work, "uk")
