"""MORVANE in DOS on a log of 100,000 starts (24 MB, the 243 bytes the lock appends at each):
the first page at once, the last page by End, the page before it by PgUp. Each screen is the one
the program shows while it waits for the next key."""
import struct

from machines.dosbox_session import Screen, Session

RECORDS = 100000
RULE = "\u2500" * 76
DAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]
END = struct.pack("<H", 0x4F00)  # key words: character 0, the scan code
PAGE_UP = struct.pack("<H", 0x4900)
STATUS_ATTRIBUTE = 0x30


def record_lines(number):
    """The lines of the lock's record of start `number` (from 0): the rule, the key and the date,
    the time, the correct password."""
    day = number % 28 + 1
    return [RULE,
            "%sSystem Access By Key # 1 On %s %d March 1994." % (" " * 13, DAYS[day % 7], day),
            "%s%02d:%02d:%02d " % (" " * 35, number // 3600 % 24, number // 60 % 60, number % 60),
            " " * 27 + "Correct Password Entered!"]


def long_log(records=RECORDS):
    """The log's bytes (CP437, CR LF) and its lines."""
    lines = [line for number in range(records) for line in record_lines(number)]
    return ("\r\n".join(lines) + "\r\n").encode("cp437"), lines


def log_session(work, records=RECORDS):
    s = Session(work)
    s.install(["MORVANE.EXE"], "\\VDX")
    data, lines = long_log(records)
    s.write("\\VDX\\VELDRIX.LOG", data)
    return s, data, lines


def shown_page(s, lines, first):
    """Asserts that the waiting screen shows the 23 lines from `first` and gives its status."""
    screen = Screen(s.read("\\KEYSOUT.BIN") + b"\0\0")
    for row in range(1, 24):
        expected = lines[first + row - 1] if first + row - 1 < len(lines) else ""
        assert screen.text(row).rstrip() == expected.rstrip(), (row, screen.dump())
    return screen.text(25).rstrip()


def test_first_and_last_page_of_a_long_log(work):
    s, data, lines = log_session(work)
    assert len(data) // RECORDS in (242, 243, 244), len(data) / RECORDS

    assert not s.run(["CD \\VDX", "MORVANE"], keys="", timeout_s=60), s.outcome
    assert s.outcome == "waiting for keys", s.outcome
    status = shown_page(s, lines, 0)
    assert status == " VELDRIX.LOG   0 %   PgDn Next  End Last  Esc Quit", status

    assert not s.run(["CD \\VDX", "MORVANE"], keys=[END], timeout_s=60), s.outcome
    status = shown_page(s, lines, len(lines) - 23)
    assert status == " VELDRIX.LOG   End Of Log   PgUp Back  Home First  Any Key = Quit", status
    screen = Screen(s.read("\\KEYSOUT.BIN") + b"\0\0")
    assert all(screen.attr(column, 25) == STATUS_ATTRIBUTE for column in range(1, 81))

    assert not s.run(["CD \\VDX", "MORVANE"], keys=[END, PAGE_UP], timeout_s=60), s.outcome
    status = shown_page(s, lines, len(lines) - 46)
    assert status.startswith(" VELDRIX.LOG   99 %   PgDn Next  PgUp Back"), status

    # Esc after End ends the program: the screen is cleared for the prompt.
    assert s.run(["CD \\VDX", "MORVANE", "C:\\SCRSAVE C:\\AFTER.BIN"], keys=[END, "\x1b"],
                 timeout_s=60), s.outcome + "\n" + s.waiting_screen()
    after = Screen(s.read("\\AFTER.BIN"))
    assert all(after.text(row).strip() == "" for row in range(1, 24)), after.dump()
