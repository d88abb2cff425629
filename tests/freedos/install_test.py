"""SETTLER on FreeDOS: a new user installs from the package floppy in B: with the offered
answers (C:\\VDX, the boot drive the PC booted from), KEYSET configures one key, the countdown
ends in a warm restart and the next start is held by the lock: a wrong password sounds the alarm,
the right one reaches the prompt, asked once. The start-up files are checked line by line after
the power-off. A PC that boots from its hard disk C:, and one that boots from the FreeDOS floppy
in A: (its start-up files there, the package on C:)."""
import re

import pytest

from machines.installed_pc import (ALARM_PAGE, ALARM_S, BOOT_S, COMMAND_S, INSTALL_LINE, PASSWORD,
                                   SWITCHES_LINE, answer_settler, installed_autoexec,
                                   installed_config, lines, package_files, wait_for_password_page,
                                   unlock)
from machines.qemu_session import Machine, cases, prompt_ready, prompt_shown


@pytest.mark.cost(100)
@cases(("boot from C:", "C"), ("boot from floppy A:", "A"))
def test_install_from_floppy_then_lock(work, boot):
    m = Machine(work, boot=boot)
    root = boot + ":\\"
    old_autoexec = m.read(root + "AUTOEXEC.BAT")
    old_config = m.read(root + "CONFIG.SYS")
    with m:
        m.start()
        m.wait_for(prompt_ready, timeout_s=BOOT_S)
        m.commands("B:", "SETTLER", timeout_s=COMMAND_S)
        summary = answer_settler(m, boot=boot)
        assert summary.shows("INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX"), summary.dump()
        # The warm restart: the machine starts again and the lock holds the start-up.
        wait_for_password_page(m, timeout_s=BOOT_S)
        m.type("Wrong1\r")
        m.wait_for(ALARM_PAGE, timeout_s=COMMAND_S, rejected=[prompt_shown])
        wait_for_password_page(m, timeout_s=ALARM_S)
        unlock(m)

    for name in package_files(work + "/package"):
        with open(work + "/package/" + name, "rb") as f:
            assert m.read("C:\\VDX\\" + name) == f.read(), name
    assert m.read("C:\\VDX\\VELDRIX.CFG") == b"1\r\n"
    assert PASSWORD.encode() not in m.read("C:\\VDX\\PW1.DAT")

    assert m.read(root + "AUTOEXEC.VDX") == old_autoexec
    assert lines(m.read(root + "AUTOEXEC.BAT")) == lines(installed_autoexec(old_autoexec, boot))
    assert m.read(root + "CONFIG.VDX") == old_config
    # Every old line in order after the start line, and one SWITCHES=/N: added at the head on
    # C: (its CONFIG.SYS has none), none added on the boot floppy (its CONFIG.SYS has one).
    config = lines(m.read(root + "CONFIG.SYS"))
    assert config == lines(installed_config(old_config)), config
    assert config.count(INSTALL_LINE) == 1, config
    assert [line for line in config if line.upper().startswith(b"SWITCHES")] == [SWITCHES_LINE]
    assert (SWITCHES_LINE in lines(old_config)) == (boot == "A")

    # One wrong attempt and one access in this start's log.
    log = m.read("C:\\VDX\\VELDRIX.LOG").decode("cp437")
    assert len(re.findall("Illegal Attempt Made", log)) == 1, log
    assert len(re.findall("System Access By Key # 1", log)) == 1, log
