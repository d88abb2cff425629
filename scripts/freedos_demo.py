"""Boots the genuine DOS package on FreeDOS under QEMU in this terminal: a PC that starts from its
hard disk C:, with VELDRIX installed in C:\\VDX and locked as the demo PC is (key 1, password
VELDRIX), the package floppy in B:. The installed disks are made without a user on the first run
(and again with --fresh, or when the package on the floppy changed) and kept in
build/freedos-demo.

The boot is watched through a second QEMU monitor: when SeaBIOS could not read the boot disk (it
gives up on a busy host), the PC is reset, as the test scenarios do. A failure ends with one plain
line that says what went wrong and what to try.

  python3 -m scripts.freedos_demo [--fresh]     (./run.sh --freedos builds the package first)"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

from machines import installed_pc, qemu_session

DEMO_PASSWORD = "VELDRIX"
FOLDER = os.path.join(qemu_session.ROOT, "build", "freedos-demo")
MADE_MARK = os.path.join(FOLDER, "installed")
LAYOUT = "boots from C:"  # in the mark: disks made for an older layout are made again


class DemoFailure(Exception):
    """What went wrong, as the one line the user reads."""


def made_of():
    """What the installed disks are made of: the layout and a digest of the package's files on
    the floppy (the DOS build writes the floppy image anew each time, so its time does not say
    whether the package changed)."""
    digest = hashlib.sha256()
    with tempfile.TemporaryDirectory(prefix="veldrix-demo-") as folder:
        for name in installed_pc.package_files(folder):
            with open(os.path.join(folder, name), "rb") as f:
                digest.update(name.encode("utf-8", "surrogateescape") + b"\0" + f.read())
    return "%s\n%s\n" % (LAYOUT, digest.hexdigest())


def up_to_date():
    if not os.path.exists(MADE_MARK):
        return False
    with open(MADE_MARK) as f:
        return f.read() == made_of()


def first_line(failure):
    text = str(failure).strip()
    return text.split("\n")[0] if text else type(failure).__name__


def install():
    print("Installing VELDRIX on a new FreeDOS PC in %s (about half a minute)..." % FOLDER)
    shutil.rmtree(FOLDER, ignore_errors=True)
    try:
        installed_pc.make_installed(FOLDER, DEMO_PASSWORD)
    except (AssertionError, OSError, subprocess.CalledProcessError) as failure:
        raise DemoFailure("installing VELDRIX on the FreeDOS PC failed (%s); try ./run.sh "
                          "--freedos again (QEMU's messages: %s)" % (
                              first_line(failure), os.path.join(FOLDER, "qemu.err")))
    with open(MADE_MARK, "w") as f:
        f.write(made_of())


def boot():
    """Powers the installed PC on in this terminal and stays until QEMU ends."""
    m = qemu_session.Machine.open(FOLDER)
    print("FreeDOS boots from C:; the lock's password is %s. Alt-2 opens QEMU's monitor "
          "(Alt-1 goes back), where quit powers the PC off." % DEMO_PASSWORD)
    try:
        m.start(terminal=True)
    except (AssertionError, OSError) as failure:
        m.stop()
        raise DemoFailure("%s; is another ./run.sh --freedos running?" % first_line(failure))
    try:
        # Up to the kernel's banner or, on a start fast enough to clear it before a look at
        # the screen, the lock's page; the PC is reset when SeaBIOS could not read the disk.
        m.wait_for(qemu_session.KERNEL_BANNER, installed_pc.LOCK_BANNER,
                   timeout_s=qemu_session.BOOT_S)
    except (AssertionError, OSError) as failure:
        if m.process.poll() is not None:  # the user quit QEMU during the boot
            m.stop()
            return
        m.stop()
        raise DemoFailure("FreeDOS did not boot from C: (%s); try ./run.sh --freedos again, "
                          "or ./run.sh --freedos --fresh" % first_line(failure))
    m.monitor.close()  # from here on the PC is the user's
    m.process.wait()
    m.process = None
    shutil.rmtree(m.socket_folder, ignore_errors=True)


def main():
    if qemu_session.boot_floppy() is None:
        print("run.sh --freedos needs a FreeDOS boot floppy (1.44 MB image): put one at %s or "
              "name one in VELDRIX_FREEDOS_FLOPPY." %
              os.path.normpath(qemu_session.DEFAULT_BOOT_FLOPPY))
        return 1
    missing = [path for path in qemu_session.syslinux_files() if not os.path.isfile(path)]
    if missing or shutil.which("syslinux") is None:
        print("run.sh --freedos needs Debian's syslinux and syslinux-common "
              "(scripts/setup.sh installs them).")
        return 1
    try:
        if "--fresh" in sys.argv[1:] or not up_to_date():
            install()
        boot()
    except DemoFailure as failure:
        print("run.sh --freedos: %s" % failure)
        return 1
    except KeyboardInterrupt:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
