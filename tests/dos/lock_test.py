"""The boot lock as DOS starts it: from AUTOEXEC.BAT, with a wrong and then the right password."""
import re

from dosbox_session import (CIPHER_BATCH, CIPHER_PROGRAM_A, CIPHER_PROGRAM_B, Screen, Session,
                            batch, exit_code_lines)

PASSWORD = "Tulip42"
LOCK_FILES = ["VELDRIX.EXE", "KEYSET.EXE", CIPHER_BATCH, CIPHER_PROGRAM_A, CIPHER_PROGRAM_B]


def test_wrong_then_right_password(work):
    s = Session(work)
    s.install(LOCK_FILES, "\\VDX")
    # KEYSET, run in DOS, configures one key and enciphers PW1.DAT with the cipher tools.
    assert s.run(["CD \\VDX", "KEYSET", "CD \\"], keys="1%s\r%s\r" % (PASSWORD, PASSWORD),
                 timeout_s=30), "KEYSET did not end"
    assert s.read("\\VDX\\VELDRIX.CFG") == b"1\r\n"
    enciphered = s.read("\\VDX\\PW1.DAT")
    assert PASSWORD.encode() not in enciphered

    # The start-up file as the installer writes it, with the exit code noted after the lock.
    s.write("\\AUTOEXEC.BAT", batch(["@ECHO OFF", "C:", "CD \\VDX", "VELDRIX"] +
                                    exit_code_lines("C:\\RC.TXT") + ["CD \\"]))
    assert s.run(["CALL C:\\AUTOEXEC.BAT", "SCRSAVE C:\\SCREEN.BIN"],
                 keys="Wrong1\r%s\r" % PASSWORD, timeout_s=90), "the lock did not end"
    assert s.read("\\RC.TXT").strip() == b"0"
    assert s.read("\\VDX\\PW1.DAT") == enciphered, "PW1.DAT changed"

    log = s.read("\\VDX\\VELDRIX.LOG").decode("cp437")
    assert "Wrong1" not in log and PASSWORD not in log
    attempt = log.find("Illegal Attempt Made")
    access = log.find("System Access By Key # 1 On ")
    correct = log.find("Correct Password Entered!")
    assert 0 <= attempt < access < correct, log
    screen = Screen(s.read("\\SCREEN.BIN"))
    print(screen.dump())
    print(repr(log))
