"""SETTLER in DOS: a new user installs from the floppy image in A: with the offered answers, up to
the restart; the installed files and the rewritten start-up files are checked afterwards."""
import os

from machines.dosbox_session import (CIPHER_BATCH, CIPHER_PROGRAM_A, CIPHER_PROGRAM_B, PACKAGE,
                                     Session, batch, dos_name)

PACKAGE_FILES = ["VELDRIX.EXE", "KEYSET.EXE", "WANDEL.EXE", "MORVANE.EXE", "FILEWARD.EXE",
                 "SETTLER.EXE", CIPHER_PROGRAM_A, CIPHER_PROGRAM_B, "LOCKON.COM", "LOCKOFF.COM",
                 CIPHER_BATCH, "VELDRIX.DOC"]
PASSWORD = "Tulip42"
# Thirty lines of an ordinary start-up file.
OLD_AUTOEXEC = (b"PROMPT $P$G\r\nPATH C:\\DOS\r\n" +
                b"".join(b"SET OLD%d=line %d\r\n" % (i, i) for i in range(3, 30)) +
                b"ECHO The old start-up goes on\r\n")
ADDED_LINES = b"@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\n"
OLD_CONFIG = b"FILES=30\r\nBUFFERS=20\r\n"
# DOSBox answers as DOS 5.00, which runs INSTALL= lines: the lock goes into CONFIG.SYS as well.
CONFIG_LINES = b"SWITCHES=/N\r\nINSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n"


def test_install_from_floppy(work):
    s = Session(work)
    s.write("\\AUTOEXEC.BAT", OLD_AUTOEXEC)
    s.write("\\CONFIG.SYS", OLD_CONFIG)
    s.write("\\INSTALL.BAT",
            batch(["@ECHO OFF", "A:", "SETTLER", "C:", "ECHO ended >C:\\ENDED.TXT"]))
    keys = "\r" + "\r\r\r" + "N" + "1%s\r%s\r" % (PASSWORD, PASSWORD) + "\r"
    # The restart ends the DOSBox session: SETTLER never comes back to the batch.
    ended = s.run(["CALL C:\\INSTALL.BAT"], keys=keys, timeout_s=60, floppy=True)
    assert ended, s.outcome + "\n" + s.waiting_screen()

    assert not s.exists("\\ENDED.TXT"), "SETTLER ended instead of restarting"
    for name in PACKAGE_FILES:
        with open(os.path.join(os.fsencode(PACKAGE), dos_name(name)), "rb") as f:
            assert s.read("\\VDX\\" + name) == f.read(), name
    assert s.read("\\VDX\\VELDRIX.CFG") == b"1\r\n"
    assert PASSWORD.encode() not in s.read("\\VDX\\PW1.DAT")
    assert s.read("\\AUTOEXEC.VDX") == OLD_AUTOEXEC
    assert s.read("\\AUTOEXEC.BAT") == ADDED_LINES + OLD_AUTOEXEC
    assert s.read("\\CONFIG.VDX") == OLD_CONFIG
    assert s.read("\\CONFIG.SYS") == CONFIG_LINES + OLD_CONFIG
    for work in ("AUTOEXEC.LKN", "AUTOEXEC.LKO", "AUTOEXEC.LKV", "CONFIG.LKN", "CONFIG.LKO",
                 "CONFIG.LKV"):
        assert not s.exists("\\" + work), work
