"""A FreeDOS PC that boots from C: with VELDRIX installed as the installer leaves it (package in
C:\\VDX, one key configured by KEYSET under FreeDOS, the start-up files of C: rewritten), made
once per run and copied for each scenario; and the steps every scenario takes at the lock."""
import fcntl
import os
import shutil
import subprocess
import tempfile
import threading

from machines.qemu_session import (BOOT_S, PACKAGE_FLOPPY, Machine, mtools_env, prompt_ready,
                                   prompt_shown)

PASSWORD = "Tulip42"
TARGET_DIR = "C:\\VDX"
INSTALL_LINE = b"INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX"
SWITCHES_LINE = b"SWITCHES=/N"
ECHO_OFF_FORMS = [b"ECHO OFF", b"Echo Off", b"echo off", b"@ECHO OFF", b"@Echo Off",
                  b"@echo off"]

# What the lock's pages show.
LOCK_BANNER = "Password Protection"
PASSWORD_PAGE = "Enter Password"
ALARM_PAGE = "─╥─ ╥    ╥    ╥──┐ ╓──┐ ╓──┐ ╥"
NOT_CONFIGURED = "Program Has Not Been Configured"
# Deadlines only end a wait that would never end: each is several times what a loaded two-core
# machine takes.
ALARM_S = 90         # a wrong password to the password page again (the alarm lasts 18 s)
COMMAND_S = 120      # one program at the prompt
COPY_S = 300         # SETTLER reads every file of the package first; a floppy is slow to read
MENU_PAGE = "Y = Take The Menu Out"  # SETTLER's page before it takes a FreeDOS menu out
BOOT_KEYS_PAGE = "Y = Change MSDOS.SYS"  # SETTLER's page before it sets BootKeys=0 in MSDOS.SYS


def lines(data):
    """The lines of a text file, without their ends (CR LF or LF); a last line may lack its
    end."""
    if not data:
        return []
    pieces = data.replace(b"\r\n", b"\n").split(b"\n")
    return pieces[:-1] if pieces[-1] == b"" else pieces


def text_file(line_list):
    return b"".join(line + b"\r\n" for line in line_list)


def added_autoexec_lines(boot_drive):
    """The lines the installer puts at the head of AUTOEXEC.BAT for C:\\VDX: the drive lines
    only where the boot drive is another drive."""
    if boot_drive == "C":
        return [b"@ECHO OFF", b"CD\\VDX", b"VELDRIX", b"CD\\"]
    return [b"@ECHO OFF", b"C:", b"CD\\VDX", b"VELDRIX", boot_drive.encode() + b":", b"CD\\"]


def installed_autoexec(old, boot_drive):
    """AUTOEXEC.BAT as the installer rewrites it: its lines, then every old line but a leading
    echo-off line."""
    old_lines = lines(old)
    if old_lines and old_lines[0] in ECHO_OFF_FORMS:
        old_lines = old_lines[1:]
    return text_file(added_autoexec_lines(boot_drive) + old_lines)


def installed_config(old):
    """CONFIG.SYS as the installer rewrites it: SWITCHES=/N where no SWITCHES line with /N is
    there, the lock's INSTALL= line, then the old lines."""
    old_lines = lines(old)
    has_n = any(line.upper().startswith(b"SWITCHES") and b"/N" in line.upper()
                for line in old_lines)
    return text_file(([] if has_n else [SWITCHES_LINE]) + [INSTALL_LINE] + old_lines)


def package_files(folder):
    """The package's files (CP437 names) taken from the package floppy into `folder`."""
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["mcopy", "-n", "-i", PACKAGE_FLOPPY, "::*", folder + "/"], check=True,
                   env=mtools_env(), capture_output=True)
    return sorted(os.listdir(folder))


_template = None
_template_lock = threading.Lock()
_template_root = None
_shared_folder = None


def share_template(folder):
    """Processes that run side by side (pytest's workers) and name the same folder share one
    installed PC: the first to need it makes it there, the others wait for it and take it."""
    global _shared_folder
    _shared_folder = folder


def template_machine():
    """The installed PC, made once: a Machine that is off."""
    global _template, _template_root
    with _template_lock:
        if _template is None and _shared_folder is not None:
            os.makedirs(_shared_folder, exist_ok=True)
            pc, made = os.path.join(_shared_folder, "pc"), os.path.join(_shared_folder, "made")
            with open(os.path.join(_shared_folder, "lock"), "w") as lock:
                fcntl.flock(lock, fcntl.LOCK_EX)
                if not os.path.exists(made):
                    make_installed(pc)
                    open(made, "w").close()
            _template = Machine.open(pc)
        elif _template is None:
            _template_root = tempfile.mkdtemp(prefix="veldrix-freedos-template-")
            _template = make_installed(os.path.join(_template_root, "pc"))
        return _template


def remove_template():
    """Removes the installed PC this process made in a folder of its own (a shared one goes
    with its folder)."""
    if _template_root:
        shutil.rmtree(_template_root, ignore_errors=True)


def answer_keyset_one_key(m, password, current=None):
    """Answers KEYSET's pages for one key with `password`, after key 1's `current` password when
    one is set; KEYSET then writes the files."""
    if current is not None:
        m.wait_for("Current Password Of Key 1", timeout_s=COMMAND_S)
        m.type(current + "\r")
    m.wait_for("Number Of Keys", timeout_s=COMMAND_S)
    m.type("1")
    m.wait_for("New Password Of Key 1", timeout_s=COMMAND_S)
    m.type(password + "\r")
    m.wait_for("Key 1 Password Again", timeout_s=COMMAND_S)
    m.type(password + "\r")


def make_installed(folder, password=PASSWORD):
    """Installs the package into a new PC in `folder` that boots from C:, without a user: the
    files written with mtools, KEYSET run under FreeDOS with one key and `password`, then the
    start-up files of C: rewritten as the installer rewrites them. Gives the Machine, off."""
    m = Machine(folder)
    files = os.path.join(folder, "package")
    for name in package_files(files):
        with open(os.path.join(files, name), "rb") as f:
            m.write(TARGET_DIR + "\\" + name, f.read())
    with m:
        m.start()
        m.wait_for(prompt_ready, timeout_s=BOOT_S)
        m.commands("C:", "CD \\VDX", "KEYSET", timeout_s=COMMAND_S)
        answer_keyset_one_key(m, password)
        m.wait_for("Configured With One Key.", timeout_s=COMMAND_S)
        m.wait_for(prompt_ready, timeout_s=COMMAND_S)
    old_autoexec = m.read("C:\\AUTOEXEC.BAT")
    old_config = m.read("C:\\CONFIG.SYS")
    m.write("C:\\AUTOEXEC.VDX", old_autoexec)
    m.write("C:\\AUTOEXEC.BAT", installed_autoexec(old_autoexec, "C"))
    m.write("C:\\CONFIG.VDX", old_config)
    m.write("C:\\CONFIG.SYS", installed_config(old_config))
    return m


def installed_machine(folder):
    """A copy of the installed PC in `folder`, off."""
    return Machine(folder, disks_of=template_machine())


def wait_for_password_page(m, timeout_s=BOOT_S):
    """Up to the lock's password page; a prompt before it fails."""
    return m.wait_for(PASSWORD_PAGE, timeout_s=timeout_s, rejected=[prompt_shown])


FIELD_ROW = 11  # the password field's row on the password page


PROMPT_ROW = 13  # "Enter Password" below the box, as the lock draws the page


def password_page_again(screen):
    """The password page where the lock draws it, with an empty field: the lock asks (again). The
    page of a lock that has ended, scrolled up by the interpreter's first lines, does not count."""
    return (PASSWORD_PAGE in screen.text(PROMPT_ROW) and "*" not in screen.text(FIELD_ROW)
            and "\u2592" in screen.text(FIELD_ROW))


def unlock(m, password=PASSWORD):
    """At the password page: types the right password and waits for the prompt; the password
    page asking again on the way fails (the lock is asked once per start)."""
    m.type(password)
    m.wait_for(lambda screen: "*" * len(password) in screen.text(FIELD_ROW),
               timeout_s=COMMAND_S)
    m.type("\r")
    m.wait_for(prompt_ready, timeout_s=COMMAND_S, rejected=[ALARM_PAGE, password_page_again])


def boot_and_unlock(m):
    """Powers the PC on and opens the lock with the right password."""
    m.start()
    wait_for_password_page(m)
    unlock(m)


def secrets_on_disk(m, passwords=(PASSWORD,)):
    """The files of C:\\VDX that hold one of the passwords in the clear."""
    found = []
    for name in m.names(TARGET_DIR):
        data = m.read(TARGET_DIR + "\\" + name) or b""
        if any(password.encode() in data for password in passwords):
            found.append(name)
    return found


def answer_settler(m, boot="C", menu=False, boot_keys=False):
    """SETTLER's pages, from its notice, with the offered answers (C:\\VDX, the boot drive
    `boot`), Y at the page of MSDOS.SYS's BootKeys when `boot_keys` and at the page of a
    FreeDOS menu when `menu`, no manual printed and one key with
    PASSWORD, up to the BIOS's boot of the restart it ends with. Gives the summary page's
    screen."""
    m.wait_for("Enter = Continue", timeout_s=COPY_S)
    m.type("\r")
    for shown in ("Copy Program Files To Drive: C", "Directory Name: VDX",
                  "Drive Your Computer Boots From: " + boot):
        m.wait_for(shown, timeout_s=COMMAND_S)
        m.type("\r")
    if boot_keys:
        m.wait_for(BOOT_KEYS_PAGE, timeout_s=COMMAND_S)
        m.type("Y")
    if menu:
        m.wait_for(MENU_PAGE, timeout_s=COMMAND_S)
        m.type("Y")
    m.wait_for("Do You Want To Print Users Manual?", timeout_s=COPY_S)
    m.type("N")
    m.wait_for("Number Of Keys (1 Or 2)", timeout_s=COMMAND_S)
    m.type("1")
    for shown in ("New Password Of Key 1", "Key 1 Password Again"):
        m.wait_for(shown, timeout_s=COMMAND_S)
        m.type(PASSWORD + "\r")
    summary, _ = m.wait_for("Hit Enter To Continue", timeout_s=COMMAND_S)
    starts, _ = m.bios_boots()
    m.type("\r")
    # The countdown's page stands for seven seconds, then the PC restarts: a busy host's look at
    # the screen may come after it, when the BIOS's log has the new start.
    def restarted(_screen):
        return m.bios_boots()[0] > starts
    m.wait_for("Your PC Will Be Rebooted At This Time", restarted, timeout_s=COMMAND_S)
    m.wait_for_new_boot(starts)
    return summary
