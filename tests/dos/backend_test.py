"""The DOS backend's operations against DOSBox's DOS itself, through BCHECK.COM."""
import os
import shutil

from dosbox_session import TOOLS, Session

CHECKS = [
    "create and write 40000 bytes", "append", "read back across transfers",
    "open of a missing file fails", "rename", "delete", "disk room",
    "locate: the name itself", "locate: in a listed directory",
    "locate: a directory never matches", "locate: wildcards never match",
    "environment, any case", "environment, absent", "command tail",
    "boot drive", "DOS version", "change to a directory and back",
    "change to a missing directory",
    "break handler", "a break noted before the program took breaks over", "vector set and get", "vectors swap",
    "wait_ms 1000", "wait_ms 5, 100 times", "wait_ms 5 after 2 ms of work, 100 times",
    "wait_ms 500 after 300 ms of work", "date",
    "run_command", "run_command of a missing program",
    "put_text wraps after column 80 and scrolls past row 25", "put_cells stops at the last cell",
    "clear_line_end and put_line",
]


def test_backend_operations(work):
    s = Session(work)
    shutil.copyfile(os.path.join(TOOLS, "backend_check.com"), s.path("\\BCHECK.COM"))
    s.write("\\SUB\\INSUB.TXT", "here")
    assert s.run(["SET VDX_CHECK=Found It", "BCHECK tail words"], timeout_s=30), s.outcome
    lines = s.read("\\CHECK.TXT").decode("cp437").split("\r\n")
    assert lines == ["ok " + name for name in CHECKS] + [""], "\n".join(lines)
