"""Where the lock starts on FreeDOS: from the INSTALL= line of CONFIG.SYS, before the command
interpreter and AUTOEXEC.BAT, so that it holds even without its AUTOEXEC.BAT lines; and the mark
of an unlock opens only the AUTOEXEC.BAT run of the same start, never a later run of the lock."""
import re

from machines.installed_pc import (COMMAND_S, PASSWORD_PAGE, boot_and_unlock, installed_machine,
                                   unlock)


def access_count(m):
    log = m.read("C:\\VDX\\VELDRIX.LOG").decode("cp437")
    return len(re.findall("System Access By Key # 1", log))


def test_lock_runs_from_config_sys_alone(work):
    m = installed_machine(work)
    m.write("C:\\AUTOEXEC.BAT", m.read("C:\\AUTOEXEC.VDX"))  # no lock lines left there
    with m:
        boot_and_unlock(m)
    assert access_count(m) == 1


def test_lock_started_later_asks_again(work):
    m = installed_machine(work)
    with m:
        boot_and_unlock(m)
        m.type("C:\rCD \\VDX\rVELDRIX\r")
        m.wait_for(PASSWORD_PAGE, timeout_s=COMMAND_S)
        unlock(m)
    assert access_count(m) == 2
