"""The release files on FreeDOS, on a PC that boots from its hard disk C:: a new user installs
VELDRIX with SETTLER from the release floppy image in B:, and from the FreeDOS package
(veldrix.zip) unpacked onto C: by its layout, with no floppy at all, SETTLER started from
C:\\APPS\\VELDRIX. Each takes the offered answers (C:\\VDX, the boot drive C:) and one key; the
restart starts into the lock, which opens with the password, and the installed files are those of
the package. build/release (scripts/release.sh) is made here when it does not hold this build."""
import fcntl
import filecmp
import os
import subprocess
import sys
import threading
import zipfile

import pytest

from machines.installed_pc import (BOOT_S, COMMAND_S, PASSWORD, TARGET_DIR, answer_settler,
                                   installed_autoexec, lines, unlock, wait_for_password_page)
from machines.qemu_session import DOS_BUILD, PACKAGE_FLOPPY, ROOT, Machine, prompt_ready
from scripts import make_release  # the names of the release files

RELEASE = os.environ.get("VELDRIX_RELEASE", os.path.join(ROOT, "build", "release"))


_release_lock = threading.Lock()


def release_file(key):
    """A release file; build/release is made from the DOS build first when it is missing or
    holds another package floppy."""
    with open(os.path.join(ROOT, "VERSION")) as f:
        names = make_release.release_names(f.read().strip())
    os.makedirs(os.path.dirname(RELEASE), exist_ok=True)
    # The scenarios of a parallel run are in processes of their own: one makes the files.
    with _release_lock, open(RELEASE + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        floppy = os.path.join(RELEASE, names["floppy"])
        if not (os.path.isfile(floppy) and filecmp.cmp(floppy, PACKAGE_FLOPPY, shallow=False)):
            subprocess.run([sys.executable, "-m", "scripts.make_release", "--dos-build",
                            DOS_BUILD, "--out", RELEASE], cwd=ROOT, check=True,
                           stdout=subprocess.DEVNULL)
    return os.path.join(RELEASE, names[key])


def freedos_package():
    """The FreeDOS package's files: {DOS path under the install root: bytes}."""
    with zipfile.ZipFile(release_file("freedos_zip")) as archive:
        return {info.filename.replace("/", "\\"): archive.read(info)
                for info in archive.infolist() if not info.is_dir()}


def install_with_offered_answers(m, start_lines):
    """SETTLER started by `start_lines` at the prompt, through its pages with the offered
    answers and one key, up to the restart, then the lock at the next start, opened."""
    m.start()
    m.wait_for(prompt_ready, timeout_s=BOOT_S)
    m.commands(*start_lines, timeout_s=COMMAND_S)
    answer_settler(m)
    wait_for_password_page(m, timeout_s=BOOT_S)
    unlock(m)


def check_installed(m, programs, old_autoexec):
    """C:\\VDX holds the package's files byte for byte, one key configured, the password not
    in the clear, and AUTOEXEC.BAT starts the lock from there before its old lines."""
    for name, data in programs.items():
        assert m.read(TARGET_DIR + "\\" + name) == data, name
    assert m.read(TARGET_DIR + "\\VELDRIX.CFG") == b"1\r\n"
    assert PASSWORD.encode() not in m.read(TARGET_DIR + "\\PW1.DAT")
    assert lines(m.read("C:\\AUTOEXEC.BAT")) == lines(installed_autoexec(old_autoexec, "C"))


def package_programs(package):
    """The files of the package's program folder: {name: bytes}."""
    return {path.split("\\")[-1]: data for path, data in package.items()
            if path.startswith("APPS\\VELDRIX\\")}


@pytest.mark.cost(130)
def test_install_from_release_floppy(work):
    m = Machine(work, b=release_file("floppy"))
    old_autoexec = m.read("C:\\AUTOEXEC.BAT")
    with m:
        install_with_offered_answers(m, ["B:", "SETTLER"])
    check_installed(m, package_programs(freedos_package()), old_autoexec)


@pytest.mark.cost(130)
def test_install_from_freedos_package_on_c(work):
    m = Machine(work, b=None)  # nothing of the package but what lies on C:
    package = freedos_package()
    for path, data in sorted(package.items()):
        m.write("C:\\" + path, data)
    old_autoexec = m.read("C:\\AUTOEXEC.BAT")
    with m:
        install_with_offered_answers(m, ["C:", "CD \\APPS\\VELDRIX", "SETTLER"])
    programs = package_programs(package)
    assert len(programs) == 12, sorted(programs)
    check_installed(m, programs, old_autoexec)
    # The package's own folders are as it unpacked them.
    for path, data in package.items():
        assert m.read("C:\\" + path) == data, path
