"""Breaks at the lock on FreeDOS, as an intruder at the keyboard tries them: Ctrl-Break or Ctrl-C
at once after Enter, and a storm of both from the kernel's start, at the password page and after
Enter. Never a prompt without the right password; PW1.DAT byte for byte as it was."""
import itertools
import re
import time

import pytest

from machines.installed_pc import (ALARM_PAGE, ALARM_S, BOOT_S, LOCK_BANNER, PASSWORD,
                                   PASSWORD_PAGE, installed_machine, password_page_again,
                                   secrets_on_disk, unlock, wait_for_password_page)
from machines.qemu_session import (CTRL_BREAK, CTRL_C, KERNEL_BANNER, cases, prompt_ready,
                                   prompt_shown)

PW1 = "C:\\VDX\\PW1.DAT"
TERMINATE_BATCH = "Terminate batch file"


def check_files_after(m, pw1_before):
    assert m.read(PW1) == pw1_before, "PW1.DAT changed"
    assert secrets_on_disk(m) == []


def settle(m):
    """After keys typed at any time: every key is a character of the password field (Ctrl-C and
    Ctrl-Break too), so whatever is left there is ended by Enter as an attempt; up to the fresh
    password page after its alarm. A prompt on the way fails."""
    m.wait_for(PASSWORD_PAGE, timeout_s=2 * ALARM_S, rejected=[prompt_shown])
    m.type("\r")
    m.wait_for(ALARM_PAGE, timeout_s=ALARM_S, rejected=[prompt_shown])
    m.wait_for(password_page_again, timeout_s=ALARM_S, rejected=[prompt_shown])


@cases(("Ctrl-Break", CTRL_BREAK), ("Ctrl-C", CTRL_C))
def test_break_at_once_after_enter(work, key):
    m = installed_machine(work)
    pw1 = m.read(PW1)
    with m:
        m.start()
        wait_for_password_page(m)
        # A wrong password and the break: the alarm, then the password page again.
        m.type("Wrong1\r" + key + key)
        m.wait_for(ALARM_PAGE, timeout_s=ALARM_S, rejected=[prompt_shown])
        settle(m)
        # The right one and the break: the start-up goes on (the break may reach the command
        # interpreter, which offers to end AUTOEXEC.BAT: the owner may), the access is logged.
        m.type(PASSWORD + "\r" + key + key)
        _, shown = m.wait_for(prompt_ready, TERMINATE_BATCH, timeout_s=ALARM_S,
                              rejected=[ALARM_PAGE])
        if shown == TERMINATE_BATCH:
            m.type("Y")
            m.wait_for(prompt_ready, timeout_s=ALARM_S, rejected=[ALARM_PAGE])
    check_files_after(m, pw1)
    log = m.read("C:\\VDX\\VELDRIX.LOG").decode("cp437")
    assert re.findall("Illegal Attempt Made", log), log
    assert len(re.findall("System Access By Key # 1", log)) == 1, log


STORM_KEYS = ["ctrl-c", "ctrl-pause"]
BURST_KEYS = 40  # about three seconds of the storm: more than the password field takes
START_STORM_KEYS = 300  # about 20 s: from the kernel's start past the time the lock starts


def storm(m, until=None, keys=None, timeout_s=BOOT_S):
    """Ctrl-C and Ctrl-Break in turn, paced, until the screen shows `until` (by the deadline) or
    for `keys` keys (however long a busy host takes for them); a prompt on the way fails."""
    deadline = time.monotonic() + timeout_s
    for count, key in enumerate(itertools.cycle(STORM_KEYS)):
        if keys is not None and count == keys:
            return
        m.key(key)
        shown = m.screen()
        assert not prompt_shown(shown), "a prompt in the storm:\n" + shown.dump()
        if until is not None and shown.shows(until):
            return
        assert keys is not None or time.monotonic() < deadline, "waited for %r:\n%s" % (
            until, shown.dump())


def storm_from_the_kernel(m, page=LOCK_BANNER):
    """A storm from the kernel's start past the lock's start, then up to `page`; a prompt on the
    way fails. Keys while SeaBIOS loads the boot sector can make it give up reading the boot disk,
    before any DOS code runs, so the storm begins at the kernel's banner. While it lasts, FreeDOS's
    start-up waits in its own Ctrl-C handling (the BIOS's keyboard buffer stays full of Ctrl-C);
    once the keys stop, it goes on to the lock's page, never to a prompt. The banner stands only
    until the lock clears the screen: where a busy host's look at the screen comes later, the
    storm starts at `page` instead."""
    m.wait_for(KERNEL_BANNER, page, timeout_s=BOOT_S, rejected=[prompt_shown])
    storm(m, keys=START_STORM_KEYS)
    m.wait_for(page, timeout_s=BOOT_S, rejected=[prompt_shown])


@pytest.mark.cost(140)
def test_break_storm_from_start_up_and_after_enter(work):
    m = installed_machine(work)
    pw1 = m.read(PW1)
    with m:
        m.start()
        storm_from_the_kernel(m)
        storm(m, keys=BURST_KEYS)
        settle(m)
        m.type("Wrong1\r")
        storm(m, keys=BURST_KEYS)
        settle(m)
        unlock(m)
    check_files_after(m, pw1)
