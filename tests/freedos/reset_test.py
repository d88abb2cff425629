"""The reset button on FreeDOS at chosen moments of the password check and of KEYSET: the next
start asks for the password, the right one still opens it, and no password is left in the
clear on the disk."""
import time

from machines.installed_pc import (ALARM_PAGE, ALARM_S, COMMAND_S, PASSWORD, answer_keyset_one_key,
                                   boot_and_unlock, installed_machine, secrets_on_disk, unlock,
                                   wait_for_password_page)
from machines.qemu_session import cases, prompt_ready, prompt_shown

NEW_PASSWORD = "Orchid7"


def reset_at(m, moment):
    if isinstance(moment, str):
        m.wait_for(moment, timeout_s=ALARM_S, rejected=[prompt_shown])
    else:
        time.sleep(moment)  # the moment of the reset itself, not a wait for a result
    m.restart()


# Moments of the check after the Enter of a wrong password: a delay on the real clock (the
# cipher runs of the package as it was had PW1.DAT plain 0.5 to 0.8 s after Enter), or a text on
# the screen.
@cases(("0.3 s", 0.3), ("0.7 s", 0.7), ("alarm", ALARM_PAGE))
def test_reset_during_the_check(work, moment):
    m = installed_machine(work)
    pw1 = m.read("C:\\VDX\\PW1.DAT")
    with m:
        m.start()
        wait_for_password_page(m)
        m.type("Wrong1\r")
        reset_at(m, moment)
        wait_for_password_page(m)
        unlock(m)
    assert m.read("C:\\VDX\\PW1.DAT") == pw1
    assert secrets_on_disk(m, [PASSWORD, "Wrong1"]) == []


# Moments of KEYSET after the Enter of the new password's second typing.
@cases(("at once", 0.0), ("0.4 s", 0.4))
def test_reset_during_keyset(work, moment):
    m = installed_machine(work)
    with m:
        boot_and_unlock(m)
        m.commands("C:", "CD \\VDX", "KEYSET", timeout_s=COMMAND_S)
        answer_keyset_one_key(m, NEW_PASSWORD, current=PASSWORD)
        reset_at(m, moment)
        # The old password or the new one opens the next start: the one KEYSET left.
        wait_for_password_page(m)
        m.type(PASSWORD + "\r")
        shown, what = m.wait_for(prompt_ready, ALARM_PAGE, timeout_s=COMMAND_S)
        if what == ALARM_PAGE:
            wait_for_password_page(m, timeout_s=ALARM_S)
            unlock(m, NEW_PASSWORD)
    assert secrets_on_disk(m, [PASSWORD, NEW_PASSWORD]) == []
