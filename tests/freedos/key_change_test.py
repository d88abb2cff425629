"""Password files the lock cannot read, and a key change made at the prompt only, on FreeDOS booted
from C:, with a storm of Ctrl-C and Ctrl-Break from the kernel's start: a damaged PW1.DAT holds
every start on its page (Ctrl-Alt-Del only starts the PC again, to the same page) and stays as it
was; the state a cut of the key change leaves between the password file and the INSTALL= line
asks from CONFIG.SYS (with the batch's lock line taken out) and opens with the new password.
Never a prompt without the password."""
import pytest

from tests.freedos.break_test import BURST_KEYS, settle, storm, storm_from_the_kernel
from machines.installed_pc import (BOOT_S, COMMAND_S, PASSWORD, PASSWORD_PAGE,
                                   answer_keyset_one_key, boot_and_unlock, installed_machine,
                                   secrets_on_disk, unlock)
from machines.qemu_session import cases, prompt_ready, prompt_shown

PW1 = "C:\\VDX\\PW1.DAT"
UNREADABLE_PAGE = "Password File Cannot Be Read. See VELDRIX.DOC"
NEW_KEY = "NEWKEY77"
NEW_PASSWORD = "Orchid7"


def last_byte_flipped(data):
    return data[:-1] + bytes([data[-1] ^ 0xFF])


def cut_to_its_header(data):
    return data[:8]


def random_bytes(_data):
    return bytes((i * 131 + 7) % 256 for i in range(512))



@cases(("the last byte flipped", last_byte_flipped), ("cut to its header", cut_to_its_header),
       ("random bytes", random_bytes))
def test_a_damaged_password_file_holds_every_start(work, damage):
    m = installed_machine(work)
    damaged = damage(m.read(PW1))
    m.write(PW1, damaged)
    with m:
        m.start()
        storm_from_the_kernel(m, UNREADABLE_PAGE)
        # The password and more breaks change nothing: the page stays.
        m.type(PASSWORD + "\r")
        storm(m, keys=BURST_KEYS)
        m.wait_for(UNREADABLE_PAGE, timeout_s=COMMAND_S, rejected=[prompt_shown, PASSWORD_PAGE])
        # Ctrl-Alt-Del starts the PC again, to the same page (after the BIOS's new boot, so
        # that the page is this start's).
        starts, _ = m.bios_boots()
        m.key("ctrl-alt-delete")
        m.wait_for_new_boot(starts)
        m.wait_for(UNREADABLE_PAGE, timeout_s=BOOT_S, rejected=[prompt_shown, PASSWORD_PAGE])
    assert m.read(PW1) == damaged, "PW1.DAT changed"


@pytest.mark.cost(95)
def test_a_key_change_at_the_prompt_cut_before_the_install_line_asks(work):
    m = installed_machine(work)
    config_before = m.read("C:\\CONFIG.SYS")
    with m:
        boot_and_unlock(m)
        m.commands("C:", "CD \\VDX", "SET VELDRIX_PWKEY=" + NEW_KEY, "KEYSET", timeout_s=COMMAND_S)
        answer_keyset_one_key(m, NEW_PASSWORD, current=PASSWORD)
        m.wait_for("Configured With One Key.", timeout_s=COMMAND_S)
        m.wait_for(prompt_ready, timeout_s=COMMAND_S)
    # KEYSET's whole change: the INSTALL= line holds the new key, VELDRIX.CFG none.
    assert ("VELDRIX_PWKEY=" + NEW_KEY).encode() in m.read("C:\\CONFIG.SYS")
    assert m.read("C:\\VDX\\VELDRIX.CFG") == b"1\r\n"
    # The state a cut leaves after the password file and before the INSTALL= line: the line as it
    # was, VELDRIX.CFG as KEYSET's first step wrote it. The key was set at the prompt only, so
    # the next start's batch knows no key.
    m.write("C:\\CONFIG.SYS", config_before)
    m.write("C:\\VDX\\VELDRIX.CFG", ("1\r\nVELDRIX_PWKEY=%s\r\n" % NEW_KEY).encode())
    # Only the run from CONFIG.SYS may ask: the batch's VELDRIX line is a REM line, so a run that
    # handed the start over would open it.
    autoexec = m.read("C:\\AUTOEXEC.BAT")
    assert b"\r\nVELDRIX\r\n" in autoexec
    m.write("C:\\AUTOEXEC.BAT", autoexec.replace(b"\r\nVELDRIX\r\n", b"\r\nREM VELDRIX\r\n", 1))
    with m:
        m.start()
        storm_from_the_kernel(m, PASSWORD_PAGE)
        storm(m, keys=BURST_KEYS)
        settle(m)
        unlock(m, NEW_PASSWORD)
    assert secrets_on_disk(m, [PASSWORD, NEW_PASSWORD]) == []
