"""The package's tools on FreeDOS after the lock opened: FILEWARD enciphers a file and deciphers
it again through the cipher tools with their CP437 names; LOCKOFF turns the lock off for the
next start and LOCKON on again, each across a restart."""
from machines.installed_pc import (BOOT_S, COMMAND_S, INSTALL_LINE, PASSWORD, PASSWORD_PAGE,
                                   boot_and_unlock, installed_machine, lines, unlock,
                                   wait_for_password_page)
from machines.qemu_session import prompt_ready

NOTE = b"".join(b"Line %d of a note\r\n" % n for n in range(1, 200))


def run_fileward(m):
    m.type("C:\rCD \\VDX\rFILEWARD\r")
    m.wait_for("File To Encrypt/Decrypt:", timeout_s=COMMAND_S)
    m.type("C:\\NOTE.TXT\r")
    m.wait_for("Success!", timeout_s=COMMAND_S, rejected=["Failed!", "Error!"])
    m.wait_for(prompt_ready, timeout_s=COMMAND_S)


def test_fileward_round_trip(work):
    m = installed_machine(work)
    m.write("C:\\NOTE.TXT", NOTE)
    with m:
        boot_and_unlock(m)
        run_fileward(m)
    enciphered = m.read("C:\\NOTE.TXT")
    assert enciphered.startswith(b"\x1a") and b"Line 1 of" not in enciphered
    with m:
        boot_and_unlock(m)
        run_fileward(m)
    assert m.read("C:\\NOTE.TXT") == NOTE


def switch(m, program, done):
    m.type("C:\rCD \\VDX\r%s\r" % program)
    m.wait_for("Enter Password Of Key 1", timeout_s=COMMAND_S)
    m.type(PASSWORD + "\r")
    m.wait_for(done, timeout_s=COMMAND_S, rejected=["Wrong Password!", "Could Not"])
    m.wait_for(prompt_ready, timeout_s=COMMAND_S)


def test_lockoff_and_lockon_across_restart(work):
    m = installed_machine(work)
    with m:
        boot_and_unlock(m)
        switch(m, "LOCKOFF", "Done. The Boot Lock Will Not Run At Start-Up.")
    config = lines(m.read("C:\\CONFIG.SYS"))
    assert b"REM " + INSTALL_LINE in config and INSTALL_LINE not in config, config
    assert b"REM VELDRIX" in lines(m.read("C:\\AUTOEXEC.BAT"))
    with m:
        m.start()
        # The next start goes to the prompt without the lock.
        m.wait_for(prompt_ready, timeout_s=BOOT_S, rejected=[PASSWORD_PAGE])
        switch(m, "LOCKON", "Done. The Boot Lock Will Run At Start-Up Again.")
        m.restart()
        wait_for_password_page(m)
        unlock(m)
    config = lines(m.read("C:\\CONFIG.SYS"))
    assert INSTALL_LINE in config and b"REM " + INSTALL_LINE not in config, config
    assert b"VELDRIX" in lines(m.read("C:\\AUTOEXEC.BAT"))
