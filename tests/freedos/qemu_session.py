"""Runs the genuine DOS package on FreeDOS under QEMU, headless: A: is a copy of the FreeDOS boot
floppy, B: a copy of the package floppy, C: a FAT16 hard disk of our own. Keys go in through the
QEMU monitor (sendkey), the text screen comes back from B800h (pmemsave), and files are read and
written with mtools while the machine is off."""
import ctypes
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import threading
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.append(os.path.join(ROOT, "tests", "dos"))  # the screen is read as the DOSBox tests do
from text_screen import TextScreen  # noqa: E402
DOS_BUILD = os.environ.get("VELDRIX_DOS_BUILD", os.path.join(ROOT, "build", "dos"))
PACKAGE_FLOPPY = os.path.join(DOS_BUILD, "veldrix_144.img")
DEFAULT_BOOT_FLOPPY = os.path.join(ROOT, "..", "shared", "freedos", "freedos-boot-144.img")

# The C: disk: an MBR with one FAT16 partition (type 06h) from sector 63, CHS 16 heads, 63 sectors.
HEADS, SECTORS_PER_TRACK, CYLINDERS = 16, 63, 130
PARTITION_START_SECTOR = 63
DISK_SECTORS = HEADS * SECTORS_PER_TRACK * CYLINDERS
PARTITION_OFFSET_BYTES = PARTITION_START_SECTOR * 512

PR_SET_PDEATHSIG = 1
KEY_INTERVAL_S = 0.07  # more than about 30 keys a second are lost by the monitor's keyboard
POLL_INTERVAL_S = 0.1

KERNEL_BANNER = "FreeDOS kernel"
BIOS_BOOT_FAILED = "Boot failed: could not read the boot disk"
BOOT_RETRIES = 5
BIOS_BOOTING = "Booting from Floppy..."  # on the screen until a program clears it
BOOT_STALL_S = 30  # the boot screen unchanged this long: the boot stopped
CTRL_BREAK = "\0"  # in a text of keys: Ctrl-Break
CTRL_C = "\x03"

# QEMU key names for the characters a test types (CP437 text); the rest are letters and digits.
KEY_NAMES = {
    CTRL_BREAK: "ctrl-pause", CTRL_C: "ctrl-c", "\r": "ret", " ": "spc", "\b": "backspace",
    "\x1b": "esc", "\t": "tab", "\\": "backslash", ":": "shift-semicolon", ";": "semicolon",
    ".": "dot", ",": "comma", "-": "minus", "_": "shift-minus", "=": "equal", "+": "shift-equal",
    "/": "slash", "*": "shift-8", "!": "shift-1", "$": "shift-4", "%": "shift-5",
    "'": "apostrophe", '"': "shift-apostrophe", ">": "shift-dot", "<": "shift-comma",
    "?": "shift-slash", "#": "shift-3", "@": "shift-2",
}


def boot_floppy():
    """The FreeDOS boot floppy to copy, or None when neither the setting nor the shared one is
    at hand."""
    named = os.environ.get("VELDRIX_FREEDOS_FLOPPY")
    if named:
        return named if os.path.isfile(named) else None
    return DEFAULT_BOOT_FLOPPY if os.path.isfile(DEFAULT_BOOT_FLOPPY) else None


def qemu_key(char):
    if char in KEY_NAMES:
        return KEY_NAMES[char]
    if char.isalpha() and char.isascii():
        return ("shift-" + char.lower()) if char.isupper() else char
    if char.isdigit():
        return char
    raise ValueError("no key for %r" % char)


def make_hard_disk(path):
    """A fresh hard disk image: the partition table and an empty FAT16 file system."""
    last_sector = DISK_SECTORS - 1
    cylinder, rest = divmod(last_sector, HEADS * SECTORS_PER_TRACK)
    head, sector = divmod(rest, SECTORS_PER_TRACK)
    end_chs = bytes([head, ((sector + 1) & 0x3F) | ((cylinder >> 2) & 0xC0), cylinder & 0xFF])
    entry = (b"\x80" + bytes([1, 1, 0]) + b"\x06" + end_chs +
             struct.pack("<II", PARTITION_START_SECTOR, DISK_SECTORS - PARTITION_START_SECTOR))
    mbr = bytearray(512)
    mbr[446:462] = entry
    mbr[510:512] = b"\x55\xaa"
    with open(path, "wb") as f:
        f.write(mbr)
        f.truncate(DISK_SECTORS * 512)
    subprocess.run(["mformat", "-i", "%s@@%d" % (path, PARTITION_OFFSET_BYTES),
                    "-T", str(DISK_SECTORS - PARTITION_START_SECTOR), "-h", str(HEADS),
                    "-s", str(SECTORS_PER_TRACK), "-H", str(PARTITION_START_SECTOR),
                    "-v", "VELDRIXC", "::"], check=True, env=mtools_env(),
                   stdout=subprocess.DEVNULL)


def mtools_env():
    return dict(os.environ, MTOOLS_SKIP_CHECK="1", MTOOLS_NO_VFAT="1",
                MTOOLS_DEFAULT_CODEPAGE="437")


class Screen(TextScreen):
    """The text screen, saved from B800h with pmemsave."""

    def __init__(self, data):
        assert len(data) == self.CELLS_BYTES, "no screen saved"
        super().__init__(data)


def end_with_parent():
    """In the child before QEMU starts: QEMU ends when the test run ends, however it ends."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def cases(*table):
    """A scenario run once for each (label, value) of a table, each case a scenario of its own
    for the runner: the function takes the folder and the value."""
    def mark(function):
        function.cases = table
        return function
    return mark


_running = set()
_running_lock = threading.Lock()


def kill_machines_under(folder):
    """Ends at once every running QEMU whose machine folder lies in `folder` (a scenario over
    its time); its scenario then fails at its next monitor command."""
    prefix = os.path.join(folder, "")
    with _running_lock:
        for machine in list(_running):
            if os.path.join(machine.folder, "").startswith(prefix):
                machine.process.kill()


def qemu_command(a, b, c, extra):
    """QEMU for a PC with the floppies a and b and the hard disk c, booting from A:."""
    accel = "kvm" if os.access("/dev/kvm", os.R_OK | os.W_OK) else "tcg"
    return [
        "qemu-system-i386", "-accel", accel, "-m", "16",
        "-drive", "if=floppy,index=0,format=raw,file=" + a,
        "-drive", "if=floppy,index=1,format=raw,file=" + b,
        "-drive", "if=ide,index=0,format=raw,file=" + c,
        "-boot", "a", "-serial", "none", "-parallel", "none", "-nodefaults", "-vga", "std",
        "-rtc", "base=localtime",
    ] + extra


def describe(item):
    """A text to wait for, or the name of a test of a Screen, for a message."""
    return item.__name__.replace("_", " ") if callable(item) else repr(item)


def shows(screen, item):
    """Whether the screen shows a text, or passes a test of a Screen."""
    return item(screen) if callable(item) else screen.shows(item)


class Machine:
    """One PC in a folder: its three disks and, while it runs, one QEMU process."""

    def __init__(self, folder, floppy=None, disks_of=None):
        """A new PC: A: a copy of the boot floppy, B: of the package floppy, C: a fresh disk;
        or, with `disks_of`, copies of that (stopped) Machine's three disks."""
        self.folder = folder
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        self.a = os.path.join(folder, "a.img")
        self.b = os.path.join(folder, "b.img")
        self.c = os.path.join(folder, "c.img")
        if disks_of is None:
            shutil.copyfile(floppy or boot_floppy(), self.a)
            shutil.copyfile(PACKAGE_FLOPPY, self.b)
            make_hard_disk(self.c)
        else:
            for disk in ("a", "b", "c"):
                shutil.copyfile(getattr(disks_of, disk), getattr(self, disk))
        for disk in (self.a, self.b):
            os.chmod(disk, 0o644)
        self.process = None
        self.monitor = None
        self.screen_file = os.path.join(folder, "screen.bin")

    # --- files, while the machine is off -------------------------------------------------

    def image(self, drive):
        """The mtools image argument of a drive letter."""
        drive = drive.upper()
        if drive == "C":
            return "%s@@%d" % (self.c, PARTITION_OFFSET_BYTES)
        return {"A": self.a, "B": self.b}[drive]

    def _mtools_path(self, dos_path):
        drive, rest = dos_path.split(":", 1)
        return self.image(drive), "::" + rest.replace("\\", "/")

    def read(self, dos_path):
        """The bytes of a file (a DOS path such as C:\\VDX\\PW1.DAT, CP437); None when absent."""
        assert self.process is None, "files are read while the machine is off"
        image, path = self._mtools_path(dos_path)
        done = subprocess.run(["mtype", "-i", image, path],
                              capture_output=True, env=mtools_env())
        return done.stdout if done.returncode == 0 else None

    def exists(self, dos_path):
        return self.read(dos_path) is not None

    def write(self, dos_path, data):
        assert self.process is None, "files are written while the machine is off"
        if isinstance(data, str):
            data = data.encode("cp437")
        image, path = self._mtools_path(dos_path)
        folder = path.rsplit("/", 1)[0]
        if folder not in ("::", ""):
            subprocess.run(["mmd", "-D", "s", "-i", image, folder],
                           capture_output=True, env=mtools_env())
        source = os.path.join(self.folder, "upload.bin")
        with open(source, "wb") as f:
            f.write(data)
        subprocess.run(["mcopy", "-o", "-i", image, source, path], check=True,
                       env=mtools_env(), capture_output=True)
        os.remove(source)

    def names(self, dos_dir):
        """The file names in a directory, upper case, CP437 text."""
        assert self.process is None
        image, path = self._mtools_path(dos_dir)
        done = subprocess.run(["mdir", "-b", "-i", image, path],
                              capture_output=True, env=mtools_env())
        names = []
        for line in done.stdout.split(b"\n"):
            line = line.strip()
            if line:
                names.append(line.rsplit(b"/", 1)[-1].decode("utf-8").upper())
        return names

    # --- the running machine --------------------------------------------------------------

    def start(self):
        """Powers the PC on; it boots from A:."""
        assert self.process is None
        # A short folder of its own: a unix socket's path has at most 107 bytes.
        self.socket_folder = tempfile.mkdtemp(prefix="vfd-")
        socket_path = os.path.join(self.socket_folder, "monitor")
        command = qemu_command(self.a, self.b, self.c, [
            "-display", "none", "-monitor", "unix:%s,server,nowait" % socket_path])
        errors = open(os.path.join(self.folder, "qemu.err"), "wb")
        with _running_lock:
            self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=errors,
                                            preexec_fn=end_with_parent)
            _running.add(self)
        errors.close()
        deadline = time.monotonic() + 10
        while True:
            try:
                self.monitor = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.monitor.connect(socket_path)
                break
            except OSError:
                self.monitor.close()
                assert self.process.poll() is None, "QEMU did not start: " + self._errors()
                assert time.monotonic() < deadline, "no QEMU monitor"
                time.sleep(POLL_INTERVAL_S)
        self._reply = b""
        self._read_prompt()
        self.boot_retries = 0

    def _errors(self):
        with open(os.path.join(self.folder, "qemu.err"), "rb") as f:
            return f.read().decode("utf-8", "replace")

    def _read_prompt(self):
        self.monitor.settimeout(10)
        while b"(qemu) " not in self._reply:
            chunk = self.monitor.recv(4096)
            assert chunk, "the QEMU monitor closed"
            self._reply += chunk
        answer, self._reply = self._reply.split(b"(qemu) ", 1)
        return answer

    def command(self, line):
        """One monitor command; gives its answer."""
        self.monitor.sendall(line.encode() + b"\n")
        return self._read_prompt()

    def key(self, name):
        """One key by its QEMU name (e.g. "ret", "ctrl-pause")."""
        self.command("sendkey " + name)
        time.sleep(KEY_INTERVAL_S)

    def type(self, keys):
        """Types a text of keys (CTRL_BREAK and CTRL_C included), paced."""
        for char in keys:
            self.key(qemu_key(char))

    def command_line(self, text, timeout_s=30):
        """Types `text` at the prompt, then Enter. A busy host can make the guest's keyboard
        controller lose a key, so the line is read back from the screen first and what is missing
        typed again (a line gone wrong is rubbed out and typed anew)."""
        deadline = time.monotonic() + timeout_s
        self.type(text)
        while True:
            settled = time.monotonic() + 1.0
            typed = None
            while time.monotonic() < settled:
                typed = typed_at_prompt(self.screen())
                if typed == text:
                    break
                time.sleep(POLL_INTERVAL_S)
            if typed == text:
                break
            assert time.monotonic() < deadline, "could not type %r at the prompt:\n%s" % (
                text, self.screen().dump())
            if typed is not None and text.startswith(typed):
                self.type(text[len(typed):])
            else:
                self.type("\b" * len(typed or "") + text)
        self.key("ret")

    def commands(self, *lines, timeout_s=60):
        """Each line at the prompt in turn (command_line), the next once the prompt is back."""
        for at, line in enumerate(lines):
            if at > 0:
                self.wait_for(prompt_ready, timeout_s=timeout_s)
            self.command_line(line)

    def screen(self):
        if os.path.exists(self.screen_file):
            os.remove(self.screen_file)
        self.command('pmemsave 0xb8000 4000 "%s"' % self.screen_file)
        with open(self.screen_file, "rb") as f:
            return Screen(f.read())

    def wait_for(self, *wanted, timeout_s=60, rejected=()):
        """Polls the screen until it shows one of `wanted` (texts, or tests of a Screen); gives
        the screen and what it showed. Fails at the deadline, or at once when the screen shows
        one of `rejected`."""
        deadline = time.monotonic() + timeout_s
        still, still_since = None, time.monotonic()
        while True:
            shown = self.screen()
            if shown.data != still:
                still, still_since = shown.data, time.monotonic()
            stalled = (shown.shows(BIOS_BOOTING) and
                       time.monotonic() - still_since > BOOT_STALL_S)
            if shown.shows(BIOS_BOOT_FAILED) or stalled:
                self.retry_boot(shown)
                still = None
                continue
            for item in rejected:
                assert not shows(shown, item), "%s on the screen:\n%s" % (describe(item),
                                                                          shown.dump())
            for item in wanted:
                if shows(shown, item):
                    return shown, item
            assert time.monotonic() < deadline, "waited for %s:\n%s" % (
                " or ".join(describe(item) for item in wanted), shown.dump())
            time.sleep(POLL_INTERVAL_S)

    def retry_boot(self, shown):
        """On a busy host SeaBIOS under QEMU now and then gives up reading the boot floppy, or
        the boot stops while the boot sector or the kernel reads it, before any program of the
        package ran (the boot screen stays as it is); the machine is reset and boots again, as
        often as BOOT_RETRIES."""
        self.boot_retries += 1
        assert self.boot_retries <= BOOT_RETRIES, (
            "no boot in %d tries:\n%s" % (BOOT_RETRIES, shown.dump()))
        self.reset()

    def reset(self):
        """The reset button: the PC starts again from the BIOS."""
        self.command("system_reset")

    def restart(self):
        """The reset button, then up to the kernel's banner, so that what the screen showed
        before is gone."""
        self.reset()
        self.wait_for(KERNEL_BANNER, timeout_s=BOOT_RETRIES * BOOT_STALL_S)

    def stop(self):
        """Powers the PC off (QEMU ends; the disks are whole)."""
        if self.process is None:
            return
        try:
            self.command("quit")
        except (OSError, AssertionError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.monitor.close()
        with _running_lock:
            _running.discard(self)
        shutil.rmtree(self.socket_folder, ignore_errors=True)
        self.process = None
        self.monitor = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        return False


PROMPT = re.compile(r"^[A-Z]:\\[^ >]*>")


def prompt_row(screen):
    """The row of a command prompt on the screen, or None."""
    for row in range(1, 26):
        if PROMPT.match(screen.text(row)):
            return row
    return None


def typed_at_prompt(screen):
    """What stands after the prompt on the last line written, or None without a prompt there."""
    rows = [screen.text(row).rstrip() for row in range(1, 26)]
    written = [row for row in rows if row]
    if not written:
        return None
    last = written[-1]
    at = last.find(">")
    if at < 0 or not re.match(r"^[A-Z]:\\.*>", last):
        return None
    return last[at + 1:]


def prompt_shown(screen):
    """A command prompt anywhere on the screen, with or without keys typed after it."""
    return prompt_row(screen) is not None


def prompt_ready(screen):
    """The command interpreter waits at a bare prompt on the last line written (a batch file's
    echoed lines and typed commands have text after theirs)."""
    rows = [screen.text(row).rstrip() for row in range(1, 26)]
    written = [row for row in rows if row]
    return bool(written) and PROMPT.match(written[-1]) is not None and written[-1].endswith(">")
