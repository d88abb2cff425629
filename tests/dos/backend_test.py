"""The DOS backend's operations against DOSBox's DOS itself, through BCHECK.COM."""
import os
import re
import shutil
import struct

from machines.dosbox_session import TOOLS, Session

CHECKS = [
    "create and write 40000 bytes", "append", "read back across transfers",
    "open of a missing file fails", "rename", "attributes", "delete", "disk room",
    "locate: the name itself", "locate: in a listed directory",
    "locate: a directory never matches", "locate: wildcards never match",
    "environment, any case", "environment, absent", "command tail",
    "boot drive", "DOS version", "change to a directory and back",
    "change to a missing directory",
    "break handler", "a break noted before the program took breaks over", "keyboard buffer wipe",
    "vector set and get", "vectors swap",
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


def test_com_program_without_enough_memory(work):
    """A .COM gets the largest free block, which may hold its file but not its data and stack: it
    says so and ends before it touches memory beyond the block. LOADFIX takes all but a block
    between the two."""
    s = Session(work)
    s.install(["LOCKON.COM"], "\\VDX")
    with open(s.path("\\VDX\\LOCKON.COM"), "rb") as f:
        program = f.read()
    data_paragraphs, stack_top = struct.unpack_from("<HH", program, 2)
    need_kb = (data_paragraphs * 16 + stack_top) // 1024
    file_kb = (0x100 + len(program)) // 1024 + 1
    assert need_kb - file_kb >= 8, (need_kb, file_kb)
    assert s.run(["MEM >C:\\MEM.TXT"], timeout_s=30), s.outcome
    free_kb = int(re.search(rb"(\d+) Kb free conventional", s.read("\\MEM.TXT")).group(1))
    left_kb = (need_kb + file_kb) // 2
    assert s.run(["LOADFIX -%d C:\\VDX\\LOCKON.COM >C:\\OUT.TXT" % (free_kb - left_kb)],
                 timeout_s=30), s.outcome
    lines = s.read("\\OUT.TXT").decode("cp437").split("\r\n")
    assert lines[1:3] == ["Not enough memory", "%d kb freed." % (free_kb - left_kb)], lines
