#!/usr/bin/env python3
"""Puts the DOS package together: each file under its CP437 name, a 1.44 MB floppy image holding
them (mtools), and a table of each program's size, the memory it needs and the room it leaves.
Fails when a program leaves less room in either of its two 64 KiB segments than it must keep for
the work still to come (ROOM_KEPT); for the package for users (--user-package) also when the boot
lock's whole block is over MEMORY_LIMIT, and when the README or the manual gives another figure
for the lock's memory than the build's."""
import argparse
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile


SEGMENT_BYTES = 65536
# Bytes each program keeps free in each of its segments: the boot lock more, as its start-up work
# grows.
ROOM_KEPT = {"VELDRIX.EXE": 16 * 1024}
ROOM_KEPT_OTHERWISE = 8 * 1024
# The most memory a program's whole block may take: the boot lock runs in what the PC has free at
# its start, before any driver is loaded high.
MEMORY_LIMIT = {"VELDRIX.EXE": 48 * 1024}
LOCK = "VELDRIX.EXE"
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "..", ".."))
# Where the README and the manual give the lock's memory, as the figure's words must stand there
# (the lines joined, runs of blanks as one).
FIGURE_TEXTS = [
    ("README.md", "about {kb} KB ({bytes} bytes) of free conventional memory for the lock"),
    ("src/tools/manual/veldrix_doc.txt",
     "About {kb} KB ({bytes} bytes) of free conventional memory for the boot lock"),
]


def segments_needed(data):
    """Bytes the program needs in its code segment (PSP and code, up to where its data start) and
    in its data segment (data, .bss and stack), from the two words after its first jump (dos.ld);
    None when the file is no program."""
    image = data[32:] if data[:2] == b"MZ" else data
    if len(image) < 6 or image[0] != 0xEB:
        return None
    data_paragraphs = image[2] | (image[3] << 8)
    stack_top = image[4] | (image[5] << 8)
    # The data segment starts 16 bytes before the data, right after the code.
    return data_paragraphs * 16 + 16, stack_top


def print_table(rows, memory_limit):
    """The table of sizes and memory; gives the names of the programs over their limit and each
    program's memory."""
    print("%-14s %7s %7s %7s %7s %7s %7s" % ("file", "bytes", "code", "data", "memory", "room",
                                             "limit"))
    over = []
    memory_of = {}
    for name, size, needed in sorted(rows):
        if not needed:
            print("%-14s %7d %7s %7s %7s %7s %7s" % (name, size, "-", "-", "-", "-", "-"))
            continue
        code, data = needed
        limit = SEGMENT_BYTES - ROOM_KEPT.get(name, ROOM_KEPT_OTHERWISE)
        room = SEGMENT_BYTES - max(code, data)
        print("%-14s %7d %7d %7d %7d %7d %7d%s" % (name, size, code, data, code - 16 + data, room,
                                                   limit, "  OVER" if max(code, data) > limit
                                                   else ""))
        memory_of[name] = code - 16 + data
        if max(code, data) > limit or name in memory_limit and code - 16 + data > memory_limit[name]:
            over.append(name)
    for name, most in sorted(memory_limit.items()):
        if name in memory_of:
            print("%s: %d bytes of memory of at most %d" % (name, memory_of[name], most))
    print("(code: bytes of the code segment from the PSP to the data; data: bytes of the data\n"
          " segment up to the top of the stack; memory: the program's whole block; room: what the\n"
          " fuller of the two segments has left; limit: the most either may need)")
    return over, memory_of


def figure_words(memory):
    """The lock's figure as the texts give it: whole KB rounded, and the bytes with commas."""
    return {"kb": (memory + 512) // 1024, "bytes": "{:,}".format(memory)}


def figures_differing(memory, root=ROOT):
    """The files of FIGURE_TEXTS that do not give `memory` in their words."""
    wrong = []
    for path, words in FIGURE_TEXTS:
        with open(os.path.join(root, path), encoding="utf-8") as f:
            text = re.sub(r"\s+", " ", f.read())
        if words.format(**figure_words(memory)) not in text:
            wrong.append(path)
    return wrong


ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "..", ".."))


def package_stamp():
    """The time every file of the package carries on the floppy and in the release's zips: noon,
    UTC, of the day of the last commit (SOURCE_DATE_EPOCH when set), so that one commit gives one
    floppy; today's noon outside a git tree."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        done = subprocess.run(["git", "-C", ROOT, "log", "-1", "--format=%ct"],
                              capture_output=True, text=True)
        epoch = done.stdout.strip() if done.returncode == 0 else ""
    moment = (datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc) if epoch
              else datetime.datetime.now(datetime.timezone.utc))
    return int(datetime.datetime(moment.year, moment.month, moment.day, 12,
                                 tzinfo=datetime.timezone.utc).timestamp())


def volume_serial(stamp):
    """The floppy's volume serial number, which mformat would otherwise draw at random."""
    return stamp & 0xFFFFFFFF


def write_floppy(package, names, floppy, stamp):
    """The 1.44 MB floppy image `floppy` holding the files `names` (str, in this order) of the
    folder `package`, where each lies under its CP437 name; the volume serial and every time on
    it come from `stamp` (mtools takes its clock from SOURCE_DATE_EPOCH), so the same files and
    stamp give the same bytes."""
    with tempfile.TemporaryDirectory() as config_dir:
        config = os.path.join(config_dir, "mtoolsrc")
        with open(config, "w") as f:
            f.write('drive a: file="%s"\nDEFAULT_CODEPAGE=437\nmtools_skip_check=1\n' % floppy)
        # mtools takes the names in UTF-8 and stores them in code page 437.
        env = dict(os.environ, MTOOLSRC=config, LC_ALL="C.UTF-8", TZ="UTC",
                   SOURCE_DATE_EPOCH=str(stamp))
        if os.path.exists(floppy):
            os.remove(floppy)
        subprocess.run(["mformat", "-C", "-f", "1440", "-v", "VELDRIX",
                        "-N", "%08X" % volume_serial(stamp), "a:"], env=env, check=True)
        for name in names:
            source = os.path.join(os.fsencode(package), name.encode("cp437"))
            with open(source, "rb") as f:
                data = f.read()
            staged = os.path.join(config_dir, "file")
            with open(staged, "wb") as f:
                f.write(data)
            subprocess.run(["mcopy", "-o", staged, "a:" + name], env=env, check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--package", required=True)
    parser.add_argument("--floppy", required=True)
    parser.add_argument("--rename", action="append", default=[],
                        help="OLD=NEW: a stand-in name, also put in place of OLD in the batches")
    parser.add_argument("--user-package", action="store_true",
                        help="the package for users: the lock's memory limit and figures hold")
    parser.add_argument("entries", nargs="+", help="DOSNAME=path")
    args = parser.parse_args()

    shutil.rmtree(args.package, ignore_errors=True)
    os.makedirs(args.package)
    renames = [tuple(pair.split("=", 1)) for pair in args.rename]
    rows = []
    for entry in args.entries:
        name, path = entry.split("=", 1)
        with open(path, "rb") as f:
            data = f.read()
        for old, new in renames:
            if name.endswith(".BAT"):
                data = data.replace(old.encode("cp437")[:-4], new.encode("cp437")[:-4])
            if name == old:
                name = new
        target = os.path.join(os.fsencode(args.package), name.encode("cp437"))
        with open(target, "wb") as f:
            f.write(data)
        rows.append((name, len(data), segments_needed(data)))

    over, memory_of = print_table(rows, MEMORY_LIMIT if args.user_package else {})
    if over:
        print("make_package: %s over the limit of memory" % ", ".join(over), file=sys.stderr)
        return 1
    if args.user_package and LOCK in memory_of:
        wrong = figures_differing(memory_of[LOCK])
        if wrong:
            print("make_package: %s must give the lock's memory as \"%s\"" % (
                " and ".join(wrong), FIGURE_TEXTS[0][1].format(**figure_words(memory_of[LOCK]))),
                file=sys.stderr)
            return 1

    write_floppy(args.package, [name for name, _, _ in sorted(rows)], args.floppy, package_stamp())
    return 0


if __name__ == "__main__":
    sys.exit(main())
