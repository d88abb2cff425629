r"""The FreeDOS test platform: the genuine DOS package on FreeDOS under QEMU, headless. A PC has a
FAT16 hard disk C: that boots FreeDOS as a user's PC does (Debian's syslinux in its MBR and its
partition, chain-loading the kernel from the FreeDOS boot floppy), two floppy drives A: and B:
(the package floppy in B: unless a scenario says otherwise), and SeaBIOS. Keys go in through the
QEMU monitor (sendkey), the text screen comes back from B800h (pmemsave), and files are read and
written with mtools while the machine is off.

A scenario builds its PC from start-up files given as text and boots it from C::

    from machines.qemu_session import PACKAGE_FLOPPY, Machine, prompt_ready

    def test_my_layout(work):
        m = Machine(work, start_files={
            "FDCONFIG.SYS": "MENUDEFAULT=1,0\nMENU 1 - Normal\n"
                            "1?SHELL=C:\\COMMAND.COM C:\\ /E:512 /P=C:\\FDAUTO.BAT\n",
            "FDAUTO.BAT": "@ECHO OFF\nPROMPT $P$G\n"})
        with m:                        # the machine is powered off when the block ends
            m.start()                  # SeaBIOS boots FreeDOS from C:
            m.wait_for(prompt_ready)   # waits for what the screen shows (texts or tests)
            m.commands("B:", "DIR")
        assert m.read("C:\\FDAUTO.BAT") == b"@ECHO OFF\r\nPROMPT $P$G\r\n"

- `Machine(folder, start_files=None, a=None, b=PACKAGE_FLOPPY, boot="C")`: a new PC in `folder`
  (emptied first). `start_files` maps files of C: ("CONFIG.SYS", "FDCONFIG.SYS",
  "FREEDOS\\BIN\\X.BAT", a leading "C:\\" is allowed) to their text: a str is written in CP437
  with each line end as CR LF, bytes as they are; None gives DEFAULT_START_FILES (a CONFIG.SYS and
  an AUTOEXEC.BAT as a plain FreeDOS hard disk has them); {} gives no start-up file at all. C:
  always holds KERNEL.SYS and COMMAND.COM in its root and syslinux's files. `a` and `b` are
  floppy images copied into the drives (PACKAGE_FLOPPY, boot_floppy(), an image of the
  scenario's own), None for an empty drive. `boot="A"` boots from the floppy in A: (the FreeDOS
  boot floppy unless `a` names another) for scenarios about a floppy-booted PC.
- `Machine(folder, disks_of=other)`: copies of a stopped Machine's disks (same boot drive);
  `Machine.open(folder)`: the disks a Machine left in `folder`, as they are.
- `m.boot_drive` ("C" or "A"), `m.read(path)`, `m.write(path, data)`, `m.exists(path)`,
  `m.names(dir)`: files by DOS path while the machine is off.
- `m.start()` (`terminal=True`: in this terminal, for a person), `m.stop()`, `m.reset()` (the
  reset button), `m.restart()` (the reset button, then up to the BIOS's boot of the new
  start), `m.type(keys)`, `m.key(name)`, `m.command_line(text)`, `m.commands(*lines)`,
  `m.screen()`, `m.wait_for(*wanted, timeout_s=..., rejected=[...])`; tests of a screen:
  prompt_ready, prompt_shown.
- `cases((label, value), ...)` runs one scenario function once per row of a table.

Every wait is for what the screen shows; a deadline only ends a wait that would never end. The
one retry is of the emulator's own boot: when SeaBIOS reports that it could not read the boot
disk (it gives up on a busy host, before the boot sector runs), the machine is reset, at most
BOOT_RETRIES times. Nothing of the package has run by then, so the retry cannot hide its faults.

QEMU runs without KVM (TCG) unless VELDRIX_QEMU_ACCEL says otherwise: on hosts whose KVM is
nested, syslinux's protected-mode loader stops with a KVM emulation failure, and FreeDOS boots
from C: in about a second under TCG anyway. A machine keeps a core busy while DOS waits in a
loop (FreeCOM's prompt, the alarm's tones) and leaves it idle where the processor halts (the
BIOS's wait for a key, the lock's waits longer than a timer tick)."""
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
import time

from machines.text_screen import TextScreen  # the screen is read as in DOSBox

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
DOS_BUILD = os.environ.get("VELDRIX_DOS_BUILD", os.path.join(ROOT, "build", "dos"))
PACKAGE_FLOPPY = os.path.join(DOS_BUILD, "veldrix_144.img")
DEFAULT_BOOT_FLOPPY = os.path.join(ROOT, "..", "shared", "freedos", "freedos-boot-144.img")

# The C: disk: an MBR with one FAT16 partition (type 06h) from sector 63, CHS 16 heads, 63 sectors.
HEADS, SECTORS_PER_TRACK, CYLINDERS = 16, 63, 130
PARTITION_START_SECTOR = 63
DISK_SECTORS = HEADS * SECTORS_PER_TRACK * CYLINDERS
PARTITION_OFFSET_BYTES = PARTITION_START_SECTOR * 512

# What makes C: boot: syslinux's MBR code (its first 440 bytes: the partition table and the
# signature are ours), its loader in the partition, and its chain loader starting the FreeDOS
# kernel. No prompt, no wait, no Esc: keys typed early must not stop the boot at syslinux.
SYSLINUX_MBR = "/usr/lib/syslinux/mbr/mbr.bin"
SYSLINUX_MBR_CODE_BYTES = 440
SYSLINUX_MODULES = "/usr/lib/syslinux/modules/bios"
SYSLINUX_MODULE_FILES = ["chain.c32", "libcom32.c32", "libutil.c32"]
SYSLINUX_CFG = ("DEFAULT fdos\nPROMPT 0\nNOESCAPE 1\nTIMEOUT 0\nLABEL fdos\n COM32 chain.c32\n"
                " APPEND hd0 1 freedos=KERNEL.SYS\n")
SYSTEM_FILES = ["KERNEL.SYS", "COMMAND.COM"]  # from the boot floppy into the root of C:

# The start-up files of a plain FreeDOS hard disk: the boot floppy's for C:, without its
# SWITCHES=/N (the installer adds that line where it is missing).
DEFAULT_START_FILES = {
    "CONFIG.SYS": "DOS=HIGH\nFILES=20\nBUFFERS=20\nSHELL=C:\\COMMAND.COM /E:512 /MSG /P\n",
    "AUTOEXEC.BAT": "@ECHO OFF\nPROMPT $P$G\n",
}

PR_SET_PDEATHSIG = 1
KEY_INTERVAL_S = 0.07  # more than about 30 keys a second are lost by the monitor's keyboard
POLL_INTERVAL_S = 0.1
ECHO_SETTLED_S = 2.0  # a line at the prompt that stays unchanged this long has taken every key
MONITOR_S = 60  # QEMU's start, or one monitor command, on a busy host

KERNEL_BANNER = "FreeDOS kernel"
BIOS_BOOT_FAILED = "Boot failed: could not read the boot disk"
BOOT_RETRIES = 5
BOOT_S = 180  # power-on or reset to the lock's page or a prompt, retries included
# SeaBIOS's own log (its debug port): its version at each start of the BIOS, then a line when
# it boots a drive.
BIOS_STARTED = b"SeaBIOS (version"
BIOS_BOOTING = b"Booting from "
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


def syslinux_files():
    """The files of Debian's syslinux that make C: boot."""
    return [SYSLINUX_MBR] + [os.path.join(SYSLINUX_MODULES, name)
                             for name in SYSLINUX_MODULE_FILES]


def text_bytes(text):
    """A start-up file's bytes: a str in CP437 with each line end as CR LF; bytes as they are."""
    if isinstance(text, bytes):
        return text
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("cp437")


def mtools_put(image, dos_path, data, scratch):
    """Writes `data` as the file `dos_path` (backslashes, no drive) of an mtools image, making
    its folders; `scratch` is a folder for the upload."""
    path = "::" + dos_path.replace("\\", "/").lstrip("/")
    folder = path.rsplit("/", 1)[0] if "/" in path[2:] else None
    if folder:
        parts = folder[2:].split("/")
        for depth in range(1, len(parts) + 1):
            subprocess.run(["mmd", "-D", "s", "-i", image, "::" + "/".join(parts[:depth])],
                           capture_output=True, env=mtools_env())
    source = os.path.join(scratch, "upload.bin")
    with open(source, "wb") as f:
        f.write(data)
    subprocess.run(["mcopy", "-o", "-i", image, source, path], check=True,
                   env=mtools_env(), capture_output=True)
    os.remove(source)


_system_files = {}
_system_files_lock = threading.Lock()


def system_files():
    """KERNEL.SYS and COMMAND.COM of the boot floppy, read once."""
    with _system_files_lock:
        if not _system_files:
            floppy = boot_floppy()
            assert floppy, "no FreeDOS boot floppy"
            for name in SYSTEM_FILES:
                done = subprocess.run(["mtype", "-i", floppy, "::" + name],
                                      capture_output=True, env=mtools_env(), check=True)
                _system_files[name] = done.stdout
        return dict(_system_files)


def c_path(name):
    """A file of C: as given to a Machine ("CONFIG.SYS", "C:\\X\\Y.BAT"): its path from the
    root, upper case."""
    name = name.upper()
    if name.startswith("C:"):
        name = name[2:]
    return name.lstrip("\\")


def make_boot_disk(path, start_files):
    """A fresh hard disk image that boots FreeDOS: the partition table, an empty FAT16 file
    system, syslinux, the kernel and the command interpreter, and `start_files` (see Machine)."""
    last_sector = DISK_SECTORS - 1
    cylinder, rest = divmod(last_sector, HEADS * SECTORS_PER_TRACK)
    head, sector = divmod(rest, SECTORS_PER_TRACK)
    end_chs = bytes([head, ((sector + 1) & 0x3F) | ((cylinder >> 2) & 0xC0), cylinder & 0xFF])
    entry = (b"\x80" + bytes([1, 1, 0]) + b"\x06" + end_chs +
             struct.pack("<II", PARTITION_START_SECTOR, DISK_SECTORS - PARTITION_START_SECTOR))
    mbr = bytearray(512)
    with open(SYSLINUX_MBR, "rb") as f:
        mbr[:SYSLINUX_MBR_CODE_BYTES] = f.read()[:SYSLINUX_MBR_CODE_BYTES]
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
    subprocess.run(["syslinux", "--offset", str(PARTITION_OFFSET_BYTES), "--install", path],
                   check=True, capture_output=True)
    image = "%s@@%d" % (path, PARTITION_OFFSET_BYTES)
    scratch = os.path.dirname(os.path.abspath(path))
    files = {"SYSLINUX.CFG": SYSLINUX_CFG.encode()}
    for name in SYSLINUX_MODULE_FILES:
        with open(os.path.join(SYSLINUX_MODULES, name), "rb") as f:
            files[name.upper()] = f.read()
    files.update(system_files())
    for name, text in start_files.items():
        files[c_path(name)] = text_bytes(text)
    for name, data in files.items():
        mtools_put(image, name, data, scratch)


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
    for pytest (tests/freedos/conftest.py): the function takes the folder and the value."""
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


def qemu_accel():
    return os.environ.get("VELDRIX_QEMU_ACCEL", "tcg")


# QEMU's blkdebug rules that fail SeaBIOS's first read of C:'s first sector (the MBR, to boot)
# and no later read: the first read of C: (QEMU's own, for the disk's geometry) moves the state
# to 2; the second, SeaBIOS's, arms the error for itself, once.
FIRST_READ_FAILS = """[set-state]
state = "1"
event = "read_aio"
new_state = "2"

[set-state]
state = "2"
event = "read_aio"
new_state = "3"

[inject-error]
state = "2"
event = "read_aio"
errno = "5"
sector = "0"
once = "on"
"""


def qemu_command(a, b, c, extra, boot="C", bios_log=None, c_rules=None):
    """QEMU for a PC with the floppies a and b (None: an empty drive) and the hard disk c,
    booting from drive `boot`; SeaBIOS's log goes to the file `bios_log`; `c_rules` names a
    file of blkdebug rules for reads of c."""
    def floppy(index, image):
        return ["-drive", "if=floppy,index=%d" % index +
                (",format=raw,file=" + image if image else "")]
    log = []
    if bios_log:
        log = ["-chardev", "file,id=bioslog,path=" + bios_log,
               "-device", "isa-debugcon,iobase=0x402,chardev=bioslog"]
    return [
        "qemu-system-i386", "-accel", qemu_accel(), "-m", "16",
    ] + floppy(0, a) + floppy(1, b) + [
        "-drive", "if=ide,index=0,format=raw," + (
            "file.driver=blkdebug,file.config=%s,file.image.filename=%s" % (c_rules, c)
            if c_rules else "file=" + c),
        "-boot", {"C": "c", "A": "a"}[boot], "-serial", "none", "-parallel", "none",
        "-nodefaults", "-vga", "std", "-rtc", "base=localtime",
    ] + log + extra


def describe(item):
    """A text to wait for, or the name of a test of a Screen, for a message."""
    return item.__name__.replace("_", " ") if callable(item) else repr(item)


def shows(screen, item):
    """Whether the screen shows a text, or passes a test of a Screen."""
    return item(screen) if callable(item) else screen.shows(item)


class Machine:
    """One PC in a folder: its three disks and, while it runs, one QEMU process."""

    def __init__(self, folder, start_files=None, a=None, b=PACKAGE_FLOPPY, boot="C",
                 disks_of=None):
        """A new PC (see the module's text); with `disks_of`, copies of that stopped Machine's
        disks and its boot drive."""
        self.folder = folder
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        self.c = os.path.join(folder, "c.img")
        if disks_of is None:
            assert boot in ("C", "A"), boot
            self.boot_drive = boot
            if boot == "A" and a is None:
                a = boot_floppy()
            sources = {"a": a, "b": b}
            make_boot_disk(self.c, DEFAULT_START_FILES if start_files is None else start_files)
        else:
            self.boot_drive = disks_of.boot_drive
            sources = {"a": disks_of.a, "b": disks_of.b}
            shutil.copyfile(disks_of.c, self.c)
        for drive, source in sources.items():
            copy = None
            if source is not None:
                copy = os.path.join(folder, drive + ".img")
                shutil.copyfile(source, copy)
                os.chmod(copy, 0o644)
            setattr(self, drive, copy)
        self.process = None
        self.monitor = None
        self.screen_file = os.path.join(folder, "screen.bin")
        self.bios_log = os.path.join(folder, "bios.log")

    # --- files, while the machine is off -------------------------------------------------

    def image(self, drive):
        """The mtools image argument of a drive letter."""
        drive = drive.upper()
        if drive == "C":
            return "%s@@%d" % (self.c, PARTITION_OFFSET_BYTES)
        image = {"A": self.a, "B": self.b}[drive]
        assert image, "no floppy in %s:" % drive
        return image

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
        """Writes a file (a str as CP437 text as it is, bytes as they are), making its
        folders."""
        assert self.process is None, "files are written while the machine is off"
        if isinstance(data, str):
            data = data.encode("cp437")
        drive, rest = dos_path.split(":", 1)
        mtools_put(self.image(drive), rest, data, self.folder)

    def delete(self, dos_path):
        """Deletes a file; nothing when it is absent."""
        assert self.process is None, "files are deleted while the machine is off"
        image, path = self._mtools_path(dos_path)
        subprocess.run(["mdel", "-i", image, path], capture_output=True, env=mtools_env())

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

    @classmethod
    def open(cls, folder, boot="C"):
        """The PC whose disks a Machine left in `folder` (a.img and b.img where there are
        floppies), as it is."""
        m = cls.__new__(cls)
        m.folder = folder
        m.boot_drive = boot
        m.c = os.path.join(folder, "c.img")
        for drive in ("a", "b"):
            image = os.path.join(folder, drive + ".img")
            setattr(m, drive, image if os.path.isfile(image) else None)
        m.process = None
        m.monitor = None
        m.screen_file = os.path.join(folder, "screen.bin")
        m.bios_log = os.path.join(folder, "bios.log")
        return m

    def start(self, terminal=False, first_read_fails=False):
        """Powers the PC on; it boots from its boot drive. With `terminal`, QEMU shows the PC in
        this terminal (curses), its own monitor a console away, for a person to use. With
        `first_read_fails`, SeaBIOS's first read of C: fails, as it does on a busy host (for the
        scenario of the boot's retry)."""
        assert self.process is None
        c_rules = None
        if first_read_fails:
            c_rules = os.path.join(self.folder, "first-read-fails.cfg")
            with open(c_rules, "w") as f:
                f.write(FIRST_READ_FAILS)
        # A short folder of its own: a unix socket's path has at most 107 bytes.
        self.socket_folder = tempfile.mkdtemp(prefix="vfd-")
        socket_path = os.path.join(self.socket_folder, "monitor")
        if os.path.exists(self.bios_log):
            os.remove(self.bios_log)
        display = ["-display", "curses", "-monitor", "vc"] if terminal else ["-display", "none"]
        command = qemu_command(self.a, self.b, self.c, display + [
            "-monitor", "unix:%s,server,nowait" % socket_path],
            boot=self.boot_drive, bios_log=self.bios_log, c_rules=c_rules)
        errors = open(os.path.join(self.folder, "qemu.err"), "wb")
        terminal_io = None if terminal else subprocess.DEVNULL
        with _running_lock:
            self.process = subprocess.Popen(command, stdin=terminal_io, stdout=terminal_io,
                                            stderr=errors, preexec_fn=end_with_parent)
            _running.add(self)
        errors.close()
        deadline = time.monotonic() + MONITOR_S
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
        self.monitor.settimeout(MONITOR_S)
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

    def command_line(self, text, timeout_s=60):
        """Types `text` at the prompt, then Enter. A busy host can make the guest's keyboard
        controller lose a key, so the line is read back from the screen first and what is missing
        typed again (a line gone wrong is rubbed out and typed anew). The line counts as read
        back once it stands whole, or once it has not changed for ECHO_SETTLED_S (a slow guest
        still echoing keys is waited for, not typed at again)."""
        deadline = time.monotonic() + timeout_s
        self.type(text)
        while True:
            typed, last, since = None, None, time.monotonic()
            while True:
                typed = typed_at_prompt(self.screen())
                if typed == text:
                    break
                if typed != last:
                    last, since = typed, time.monotonic()
                elif time.monotonic() - since >= ECHO_SETTLED_S:
                    break
                assert time.monotonic() < deadline, "the line at the prompt kept changing"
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

    def commands(self, *lines, timeout_s=120):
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

    def wait_for(self, *wanted, timeout_s=120, rejected=()):
        """Polls the screen until it shows one of `wanted` (texts, or tests of a Screen); gives
        the screen and what it showed. Fails at the deadline, or at once when the screen shows
        one of `rejected`. SeaBIOS's report that it could not read the boot disk resets the
        machine (retry_boot) and the wait goes on."""
        deadline = time.monotonic() + timeout_s
        while True:
            shown = self.screen()
            if shown.shows(BIOS_BOOT_FAILED):
                self.retry_boot(shown)
                deadline = max(deadline, time.monotonic() + BOOT_S)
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
        """On a busy host SeaBIOS under QEMU now and then gives up reading the boot disk before
        its boot sector ran, so before any program of the package: the machine is reset and
        boots again, as often as BOOT_RETRIES."""
        self.boot_retries += 1
        assert self.boot_retries <= BOOT_RETRIES, (
            "no boot in %d tries:\n%s" % (BOOT_RETRIES, shown.dump()))
        starts, _ = self.bios_boots()
        self.reset()
        self.wait_for_new_boot(starts)

    def bios_boots(self):
        """How often the BIOS started, and whether it got to booting a drive since its last
        start (from SeaBIOS's log)."""
        try:
            with open(self.bios_log, "rb") as f:
                log = f.read()
        except FileNotFoundError:
            return 0, False
        last = log.rfind(BIOS_STARTED)
        return log.count(BIOS_STARTED), last >= 0 and BIOS_BOOTING in log[last:]

    def wait_for_new_boot(self, starts_before):
        """Waits until the BIOS started again after `starts_before` starts and went on to boot a
        drive: by then it has set the video mode, so what the screen showed before is gone."""
        deadline = time.monotonic() + BOOT_S
        while True:
            starts, booting = self.bios_boots()
            if starts > starts_before and booting:
                return
            assert self.process.poll() is None, "QEMU ended: " + self._errors()
            assert time.monotonic() < deadline, "the BIOS did not start again after the reset"
            time.sleep(POLL_INTERVAL_S)

    def reset(self):
        """The reset button: the PC starts again from the BIOS."""
        self.command("system_reset")

    def restart(self):
        """The reset button, then up to the BIOS's boot of a drive in the new start, so that what
        the screen showed before is gone. (Not up to the kernel's banner: on a fast start the lock
        clears it before a look at the screen can catch it.)"""
        starts, _ = self.bios_boots()
        self.reset()
        self.wait_for_new_boot(starts)

    def stop(self):
        """Powers the PC off (QEMU ends; the disks are whole)."""
        if self.process is None:
            return
        try:
            self.command("quit")
        except (OSError, AssertionError):
            pass
        try:
            self.process.wait(timeout=MONITOR_S)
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
