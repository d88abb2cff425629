"""The boot lock as DOS starts it: from AUTOEXEC.BAT, with a wrong and then the right password;
and as CONFIG.SYS starts it (INSTALL=, with /BOOT and its directory), after which the run from
AUTOEXEC.BAT in the same start ends at once."""
import re

from machines.dosbox_session import (CIPHER_BATCH, CIPHER_PROGRAM_A, CIPHER_PROGRAM_B, Screen,
                                     Session, batch, exit_code_lines)

PASSWORD = "Tulip42"
LOCK_FILES = ["VELDRIX.EXE", "KEYSET.EXE", CIPHER_BATCH, CIPHER_PROGRAM_A, CIPHER_PROGRAM_B]


def test_wrong_then_right_password(work):
    s = Session(work)
    s.install(LOCK_FILES, "\\VDX")
    # KEYSET, run in DOS, configures one key and enciphers PW1.DAT with the cipher tools.
    assert s.run(["CD \\VDX", "KEYSET", "CD \\"], keys="1%s\r%s\r" % (PASSWORD, PASSWORD),
                 timeout_s=30), s.outcome + "\n" + s.waiting_screen()
    assert s.read("\\VDX\\VELDRIX.CFG") == b"1\r\n"
    enciphered = s.read("\\VDX\\PW1.DAT")
    assert PASSWORD.encode() not in enciphered

    # The start-up file as the installer writes it, with the exit code noted after the lock.
    s.write("\\AUTOEXEC.BAT", batch(["@ECHO OFF", "C:", "CD \\VDX", "VELDRIX"] +
                                    exit_code_lines("C:\\RC.TXT") + ["CD \\"]))
    ended = s.run(["CALL C:\\AUTOEXEC.BAT", "SCRSAVE C:\\SCREEN.BIN"],
                  keys="Wrong1\r%s\r" % PASSWORD, timeout_s=90)
    assert ended, s.outcome + "\n" + s.waiting_screen()
    assert s.read("\\RC.TXT").strip() == b"0"
    assert s.read("\\VDX\\PW1.DAT") == enciphered, "PW1.DAT changed"

    log = s.read("\\VDX\\VELDRIX.LOG").decode("cp437")
    # Byte by byte, with the clock's date and times in place of <DATE> and <TIME>.
    dated = re.sub(r"[A-Z][a-z]+day \d{1,2} [A-Z][a-z]+ \d{4}", "<DATE>", log)
    dated = re.sub(r"\d\d:\d\d:\d\d", "<TIME>", dated)
    # Lines with a date are centred, so their indent follows the date's length.
    dated = re.sub(r"(?m)^ +(?=.*<DATE>)", "", dated)
    assert dated == EXPECTED_LOG, repr(dated)

    screen = Screen(s.read("\\SCREEN.BIN"))
    shown = {}
    for column, row, text, attr in FINAL_SCREEN:
        assert screen.text(row)[column - 1:column - 1 + len(text)] == text, screen.dump()
        for at in range(len(text)):
            assert screen.attr(column + at, row) == attr, (column + at, row)
            shown[(column + at, row)] = True
    for row in range(1, 26):
        for column in range(1, 81):
            if (column, row) not in shown:
                assert screen.char(column, row) == 0x20, (column, row, screen.dump())


def test_config_sys_run_then_autoexec_run(work):
    s = Session(work)
    s.install(LOCK_FILES, "\\VDX")
    assert s.run(["CD \\VDX", "KEYSET", "CD \\"], keys="1%s\r%s\r" % (PASSWORD, PASSWORD),
                 timeout_s=30), s.outcome + "\n" + s.waiting_screen()
    # The CONFIG.SYS run from the root, then the AUTOEXEC.BAT lines: one password for both.
    boot_line = "C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX"
    s.write("\\START.BAT", batch(["@ECHO OFF", "C:", "CD \\", boot_line] +
                                 exit_code_lines("C:\\RC1.TXT", "ONE") +
                                 ["ECHO HERE >WHERE.TXT", "CD \\VDX", "VELDRIX"] +
                                 exit_code_lines("C:\\RC2.TXT", "TWO") + ["CD \\"]))
    ended = s.run(["CALL C:\\START.BAT"], keys="%s\r" % PASSWORD, timeout_s=60)
    assert ended, s.outcome + "\n" + s.waiting_screen()
    assert s.read("\\RC1.TXT").strip() == b"0"
    assert s.read("\\RC2.TXT").strip() == b"0"
    assert s.exists("\\WHERE.TXT") and not s.exists("\\VDX\\WHERE.TXT"), "not changed back"
    log = s.read("\\VDX\\VELDRIX.LOG").decode("cp437")
    assert log.count("Correct Password Entered!") == 1, log


RULE = "─" * 76
EXPECTED_LOG = "\r\n".join([
    RULE,
    " " * 29 + "╥╥ ╓─ ╥  ╓╖ ╓╖ ╥  ╙╥╜",
    " " * 29 + "║║ ╟─ ║  ║║ ╟╜ ║   ║ ",
    " " * 29 + "╙╜ ╙─ ╙─ ╙╜ ╨╙ ╨  ╓╨╖",
    " " * 37 + "V 2.0",
    " " * 22 + "Veldrix Support BBS  (555) 555-0142",
    RULE,
    " " * 29 + "VELDRIX.LOG Not Found",
    "New Log Started On <DATE>.",
    " " * 35 + "<TIME> ",
    RULE,
    " " * 26 + "┌──────[ WARNING ]───────┐",
    " " * 26 + "│  Illegal Attempt Made  │",
    " " * 26 + "└" + "─" * 24 + "┘",
    "<DATE>.",
    " " * 35 + "<TIME> ",
    " " * 16 + "Key # 1 Attempted Password ═════\x10 ",  # 10h: the arrow glyph
    RULE,
    "System Access By Key # 1 On <DATE>.",
    " " * 35 + "<TIME> ",
    " " * 27 + "Correct Password Entered!",
    "",
])

# The lock's last page as it leaves it: (column, row, text, attribute).
FINAL_SCREEN = [
    (33, 1, "─" * 17, 0x0B),
    (35, 2, "VELDRIX V 2.0", 0x0F),
    (33, 3, "─" * 17, 0x0B),
    (32, 6, "Password Protection", 0x0F),
    (30, 10, "┌" + "─" * 21 + "┐", 0x0F),
    (30, 11, "│*******", 0x0F),
    (30, 12, "└──── 21 Char Max ────┘", 0x0F),
    (34, 13, "Enter Password", 0x0F),
]
