r"""A FreeDOS menu the user puts back at the head of CONFIG.SYS after the installation, each choice
with its own start batch (choice 1, the default, AUTOEXEC.BAT with the lock's lines; choice 2
GAMES.BAT without them) and a SWITCHES=/F of choice 1, which would open F5 and F8 again. At its
"Select from Menu" F5 would skip every line, the lock's too. LOCKOFF, then LOCKON: LOCKON shows
the installer's page for the menu, Y takes it out for its default choice (the other choice's
lines and the menu's own become remarks), the choice's SWITCHES=/F gets /N; then F5 and F8 from
the BIOS's boot and F5 where the menu was reach no prompt before the lock's password. Also: a
SWITCHES?= line, whose question F5 would answer by skipping the lock, and SETTLER over a menu whose
choices start different batches."""
import re

import pytest

from machines.installed_pc import (BOOT_S, COMMAND_S, INSTALL_LINE, MENU_PAGE, PASSWORD,
                                   installed_machine, lines, unlock, wait_for_password_page)
from tests.freedos import user_startups_test
from machines.qemu_session import Machine, prompt_ready, prompt_shown
from tests.freedos.user_startups_test import (MENU_PROMPT, Layout, start_with_fkey,
                                              start_with_fkey_at_menu)

SHELL = "SHELL=C:\\COMMAND.COM /E:512 /MSG "
MENU_HEAD = "MENUDEFAULT=1,3\r\nMENU 1 - Work\r\nMENU 2 - Games\r\n1?SWITCHES=/F\r\n"
CHOICES = ("1?" + SHELL + "/P=C:\\AUTOEXEC.BAT\r\n" + "2?" + SHELL + "/P=C:\\GAMES.BAT\r\n")
GAMES = b"@ECHO OFF\r\nSET GAMES=RAN\r\nPROMPT $P$G\r\n"
CHOICE_PREFIX = re.compile(rb"^\s*[0-9]+\?")
# A user's FreeDOS menu whose choices start different batches, choice 1 the default.
PER_CHOICE = Layout(
    {"FDCONFIG.SYS": "MENUDEFAULT=1,5\nMENU 1 - Work\nMENU 2 - Games\n1?SET ROOM=WORK\n"
                     "2?SET ROOM=GAMES\n1?SHELL=C:\\COMMAND.COM C:\\ /E:1024 /P=C:\\WORK.BAT\n"
                     "2?SHELL=C:\\COMMAND.COM C:\\ /E:1024 /P=C:\\GAMES.BAT\n",
     "WORK.BAT": "@ECHO OFF\nSET WORK=RAN\nECHO WORK>>C:\\RUNS.TXT\nPROMPT $P$G\n",
     "GAMES.BAT": "@ECHO OFF\nSET GAMES=RAN\nECHO GAMES>>C:\\RUNS.TXT\nPROMPT $P$G\n"},
    {"ROOM": "WORK", "WORK": "RAN"}, ["WORK"], menu="FDCONFIG.SYS")


def put_menu_back(m):
    """The installed CONFIG.SYS with the menu's lines at its head and its SHELL= line replaced by
    one for each choice."""
    kept = [line for line in lines(m.read("C:\\CONFIG.SYS"))
            if not line.upper().startswith(b"SHELL=")]
    text = MENU_HEAD.encode() + b"".join(line + b"\r\n" for line in kept) + CHOICES.encode()
    m.write("C:\\CONFIG.SYS", text)
    m.write("C:\\GAMES.BAT", GAMES)


def run_tool(m, program, *waits):
    """A tool of C:\\VDX at the prompt: each (text, keys) in turn, then the prompt."""
    m.type("C:\rCD \\VDX\r%s\r" % program)
    for shown, keys in waits:
        m.wait_for(shown, timeout_s=COMMAND_S, rejected=["Wrong Password!", "Could Not"])
        if keys:
            m.type(keys)
    m.wait_for(prompt_ready, timeout_s=COMMAND_S)


@pytest.mark.cost(160)
def test_menu_put_back_then_lockoff_and_lockon(work):
    m = installed_machine(work)
    put_menu_back(m)
    with m:
        m.start()
        m.wait_for(MENU_PROMPT, timeout_s=BOOT_S, rejected=[prompt_shown])
        wait_for_password_page(m)  # the menu's default choice after its wait
        unlock(m)
        run_tool(m, "LOCKOFF", ("Enter Password Of Key 1", PASSWORD + "\r"),
                 ("Done. The Boot Lock Will Not Run At Start-Up.", None))
        run_tool(m, "LOCKON", (MENU_PAGE, "y"), ("Enter Password Of Key 1", PASSWORD + "\r"),
                 ("Done. The Boot Lock Will Run At Start-Up Again.", None))
    config = lines(m.read("C:\\CONFIG.SYS"))
    assert INSTALL_LINE in config, config
    assert b"SWITCHES=/F /N" in config, config
    assert b"REM 2?" + SHELL.encode() + b"/P=C:\\GAMES.BAT" in config, config
    assert SHELL.encode() + b"/P=C:\\AUTOEXEC.BAT" in config, config
    assert not any(CHOICE_PREFIX.match(line) for line in config), config
    assert m.read("C:\\GAMES.BAT") == GAMES
    assert b"VELDRIX" in lines(m.read("C:\\AUTOEXEC.BAT"))
    for work_file in ("CONFIG.LKN", "CONFIG.LKO", "AUTOEXEC.LKN", "AUTOEXEC.LKO"):
        assert not m.exists("C:\\" + work_file), work_file
    with m:
        start_with_fkey_at_menu(m, "f5")
    for key in ("f5", "f8"):
        with m:
            start_with_fkey(m, key)


@pytest.mark.cost(80)
def test_switches_asked_for_loses_its_question(work):
    """SWITCHES?=/F after the lock's lines: the kernel asks for it before it runs any INSTALL=
    line, and F5 at that question would skip every line left, the lock's too. LOCKON writes it
    as SWITCHES=/F /N: the next starts ask nothing, and F5 from the BIOS's boot reaches the
    lock's page before any prompt."""
    m = installed_machine(work)
    config = lines(m.read("C:\\CONFIG.SYS"))
    at = config.index(INSTALL_LINE) + 1
    m.write("C:\\CONFIG.SYS", b"".join(line + b"\r\n"
                                       for line in config[:at] + [b"SWITCHES?=/F"] + config[at:]))
    with m:
        m.start()
        m.wait_for("SWITCHES?=/F[Y,N]?", timeout_s=BOOT_S, rejected=[prompt_shown])
        m.type("y")
        wait_for_password_page(m)
        unlock(m)
        run_tool(m, "LOCKON", ("Enter Password Of Key 1", PASSWORD + "\r"),
                 ("Done. The Boot Lock Will Run At Start-Up Again.", None))
    config = lines(m.read("C:\\CONFIG.SYS"))
    assert b"SWITCHES=/F /N" in config and not any(b"?" in line for line in config), config
    with m:
        start_with_fkey(m, "f5")


@pytest.mark.cost(200)
def test_per_choice_shells_get_the_lock_in_the_default_choice_batch(work):
    """SETTLER over a FreeDOS menu whose choices start different batches (1, the default,
    WORK.BAT; 2 GAMES.BAT): with the menu taken out choice 1 runs, so WORK.BAT gets the lock's
    lines and GAMES.BAT stays as it was; F5 from the BIOS's boot reaches the lock's page, and a
    start without keys runs WORK.BAT once."""
    m = Machine(work, start_files=PER_CHOICE.files)
    with m:
        user_startups_test.install(m, PER_CHOICE)
        wait_for_password_page(m)
    work_bat = lines(m.read("C:\\WORK.BAT"))
    assert work_bat[:4] == [b"@ECHO OFF", b"CD\\VDX", b"VELDRIX", b"CD\\"], work_bat
    assert m.read("C:\\GAMES.BAT") == PER_CHOICE.files["GAMES.BAT"].replace("\n", "\r\n").encode()
    assert not m.exists("C:\\GAMES.VDX")
    m.write(user_startups_test.RUNS, b"")
    with m:
        user_startups_test.start_with_wrong_password(m, PER_CHOICE)
    assert lines(m.read(user_startups_test.RUNS)) == [b"WORK"]
    with m:
        start_with_fkey(m, "f5")
