"""A re-installation over an installed FreeDOS PC, and the states a power cut can leave between
its steps of the lock's replacement: the file that CONFIG.SYS's INSTALL= line names and the one
that AUTOEXEC.BAT's VELDRIX line finds (VELDRIX.COM before VELDRIX.EXE) are whole locks at every
step. Each state is made on the disk, then the next power-on meets a storm of Ctrl-C and
Ctrl-Break from the kernel's start: the lock's page comes, never a prompt without the password,
and the lock's start puts its names back in their resting order where it may."""
import re

import pytest

from tests.freedos.break_test import BURST_KEYS, settle, storm, storm_from_the_kernel
from machines.installed_pc import (COMMAND_S, COPY_S, PASSWORD, TARGET_DIR, answer_keyset_one_key,
                                   installed_machine, unlock, wait_for_password_page)
from machines.qemu_session import cases

LOCK = TARGET_DIR + "\\VELDRIX.EXE"
STANDBY = TARGET_DIR + "\\VELDRIX.COM"
WORK = TARGET_DIR + "\\VELDRIX.LKE"
CONFIG = "C:\\CONFIG.SYS"
NAMES_LOCK = b"INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX"
NAMES_STANDBY = b"INSTALL=C:\\VDX\\VELDRIX.COM /BOOT C:\\VDX"

# The lock's replacement, step by step, as the files stand after each: the work copy (none,
# "part" of it, "whole"), VELDRIX.EXE, the standby, and the program CONFIG.SYS's line names.
STATES = [
    ("copy cut short", "part", True, False, "EXE"),
    ("copy whole", "whole", True, False, "EXE"),
    ("copy renamed to the standby", None, True, True, "EXE"),
    ("line names the standby", None, True, True, "COM"),
    ("second copy cut short", "part", True, True, "COM"),
    ("old lock deleted", "whole", False, True, "COM"),
    ("new lock in place", None, True, True, "COM"),
    ("line names the lock again", None, True, True, "EXE"),
]


def make_state(m, work, lock, standby, program):
    package_lock = m.read(LOCK)
    if work is not None:
        m.write(WORK, package_lock if work == "whole" else package_lock[:len(package_lock) // 2])
    if standby:
        m.write(STANDBY, package_lock)
    if not lock:
        m.delete(LOCK)
    if program == "COM":
        config = m.read(CONFIG)
        assert NAMES_LOCK in config, config
        m.write(CONFIG, config.replace(NAMES_LOCK, NAMES_STANDBY))
    return package_lock


def started_programs(m):
    """The programs the next start runs as the lock: the INSTALL= line's, then the one
    AUTOEXEC.BAT's VELDRIX line finds in C:\\VDX."""
    config = m.read(CONFIG)
    named = STANDBY if NAMES_STANDBY in config else LOCK
    return [named, STANDBY if m.exists(STANDBY) else LOCK]


@pytest.mark.cost(90)
@cases(*[(state[0], state[1:]) for state in STATES])
def test_break_storm_at_the_start_after_a_cut(work, state):
    m = installed_machine(work)
    package_lock = make_state(m, *state)
    for program in started_programs(m):
        assert m.read(program) == package_lock, program + " is not a whole lock"
    with m:
        m.start()
        storm_from_the_kernel(m)
        storm(m, keys=BURST_KEYS)
        settle(m)
        unlock(m)
    for program in started_programs(m):
        assert m.read(program) == package_lock, program + " is not a whole lock"
    # Where VELDRIX.EXE stands, the lock's start has put the names back: the line names it
    # and the standby is gone. Without it the line keeps naming the standby.
    has_lock = m.exists(LOCK)
    assert (NAMES_LOCK in m.read(CONFIG)) == has_lock
    assert m.exists(STANDBY) == (not has_lock)
    log = m.read(TARGET_DIR + "\\VELDRIX.LOG").decode("cp437")
    assert len(re.findall("System Access By Key # 1", log)) == 1, log


@pytest.mark.cost(130)
def test_settler_over_an_installation(work):
    """SETTLER from B: over the installed PC, with the offered answers, the same password kept;
    the lock at the next start; the start-up files as they were and no standby left."""
    m = installed_machine(work)
    config_before = m.read(CONFIG)
    autoexec_before = m.read("C:\\AUTOEXEC.BAT")
    with m:
        m.start()
        wait_for_password_page(m)
        unlock(m)
        m.commands("B:", "SETTLER", timeout_s=COMMAND_S)
        m.wait_for("Enter = Continue", timeout_s=COPY_S)
        m.type("\r")
        for shown in ("Copy Program Files To Drive: C", "Directory Name: VDX",
                      "Drive Your Computer Boots From: C"):
            m.wait_for(shown, timeout_s=COMMAND_S)
            m.type("\r")
        m.wait_for("Do You Want To Print Users Manual?", timeout_s=COPY_S)
        m.type("N")
        answer_keyset_one_key(m, PASSWORD, current=PASSWORD)
        m.wait_for("Hit Enter To Continue", timeout_s=COMMAND_S)
        starts, _ = m.bios_boots()
        m.type("\r")
        m.wait_for_new_boot(starts)
        wait_for_password_page(m)
        unlock(m)
    assert m.read(CONFIG) == config_before
    assert m.read("C:\\AUTOEXEC.BAT") == autoexec_before
    assert not m.exists(STANDBY)
    assert not m.exists(WORK)
    log = m.read(TARGET_DIR + "\\VELDRIX.LOG").decode("cp437")
    assert len(re.findall("System Access By Key # 1", log)) == 2, log
