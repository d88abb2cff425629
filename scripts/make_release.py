#!/usr/bin/env python3
"""Makes the release files of VELDRIX from the DOS build and the version in VERSION:

  veldrix-<version>.img               the 1.44 MB package floppy (build/dos/veldrix_144.img)
  veldrix-<version>-dos.zip           the package as DOS sees it, CP437 names at the top
  veldrix.zip                         the FreeDOS package: APPINFO\\VELDRIX.LSM, the programs in
                                      APPS\\VELDRIX\\, the manual in DOC\\VELDRIX\\
  veldrix-<version>-dosbox-x.conf     a DOSBox-X set-up that mounts the floppy beside it as A:
  SHA256SUMS                          the SHA-256 of each of them

  make_release.py --dos-build build/dos --out build/release

The zip files are made by Info-ZIP's zip with -k: each name is stored as its CP437 bytes, marked
as made under MS-DOS and without the UTF-8 flag, which is what DOS unzippers read. Every file
carries the release date (the date of the last commit), so the same tree gives the same bytes."""
import argparse
import datetime
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
VERSION_FILE = os.path.join(ROOT, "VERSION")
PACKAGE_NAME = "VELDRIX"  # the FreeDOS package's name: its LSM file and its folders
MANUAL = "VELDRIX.DOC"
FLOPPY_BYTES = 1474560

# The FreeDOS package's layout: where each kind of file goes, as FreeDOS's package tools unpack
# it under the DOS directory (%DOSDIR%). The programs keep the manual beside them, as SETTLER
# copies all twelve files.
APPINFO_PATH = "APPINFO/%s.LSM" % PACKAGE_NAME
PROGRAMS_DIR = "APPS/%s" % PACKAGE_NAME
DOC_DIR = "DOC/%s" % PACKAGE_NAME

# The fields of APPINFO\VELDRIX.LSM in the order FreeDOS's own packages give them; @VERSION@ and
# @DATE@ are filled in.
LSM_FIELDS = [
    ("Title", "VELDRIX"),
    ("Version", "@VERSION@"),
    ("Entered-date", "@DATE@"),
    ("Description", "Password lock for the start-up of a DOS PC, with a file cipher"),
    ("Summary", "VELDRIX holds the start-up of the PC until the password of one of at most "
                "two keys is typed, logs every attempt and sounds an alarm after a wrong one. "
                "Run SETTLER from its folder to install it into C:\\VDX."),
    ("Keywords", "password, lock, boot, security, cipher, encryption"),
    ("Author", "The VELDRIX developers"),
    ("Maintained-by", "The VELDRIX developers"),
    ("Primary-site", "The VELDRIX release files (veldrix.zip)"),
    ("Original-site", "The VELDRIX release files (veldrix.zip)"),
    ("Platforms", "DOS 3.3 or later on a 386 or later PC; FreeDOS, MS-DOS, PC DOS, DOSBox-X"),
    ("Copying-policy", "Not yet stated: ask the VELDRIX developers"),
]

# The machine DOSBox-X gives VELDRIX, in the release's set-up and on the browser page alike.
DOSBOX_X_MACHINE = """[sdl]
autolock=false
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cycles=max
"""

# DOSBox-X, started from the release folder: the floppy as A:, C: a folder VELDRIXC made beside
# it on the first start (through D:, the release folder, for that moment), then C:\AUTOEXEC.BAT
# once SETTLER has written one, so the restart at the end of the installation starts into the
# lock.
DOSBOX_X_CONF = """# DOSBox-X set-up for trying VELDRIX @VERSION@. Keep this file beside @FLOPPY@
# and start DOSBox-X from that folder:
#     dosbox-x -conf @CONF@
# A: is the package floppy; C: is the folder VELDRIXC, made there on the first start.
# At the prompt type A: and then SETTLER.
""" + DOSBOX_X_MACHINE + """[autoexec]
@ECHO OFF
MOUNT D . >NUL
MD D:\\VELDRIXC >NUL
MOUNT -u D >NUL
MOUNT C VELDRIXC >NUL
IMGMOUNT A @FLOPPY@ -t floppy >NUL
C:
CLS
IF EXIST C:\\AUTOEXEC.BAT CALL C:\\AUTOEXEC.BAT
IF NOT EXIST C:\\VDX\\VELDRIX.EXE ECHO VELDRIX @VERSION@ is on drive A: type A: and then SETTLER.
"""


def read_version(path=VERSION_FILE):
    with open(path, encoding="ascii") as f:
        version = f.read().strip()
    if not re.fullmatch(r"[0-9]+(\.[0-9]+){1,2}", version):
        sys.exit("make_release: %s holds %r, not a version such as 2.0 or 2.0.1" % (path, version))
    return version


def release_date():
    """The date of the last commit (SOURCE_DATE_EPOCH when set), else today, in UTC."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        done = subprocess.run(["git", "-C", ROOT, "log", "-1", "--format=%ct"],
                              capture_output=True, text=True)
        epoch = done.stdout.strip() if done.returncode == 0 else ""
    if epoch:
        return datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc).date()
    return datetime.datetime.now(datetime.timezone.utc).date()


def release_names(version):
    return {
        "floppy": "veldrix-%s.img" % version,
        "dos_zip": "veldrix-%s-dos.zip" % version,
        "freedos_zip": "%s.zip" % PACKAGE_NAME.lower(),
        "dosbox_x": "veldrix-%s-dosbox-x.conf" % version,
        "sums": "SHA256SUMS",
    }


def lsm_text(version, date):
    """APPINFO\\VELDRIX.LSM: Begin3, the fields, End; CR LF line ends, plain ASCII."""
    lines = ["Begin3"]
    for field, value in LSM_FIELDS:
        value = value.replace("@VERSION@", version).replace("@DATE@", date.isoformat())
        lines.append("%-15s %s" % (field + ":", value))
    lines.append("End")
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def dosbox_x_conf(version, names):
    text = (DOSBOX_X_CONF.replace("@VERSION@", version).replace("@FLOPPY@", names["floppy"])
            .replace("@CONF@", names["dosbox_x"]))
    return text.encode("ascii")


def package_files(package):
    """The package's files as (CP437 name bytes, path), sorted by name."""
    raw = os.fsencode(package)
    return sorted((name, os.path.join(raw, name)) for name in os.listdir(raw))


def make_zip(target, tree, stamp):
    """Zips the folder `tree` (names as CP437 bytes) with Info-ZIP's zip, FreeDOS's way:
    -9 -r, -k for MS-DOS names and attributes, -X without extra fields; each entry carries
    `stamp`. Entries go in sorted order."""
    for folder, dirs, files in os.walk(tree):
        for name in dirs + files:
            os.utime(os.path.join(folder, name), (stamp, stamp))
    entries = []
    for folder, dirs, files in os.walk(os.fsencode(tree)):
        dirs.sort()
        relative = os.path.relpath(folder, os.fsencode(tree))
        for name in sorted(files):
            entries.append(name if relative == b"." else os.path.join(relative, name))
    if os.path.exists(target):
        os.remove(target)
    # The C locale keeps zip from adding a UTF-8 form of each name; DOS times in UTC.
    subprocess.run([b"zip", b"-q", b"-9", b"-k", b"-X", b"-D", os.fsencode(target)] + entries,
                   cwd=tree, check=True, env=dict(os.environ, LC_ALL="C", TZ="UTC"))


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 16), b""):
            digest.update(block)
    return digest.hexdigest()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dos-build", required=True, help="the DOS build (package/, floppy)")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    package = os.path.join(args.dos_build, "package")
    floppy = os.path.join(args.dos_build, "veldrix_144.img")
    for needed in (package, floppy):
        if not os.path.exists(needed):
            sys.exit("make_release: %s is missing (scripts/dos-test.sh builds it)" % needed)
    if os.path.getsize(floppy) != FLOPPY_BYTES:
        sys.exit("make_release: %s is not a 1.44 MB floppy image" % floppy)
    if shutil.which("zip") is None:
        sys.exit("make_release: zip is missing (scripts/setup.sh release)")

    version = read_version()
    date = release_date()
    stamp = datetime.datetime(date.year, date.month, date.day, 12, 0,
                              tzinfo=datetime.timezone.utc).timestamp()
    names = release_names(version)
    files = package_files(package)
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    out = lambda key: os.path.join(args.out, names[key])  # noqa: E731

    shutil.copyfile(floppy, out("floppy"))
    with tempfile.TemporaryDirectory() as work:
        dos_tree = os.path.join(work, "dos")
        os.makedirs(dos_tree)
        for name, path in files:
            shutil.copyfile(path, os.path.join(os.fsencode(dos_tree), name))
        make_zip(os.path.abspath(out("dos_zip")), dos_tree, stamp)

        freedos_tree = os.path.join(work, "freedos")
        for folder in (os.path.dirname(APPINFO_PATH), PROGRAMS_DIR, DOC_DIR):
            os.makedirs(os.path.join(freedos_tree, folder))
        write(os.path.join(freedos_tree, APPINFO_PATH), lsm_text(version, date))
        for name, path in files:
            shutil.copyfile(path, os.path.join(os.fsencode(freedos_tree),
                                               os.fsencode(PROGRAMS_DIR), name))
        shutil.copyfile(os.path.join(package, MANUAL),
                        os.path.join(freedos_tree, DOC_DIR, MANUAL))
        make_zip(os.path.abspath(out("freedos_zip")), freedos_tree, stamp)
    write(out("dosbox_x"), dosbox_x_conf(version, names))

    listed = [names[key] for key in ("floppy", "dos_zip", "freedos_zip", "dosbox_x")]
    write(out("sums"), "".join("%s  %s\n" % (sha256(os.path.join(args.out, name)), name)
                               for name in listed).encode("ascii"))
    print("make_release: VELDRIX %s (%s) in %s" % (version, date.isoformat(), args.out))
    for name in listed + [names["sums"]]:
        print("  %-32s %8d bytes" % (name, os.path.getsize(os.path.join(args.out, name))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
