"""MORVANE on FreeDOS after the lock opened, on a log of 100,000 starts (24 MB) with the lock's
own record of this start after them: the first page, End's last page and PgUp's page before it,
each as it stays on the screen."""
from machines.installed_pc import COMMAND_S, boot_and_unlock, installed_machine
from machines.qemu_session import prompt_ready
from tests.dos import morvane_test as dos_morvane  # the long log as the DOSBox test makes it

FIRST_STATUS = " VELDRIX.LOG   0 %   PgDn Next  End Last  Esc Quit"
LAST_STATUS = " VELDRIX.LOG   End Of Log   PgUp Back  Home First  Any Key = Quit"
CORRECT = " " * 27 + "Correct Password Entered!"


def rows(screen):
    return [screen.text(row).rstrip() for row in range(1, 24)]


def test_first_and_last_page_of_a_long_log(work):
    data, log_lines = dos_morvane.long_log()
    m = installed_machine(work)
    m.write("C:\\VDX\\VELDRIX.LOG", data)
    with m:
        boot_and_unlock(m)
        m.commands("C:", "CD \\VDX", "MORVANE", timeout_s=COMMAND_S)
        screen, _ = m.wait_for(FIRST_STATUS, timeout_s=COMMAND_S)
        assert rows(screen) == [line.rstrip() for line in log_lines[:23]], screen.dump()

        m.key("end")
        screen, _ = m.wait_for(LAST_STATUS, timeout_s=COMMAND_S)
        shown = rows(screen)
        # The lock's record of this start (4 lines) ends the log, below the last 19 of ours.
        assert shown[:19] == [line.rstrip() for line in log_lines[-19:]], screen.dump()
        assert shown[19] == dos_morvane.RULE, screen.dump()
        assert shown[20].startswith(" " * 13 + "System Access By Key # 1 On "), screen.dump()
        assert shown[22] == CORRECT, screen.dump()

        m.key("pgup")
        screen, _ = m.wait_for(" VELDRIX.LOG   99 %   PgDn Next  PgUp Back", timeout_s=COMMAND_S)
        assert rows(screen) == [line.rstrip() for line in log_lines[-42:-19]], screen.dump()

        m.key("esc")
        m.wait_for(prompt_ready, timeout_s=COMMAND_S)
    assert m.read("C:\\VDX\\VELDRIX.LOG").startswith(data)
