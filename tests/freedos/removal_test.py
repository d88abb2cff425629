r"""LOCKOFF /REMOVE on FreeDOS, on every layout the other scenarios install on: SETTLER installs the
package over the user's own start-up files (or the installed PC of installed_pc, or a PC with no
start-up file at all), the lock opens, LOCKOFF /REMOVE takes the lock out after key 1's password,
and the next start goes straight to the prompt: no lock page, the menu the installation took out
back where it was, every line of the user's run once, and each of the user's files byte for byte
as it was before the installation (a file that only the installation made is gone). The lock's
own files stay in C:\VDX."""
import pytest

from machines.installed_pc import (BOOT_S, COMMAND_S, LOCK_BANNER, PASSWORD, PASSWORD_PAGE,
                                   TARGET_DIR, answer_settler, installed_machine, lines, unlock,
                                   wait_for_password_page)
from machines.qemu_session import DEFAULT_START_FILES, Machine, cases, prompt_ready, text_bytes
from tests.freedos import user_startups_test
from tests.freedos.menu_back_test import PER_CHOICE, run_tool
from tests.freedos.user_startups_test import (DOS6_MENU, FREEDOS_13, FREEDOS_MENU, RUNS,
                                              SHELL_OTHER_BATCH, SWITCHES_F, USER_INSTALL_LINES,
                                              Layout, variables_set)

DONE = "Done. The Boot Lock Is Out Of The Start-Up Files."
NO_START_FILES = Layout({}, {}, [])
# The start-up files an installation may write where the user had none.
MADE_BY_INSTALLATION = ("CONFIG.SYS", "AUTOEXEC.BAT")
WORK_EXTENSIONS = (".LKN", ".LKO", ".LKV", ".LKU", ".LKS")


def answer_date_and_time(m):
    """FreeCOM without a start batch asks for the date and the time: Enter keeps each, up to the
    prompt."""
    for question in ("Enter new date", "Enter new time"):
        m.wait_for(question, timeout_s=BOOT_S, rejected=[PASSWORD_PAGE, LOCK_BANNER])
        m.type("\r")
    m.wait_for(prompt_ready, timeout_s=COMMAND_S)


def install(m, layout):
    """SETTLER as the user startups' scenarios run it; on a PC without start-up files the date and
    the time are answered first."""
    if layout.files:
        user_startups_test.install(m, layout)
        return
    m.start()
    answer_date_and_time(m)
    m.commands("B:", "SETTLER", timeout_s=COMMAND_S)
    answer_settler(m)


def remove_lock(m, layout=None):
    """At the prompt: LOCKOFF /REMOVE in C:\\VDX with key 1's password, up to its end."""
    m.commands("C:", "CD \\VDX", timeout_s=COMMAND_S)
    if layout is PER_CHOICE:
        # Seen on this layout at every start after the installation, before any removal and with
        # LOCKON as well: the first program typed at the prompt is "Bad command or filename";
        # after a DIR it is found. Not the removal's: left for its own look.
        m.wait_for(prompt_ready, timeout_s=COMMAND_S)
        m.commands("DIR /W", timeout_s=COMMAND_S)
    m.wait_for(prompt_ready, timeout_s=COMMAND_S)
    m.commands("LOCKOFF /REMOVE", timeout_s=COMMAND_S)
    m.wait_for("Enter Password Of Key 1", timeout_s=COMMAND_S, rejected=["Bad command"])
    m.type(PASSWORD + "\r")
    m.wait_for(DONE, timeout_s=COMMAND_S, rejected=["Wrong Password!", "Could Not"])
    m.wait_for(prompt_ready, timeout_s=COMMAND_S)


def check_removed(m, files):
    """The user's files as they were before the installation, those the installation made gone,
    no work file left; the lock's own files still in C:\\VDX."""
    for name, text in files.items():
        assert m.read("C:\\" + name) == text_bytes(text), (name, m.read("C:\\" + name))
    for name in MADE_BY_INSTALLATION:
        if name not in files:
            assert not m.exists("C:\\" + name), name
    for name in list(files) + list(MADE_BY_INSTALLATION):
        base = "C:\\" + name.rsplit(".", 1)[0]
        for extension in WORK_EXTENSIONS:
            assert not m.exists(base + extension), base + extension
    for name in ("VELDRIX.EXE", "VELDRIX.CFG", "PW1.DAT"):
        assert m.exists(TARGET_DIR + "\\" + name), name


def start_straight_to_prompt(m, layout):
    """A start without keys: the prompt without the lock's page (a menu of the user's takes its
    default after its wait), every line of the user's run once."""
    m.write(RUNS, b"")
    with m:
        m.start()
        if layout.files:
            m.wait_for(prompt_ready, timeout_s=BOOT_S, rejected=[PASSWORD_PAGE, LOCK_BANNER])
        else:
            answer_date_and_time(m)
        shown = variables_set(m)
    for name, value in layout.variables.items():
        assert shown.shows("%s=%s" % (name, value)), "%s not set:\n%s" % (name, shown.dump())
    assert lines(m.read(RUNS)) == [run.encode() for run in layout.runs], m.read(RUNS)


@pytest.mark.cost(110)
@cases(("FreeDOS 1.3 layout", FREEDOS_13), ("SWITCHES=/F", SWITCHES_F),
       ("FreeDOS menu", FREEDOS_MENU), ("MS-DOS 6 menu", DOS6_MENU),
       ("SHELL= /P=another batch", SHELL_OTHER_BATCH),
       ("INSTALL= lines of the user", USER_INSTALL_LINES), ("per-choice shells", PER_CHOICE),
       ("no start-up files", NO_START_FILES))
def test_removal_after_settler(work, layout):
    m = Machine(work, start_files=layout.files)
    with m:
        install(m, layout)
        wait_for_password_page(m)
        unlock(m)
        remove_lock(m, layout)
    check_removed(m, layout.files)
    start_straight_to_prompt(m, layout)


def test_removal_on_the_installed_pc(work):
    """The installed PC of the other scenarios (FreeDOS's own CONFIG.SYS and AUTOEXEC.BAT), the
    lock turned off with LOCKOFF first: /REMOVE takes out the lines LOCKOFF left as remarks."""
    m = installed_machine(work)
    with m:
        m.start()
        wait_for_password_page(m)
        unlock(m)
        run_tool(m, "LOCKOFF", ("Enter Password Of Key 1", PASSWORD + "\r"),
                 ("Done. The Boot Lock Will Not Run At Start-Up.", None))
        remove_lock(m)
    check_removed(m, DEFAULT_START_FILES)
    with m:
        m.start()
        m.wait_for(prompt_ready, timeout_s=BOOT_S, rejected=[PASSWORD_PAGE, LOCK_BANNER])
        m.commands("CD \\VDX", "LOCKOFF /REMOVE", timeout_s=COMMAND_S)
        m.wait_for("The Boot Lock Is Not In The Start-Up Files.", timeout_s=COMMAND_S)
