#!/usr/bin/env python3
"""Boots the genuine DOS package on FreeDOS under QEMU in this terminal: VELDRIX installed in
C:\\VDX and locked as the demo PC is (key 1, password VELDRIX). The installed disks are made
without a user on the first run (and again with --fresh, or when the package floppy is newer)
and kept in build/freedos-demo."""
import os
import shutil
import sys

sys.dont_write_bytecode = True  # no __pycache__ folders in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import installed_pc  # noqa: E402
import qemu_session  # noqa: E402

DEMO_PASSWORD = "VELDRIX"
FOLDER = os.path.join(qemu_session.ROOT, "build", "freedos-demo")
MADE_MARK = os.path.join(FOLDER, "installed")


def up_to_date():
    return (os.path.exists(MADE_MARK) and
            os.path.getmtime(MADE_MARK) >= os.path.getmtime(qemu_session.PACKAGE_FLOPPY))


def main():
    floppy = qemu_session.boot_floppy()
    if floppy is None:
        print("run.sh --freedos needs a FreeDOS boot floppy (1.44 MB image): put one at %s or "
              "name one in VELDRIX_FREEDOS_FLOPPY." %
              os.path.normpath(qemu_session.DEFAULT_BOOT_FLOPPY))
        return 1
    if "--fresh" in sys.argv[1:] or not up_to_date():
        print("Installing VELDRIX on a new FreeDOS PC in %s (about half a minute)..." % FOLDER)
        shutil.rmtree(FOLDER, ignore_errors=True)
        installed_pc.make_installed(FOLDER, DEMO_PASSWORD)
        open(MADE_MARK, "w").close()
    command = qemu_session.qemu_command(None, os.path.join(FOLDER, "b.img"),
                                        os.path.join(FOLDER, "c.img"),
                                        ["-display", "curses", "-monitor", "vc"])
    print("FreeDOS boots; the lock's password is %s. Alt-2 (or Esc, 2) opens QEMU's monitor, "
          "where quit powers the PC off." % DEMO_PASSWORD)
    os.execvp(command[0], command)


if __name__ == "__main__":
    sys.exit(main())
