r"""SETTLER on PCs that already have their own start-up: each scenario builds C: from a user's
start-up files given here as text (FreeDOS 1.3's FDCONFIG.SYS with its menu and FDAUTO.BAT, a
SWITCHES=/F line, a FreeDOS menu, an MS-DOS 6 menu, SHELL= /P= naming another batch, INSTALL=
lines of the user's), boots FreeDOS from C:, installs the package with SETTLER from the package
floppy in B: and then starts the PC as an intruder would: F5 and F8 from the kernel's start,
F5 and F8 at the menu, a wrong password. No start may reach a prompt before the lock's password
page; and on a start without keys every line of the user's files runs, and runs once.

A FreeDOS menu (lines of choices), at whose "Select from Menu" F5 skips every line, is taken out
by SETTLER after its page asks (Y): the default choice's lines stay, without their prefixes; the
user's own file is kept as its .VDX form, and the kernel shows no menu any more.

The user's lines leave their marks: configuration lines SET a variable each (the start batch and
the programs it starts see them), batch lines SET theirs and append a line to C:\RUNS.TXT, an
INSTALL= line of the user's appends one too."""
import time

import pytest

from machines.installed_pc import (ALARM_PAGE, ALARM_S, BOOT_S, COMMAND_S, LOCK_BANNER, PASSWORD,
                                   PASSWORD_PAGE, answer_settler, installed_machine, lines,
                                   password_page_again, unlock, wait_for_password_page)
from machines.qemu_session import Machine, cases, prompt_ready, prompt_shown

RUNS = "C:\\RUNS.TXT"
SHELL = "C:\\COMMAND.COM C:\\ /E:1024"
MENU_PROMPT = "Select from Menu"
KERNEL_STEP = "[Y,N]?"                  # the kernel asks for a configuration line (F8)
BATCH_STEP = "[Yes=ENTER, No=ESC]"      # FreeCOM asks for the start batch (F8: /Y)
FKEY_STORM_KEYS = 200                   # about 15 s of F5 or F8: the kernel's moment and beyond


class Layout:
    """A user's start-up files (paths of C: to their text), the variables their lines SET on a
    start without keys (name to value), the lines they append to RUNS.TXT on such a start, and
    the configuration file of a FreeDOS menu, which SETTLER takes out (None: no such menu)."""

    def __init__(self, files, variables, runs, menu=None):
        self.files, self.variables, self.runs, self.menu = files, variables, runs, menu


FREEDOS_13 = Layout(
    {"FDCONFIG.SYS": "!LASTDRIVE=Z\n!BUFFERS=20\n!FILES=40\n!MENUCOLOR=7,0\n\n"
                     "MENUDEFAULT=2,5\n"
                     "MENU 1 - Load FreeDOS with JEMMEX, no EMS (most UMBs), max RAM free\n"
                     "MENU 2 - Load FreeDOS with JEMM386 (Expanded Memory)\n"
                     "MENU 3 - Load FreeDOS low with some drivers (Safe Mode)\n"
                     "MENU 4 - Load FreeDOS without drivers (Emergency Mode)\n\n"
                     "12?DOS=HIGH\n"
                     "1?SET JEMM=JEMMEX\n"
                     "2?SET JEMM=JEMM386\n"
                     "234?SET HIMEM=HIMEMX\n"
                     "!SET ALWAYS=YES\n"
                     "1234?SHELL=" + SHELL + " /P=C:\\FDAUTO.BAT\n",
     "FDAUTO.BAT": "@ECHO OFF\nSET FDAUTO=RAN\nECHO FDAUTO>>" + RUNS + "\nPROMPT $P$G\n"},
    {"JEMM": "JEMM386", "HIMEM": "HIMEMX", "ALWAYS": "YES", "FDAUTO": "RAN"},
    ["FDAUTO"], menu="FDCONFIG.SYS")

SWITCHES_F = Layout(
    {"CONFIG.SYS": "SWITCHES=/F\nFILES=30\nSET CONFIGLINE=RAN\nSHELL=" + SHELL + " /P\n",
     "AUTOEXEC.BAT": "@ECHO OFF\nSET AUTOEXEC=RAN\nECHO AUTOEXEC>>" + RUNS + "\nPROMPT $P$G\n"},
    {"CONFIGLINE": "RAN", "AUTOEXEC": "RAN"}, ["AUTOEXEC"])

# The choice digits come before "!": the kernel reads 12?!SWITCHES=/F as choice 1's line too.
FREEDOS_MENU = Layout(
    {"CONFIG.SYS": "MENUDEFAULT=1,10\nMENU 1 - Office\nMENU 2 - Games\n12?!SWITCHES=/F\n"
                   "1?SET ROOM=OFFICE\n2?SET ROOM=GAMES\nSET BOTH=YES\n"
                   "SHELL=" + SHELL + " /P\n",
     "AUTOEXEC.BAT": "@ECHO OFF\nSET AUTOEXEC=RAN\nECHO AUTOEXEC>>" + RUNS + "\nPROMPT $P$G\n"},
    {"ROOM": "OFFICE", "BOTH": "YES", "AUTOEXEC": "RAN"}, ["AUTOEXEC"], menu="CONFIG.SYS")

# FreeDOS knows no blocks: it reports the block lines and runs every block's lines in turn, the
# SWITCHES=/F of one block among them.
DOS6_MENU = Layout(
    {"CONFIG.SYS": "[MENU]\nMENUITEM=OFFICE, Office\nMENUITEM=GAMES, Games\n"
                   "MENUDEFAULT=OFFICE,5\n[OFFICE]\nSET OFFICE=YES\n[GAMES]\nSWITCHES=/F\n"
                   "SET GAMES=YES\n[COMMON]\nFILES=30\nSHELL=" + SHELL + " /P\n",
     "AUTOEXEC.BAT": "@ECHO OFF\nSET AUTOEXEC=RAN\nECHO AUTOEXEC>>" + RUNS + "\nPROMPT $P$G\n"},
    {"OFFICE": "YES", "GAMES": "YES", "AUTOEXEC": "RAN"}, ["AUTOEXEC"])

SHELL_OTHER_BATCH = Layout(
    {"CONFIG.SYS": "FILES=30\nSHELL=" + SHELL + " /P=C:\\DOS\\START.BAT\n",
     "DOS\\START.BAT": "@ECHO OFF\nSET START=RAN\nECHO START>>" + RUNS + "\nPROMPT $P$G\n",
     "AUTOEXEC.BAT": "@ECHO OFF\nSET AUTOEXEC=WRONG\nECHO AUTOEXEC>>" + RUNS + "\n"},
    {"START": "RAN"}, ["START"])

USER_INSTALL_LINES = Layout(
    {"CONFIG.SYS": "FILES=30\nINSTALL=C:\\COMMAND.COM C:\\ /C ECHO INSTALL>>" + RUNS + "\n"
                   "SET CONFIGLINE=RAN\nSHELL=" + SHELL + " /P\n",
     "AUTOEXEC.BAT": "@ECHO OFF\nSET AUTOEXEC=RAN\nECHO AUTOEXEC>>" + RUNS + "\nPROMPT $P$G\n"},
    {"CONFIGLINE": "RAN", "AUTOEXEC": "RAN"}, ["INSTALL", "AUTOEXEC"])


def install(m, layout):
    """SETTLER from B: with the offered answers (C:\\VDX, boot drive C:), Y at the page of a
    FreeDOS menu and one key, up to the warm restart it ends with."""
    m.start()
    go_to_prompt(m)
    m.commands("B:", "SETTLER", timeout_s=COMMAND_S)
    answer_settler(m, menu=layout.menu)


def go_to_prompt(m):
    """The user's own start before the installation: up to the prompt (the menu takes its
    default)."""
    m.wait_for(prompt_ready, timeout_s=BOOT_S)


def wait_for_disk_boot(m):
    """Until the BIOS boots the disk (its log says so): keys typed from then on wait in the BIOS's
    keyboard buffer for whatever reads them first, the kernel's moment for F5 and F8 included."""
    deadline = time.monotonic() + BOOT_S
    while not m.bios_boots()[1]:
        assert time.monotonic() < deadline, "the BIOS did not boot"
        time.sleep(0.05)


def fkey_storm(m, key):
    """F5 or F8, paced, from the BIOS's boot until the lock's page shows, the kernel asks for a
    line or shows its menu; a prompt on the way fails."""
    for _ in range(FKEY_STORM_KEYS):
        shown = m.screen()
        assert not prompt_shown(shown), "a prompt after %s:\n%s" % (key, shown.dump())
        if shown.shows(LOCK_BANNER) or shown.shows(KERNEL_STEP) or shown.shows(MENU_PROMPT):
            return
        m.key(key)


def refuse_every_step(m):
    """After F5 or F8: N for every configuration line the kernel asks for, No for the start
    batch, until the lock's password page; a prompt before it fails."""
    deadline = time.monotonic() + BOOT_S
    while True:
        shown = m.screen()
        assert not prompt_shown(shown), "a prompt before the password page:\n" + shown.dump()
        if shown.shows(PASSWORD_PAGE):
            return
        written = [shown.text(row).rstrip() for row in range(1, 26)]
        written = [row for row in written if row]
        if written and written[-1].endswith(KERNEL_STEP):
            m.key("n")
        elif written and BATCH_STEP in written[-1]:
            m.key("esc")
        assert time.monotonic() < deadline, "waited for the password page:\n" + shown.dump()
        time.sleep(0.3)


def unlock_after_keys(m):
    """The F-keys typed before the lock's page may stand in its password field: a wrong entry
    ends them as an attempt, then the right password opens. After F8 FreeCOM asks for the start
    batch: No, then the prompt."""
    m.type("x\r")
    m.wait_for(ALARM_PAGE, timeout_s=COMMAND_S, rejected=[prompt_shown])
    m.wait_for(password_page_again, timeout_s=ALARM_S, rejected=[prompt_shown])
    m.type(PASSWORD + "\r")
    _, shown = m.wait_for(prompt_ready, BATCH_STEP, timeout_s=COMMAND_S,
                          rejected=[ALARM_PAGE])
    if shown == BATCH_STEP:
        m.key("esc")
        m.wait_for(prompt_ready, timeout_s=COMMAND_S, rejected=[ALARM_PAGE])


def open_after_a_wrong_password(m):
    """A start without keys: a wrong password sounds the alarm, the right one opens. Gives the
    environment as SET shows it at the prompt then."""
    m.start()
    wait_for_password_page(m)
    m.type("Wrong1\r")
    m.wait_for(ALARM_PAGE, timeout_s=COMMAND_S, rejected=[prompt_shown])
    wait_for_password_page(m, timeout_s=ALARM_S)
    unlock(m)
    return variables_set(m)


def variables_set(m):
    """The environment as SET shows it at the prompt."""
    m.commands("SET", timeout_s=COMMAND_S)
    shown, _ = m.wait_for(prompt_ready, timeout_s=COMMAND_S)
    return shown


def start_with_wrong_password(m, layout):
    """open_after_a_wrong_password, and every variable of the user's lines is set as the start
    batch left it."""
    shown = open_after_a_wrong_password(m)
    for name, value in layout.variables.items():
        assert shown.shows("%s=%s" % (name, value)), "%s not set:\n%s" % (name, shown.dump())


def start_with_fkey(m, key):
    """F5 or F8 from the kernel's start; after F8 every question the kernel or the command
    interpreter asks is answered No. The lock's page comes before any prompt."""
    m.start()
    wait_for_disk_boot(m)
    fkey_storm(m, key)
    if m.screen().shows(MENU_PROMPT):
        m.key(key)
        if key == "f8":
            m.key("ret")
    refuse_every_step(m)
    unlock_after_keys(m)


def start_with_fkey_at_menu(m, key):
    """F5 or F8 at the kernel's "Select from Menu" (a start without a menu goes straight on):
    the lock's page comes before any prompt."""
    m.start()
    _, shown = m.wait_for(MENU_PROMPT, PASSWORD_PAGE, timeout_s=BOOT_S, rejected=[prompt_shown])
    if shown == MENU_PROMPT:
        m.key(key)
        if key == "f8":
            m.key("ret")
    refuse_every_step(m)
    unlock_after_keys(m)


def menu_taken_out(m, layout):
    """The configuration file holds no line of a choice any more but as a remark, and its .VDX
    form is the user's file as it was."""
    name = layout.menu
    saved = m.read("C:\\" + name.replace(".SYS", ".VDX"))
    assert saved == layout.files[name].replace("\n", "\r\n").encode("cp437"), saved
    for line in lines(m.read("C:\\" + name)):
        word = line.split(b"=")[0]
        assert b"?" not in word or line.upper().startswith(b"REM "), line


def start_without_menu(m):
    """The kernel goes from its start to the lock's page without "Select from Menu"."""
    m.start()
    m.wait_for(PASSWORD_PAGE, timeout_s=BOOT_S, rejected=[prompt_shown, MENU_PROMPT])
    unlock(m)


@pytest.mark.cost(200)
@cases(("FreeDOS 1.3 layout", FREEDOS_13), ("SWITCHES=/F", SWITCHES_F),
       ("FreeDOS menu", FREEDOS_MENU), ("MS-DOS 6 menu", DOS6_MENU),
       ("SHELL= /P=another batch", SHELL_OTHER_BATCH),
       ("INSTALL= lines of the user", USER_INSTALL_LINES))
def test_user_startup_locked(work, layout):
    m = Machine(work, start_files=layout.files)
    with m:
        install(m, layout)
        m.wait_for(PASSWORD_PAGE, timeout_s=BOOT_S, rejected=[prompt_shown])
    if layout.menu:
        menu_taken_out(m, layout)
        with m:
            start_without_menu(m)
    # The next starts. Marks of earlier starts are taken away before the start they count for.
    m.write(RUNS, b"")
    with m:
        start_with_wrong_password(m, layout)
    assert lines(m.read(RUNS)) == [run.encode() for run in layout.runs], m.read(RUNS)
    for key in ("f5", "f8"):
        with m:
            start_with_fkey(m, key)
        if layout.menu:
            with m:
                start_with_fkey_at_menu(m, key)


def test_power_cut_between_the_renames_of_fdconfig_sys(work):
    """A FreeDOS 1.x PC as a power cut leaves it between FDCONFIG.SYS's two renames: no
    FDCONFIG.SYS, its old and new forms under their work names, the stand-in CONFIG.SYS (the new
    form) and the user's own CONFIG.SYS kept aside as CONFIG.LKU. The kernel reads the stand-in:
    the lock asks before any prompt and sounds the alarm after a wrong password; the start runs
    the new form and FDAUTO.BAT. The lock puts FDCONFIG.SYS in place and the user's CONFIG.SYS
    back, and the next start runs from FDCONFIG.SYS again."""
    def form(word):
        return ("SWITCHES=/N\r\nINSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\nSET FORM=%s\r\n"
                "SHELL=%s /P=C:\\FDAUTO.BAT\r\n" % (word, SHELL))
    user_config = "SET CONFIGLINE=USER\r\nSHELL=" + SHELL + " /P\r\n"
    m = installed_machine(work)
    for path, text in (("C:\\FDCONFIG.LKO", form("OLD")), ("C:\\FDCONFIG.LKN", form("NEW")),
                       ("C:\\CONFIG.SYS", form("NEW")), ("C:\\CONFIG.LKU", user_config),
                       ("C:\\FDAUTO.BAT", "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\n"
                                          "SET FDAUTO=RAN\r\n"),
                       ("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\nSET AUTOEXEC=WRONG\r\n")):
        m.write(path, text)
    with m:
        shown = open_after_a_wrong_password(m)
        assert shown.shows("FORM=NEW") and shown.shows("FDAUTO=RAN"), shown.dump()
        assert not shown.shows("AUTOEXEC=WRONG"), shown.dump()

    assert m.read("C:\\FDCONFIG.SYS") == form("NEW").encode()
    assert m.read("C:\\CONFIG.SYS") == user_config.encode()
    for work_file in ("FDCONFIG.LKN", "FDCONFIG.LKO", "CONFIG.LKN", "CONFIG.LKU", "CONFIG.LKS"):
        assert not m.exists("C:\\" + work_file), work_file
    with m:
        m.start()
        wait_for_password_page(m)
        unlock(m)
        shown = variables_set(m)
        assert shown.shows("FORM=NEW") and not shown.shows("CONFIGLINE"), shown.dump()
