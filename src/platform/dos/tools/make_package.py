#!/usr/bin/env python3
"""Puts the DOS package together: each file under its CP437 name, a 1.44 MB floppy image holding
them (mtools), and a table of each program's size and the conventional memory it needs."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile


def memory_needed(path, data):
    """Bytes of memory the program occupies: PSP, image, .bss and stack."""
    image = data[32:] if data[:2] == b"MZ" else data
    if len(image) < 4 or image[0] != 0xEB:
        return None
    return image[2] | (image[3] << 8)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--package", required=True)
    parser.add_argument("--floppy", required=True)
    parser.add_argument("--rename", action="append", default=[],
                        help="OLD=NEW: a stand-in name, also put in place of OLD in the batches")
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
        rows.append((name, len(data), memory_needed(path, data)))

    print("%-14s %8s %10s   (memory: bytes from the PSP to the top of the stack)"
          % ("file", "bytes", "memory"))
    for name, size, memory in sorted(rows):
        print("%-14s %8d %10s" % (name, size, "%d" % memory if memory else "-"))

    # The floppy: mtools takes the names in UTF-8 and stores them in code page 437.
    with tempfile.TemporaryDirectory() as config_dir:
        config = os.path.join(config_dir, "mtoolsrc")
        with open(config, "w") as f:
            f.write('drive a: file="%s"\nDEFAULT_CODEPAGE=437\nmtools_skip_check=1\n' % args.floppy)
        env = dict(os.environ, MTOOLSRC=config, LC_ALL="C.UTF-8")
        if os.path.exists(args.floppy):
            os.remove(args.floppy)
        subprocess.run(["mformat", "-C", "-f", "1440", "-v", "VELDRIX", "a:"], env=env, check=True)
        for name, _, _ in sorted(rows):
            source = os.path.join(os.fsencode(args.package), name.encode("cp437"))
            with open(source, "rb") as f:
                data = f.read()
            staged = os.path.join(config_dir, "file")
            with open(staged, "wb") as f:
                f.write(data)
            subprocess.run(["mcopy", "-o", staged, "a:" + name], env=env, check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
