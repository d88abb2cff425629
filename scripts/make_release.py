#!/usr/bin/env python3
"""Makes the release files of VELDRIX from the DOS build and the version in VERSION:

  veldrix-<version>.img               the 1.44 MB package floppy, made as the DOS build makes
                                      build/dos/veldrix_144.img
  veldrix-<version>-dos.zip           the package as DOS sees it, CP437 names at the top
  veldrix.zip                         the FreeDOS package: APPINFO\\VELDRIX.LSM, the programs in
                                      APPS\\VELDRIX\\, the manual in DOC\\VELDRIX\\
  veldrix-<version>-dosbox-x.conf     a DOSBox-X set-up that mounts the floppy beside it as A:
  SHA256SUMS                          the SHA-256 of each of them

  make_release.py --dos-build build/dos --out build/release

The zip files are made by Info-ZIP's zip with -k: each name is stored as its CP437 bytes, marked
as made under MS-DOS and without the UTF-8 flag, which is what DOS unzippers and FreeDOS's package
tools read. Each name outside ASCII (the cipher tools' line characters) also goes into an Info-ZIP
Unicode Path extra field in UTF-8, which Info-ZIP's unzip on Linux and other UTF-8 systems takes
instead, so that they write the files under the same names; DOS unzippers pass the field over.
Every file, the floppy's too, carries the release date (the date of the last commit), so the
same commit gives the same bytes."""
import argparse
import datetime
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "src", "platform", "dos", "build_tools"))
import make_package  # noqa: E402  the floppy and the time its files carry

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
    ("Copying-policy", "MIT License (its text: VELDRIX.DOC, section 15)"),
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
    return datetime.datetime.fromtimestamp(make_package.package_stamp(),
                                           datetime.timezone.utc).date()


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
    -9 -r, -k for MS-DOS names and attributes, -X without zip's own extra fields; each entry
    carries `stamp`. Entries go in sorted order. Then each name outside ASCII gets its UTF-8
    form beside it."""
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
    add_unicode_paths(target)


# Info-ZIP's Unicode Path extra field: its header ID, then version 1, the CRC-32 of the name as
# the entry's header stores it (so that an unzipper can tell whether the two still agree), and the
# name in UTF-8.
UNICODE_PATH_ID = 0x7075
UNICODE_PATH_VERSION = 1
LOCAL_HEADER = struct.Struct("<IHHHHHIIIHH")      # up to the name's and the extra's lengths
CENTRAL_HEADER = struct.Struct("<IHHHHHHIIIHHHHHII")
END_RECORD = struct.Struct("<IHHHHIIH")
LOCAL_SIGNATURE, CENTRAL_SIGNATURE, END_SIGNATURE = 0x04034B50, 0x02014B50, 0x06054B50
DATA_DESCRIPTOR_FLAG = 0x8


def unicode_path_field(name):
    """The extra field that gives the CP437 name `name` (bytes) in UTF-8; empty for ASCII."""
    if all(byte < 0x80 for byte in name):
        return b""
    body = struct.pack("<BI", UNICODE_PATH_VERSION, zlib.crc32(name)) + \
        name.decode("cp437").encode("utf-8")
    return struct.pack("<HH", UNICODE_PATH_ID, len(body)) + body


def add_unicode_paths(path):
    """Rewrites the zip file `path` with a Unicode Path extra field in the local and the central
    header of each entry whose name is not ASCII; everything else is kept byte for byte."""
    with open(path, "rb") as f:
        data = f.read()
    end_at = data.rindex(struct.pack("<I", END_SIGNATURE))
    end = list(END_RECORD.unpack_from(data, end_at))
    count, central_at = end[4], end[6]
    out, central = bytearray(), bytearray()
    at = central_at
    for _ in range(count):
        fields = list(CENTRAL_HEADER.unpack_from(data, at))
        assert fields[0] == CENTRAL_SIGNATURE and not fields[3] & DATA_DESCRIPTOR_FLAG
        name_size, extra_size, comment_size, local_at = fields[10], fields[11], fields[12], fields[16]
        tail_at = at + CENTRAL_HEADER.size
        name = data[tail_at:tail_at + name_size]
        extra = data[tail_at + name_size:tail_at + name_size + extra_size]
        comment = data[tail_at + name_size + extra_size:
                       tail_at + name_size + extra_size + comment_size]
        at = tail_at + name_size + extra_size + comment_size
        field = unicode_path_field(name)

        local = list(LOCAL_HEADER.unpack_from(data, local_at))
        assert local[0] == LOCAL_SIGNATURE and local[9] == name_size
        body_at = local_at + LOCAL_HEADER.size + name_size
        local_extra = data[body_at:body_at + local[10]]
        body_at += local[10]
        local[10] += len(field)
        fields[11] += len(field)
        fields[16] = len(out)
        out += LOCAL_HEADER.pack(*local) + name + local_extra + field
        out += data[body_at:body_at + fields[8]]  # the compressed bytes
        central += CENTRAL_HEADER.pack(*fields) + name + extra + field + comment
    end[5], end[6] = len(central), len(out)
    out += central + END_RECORD.pack(*end) + data[end_at + END_RECORD.size:]
    with open(path, "wb") as f:
        f.write(out)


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
    if not os.path.exists(package):
        sys.exit("make_release: %s is missing (scripts/dos-test.sh builds it)" % package)
    if shutil.which("zip") is None:
        sys.exit("make_release: zip is missing (scripts/setup.sh release)")

    version = read_version()
    stamp = make_package.package_stamp()
    date = release_date()
    names = release_names(version)
    files = package_files(package)
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    out = lambda key: os.path.join(args.out, names[key])  # noqa: E731

    # The floppy is made again here rather than copied, so that it carries this commit's date
    # even when the DOS build's own floppy is older than the last commit.
    make_package.write_floppy(package, sorted(name.decode("cp437") for name, _ in files),
                              out("floppy"), stamp)
    if os.path.getsize(out("floppy")) != FLOPPY_BYTES:
        sys.exit("make_release: %s is not a 1.44 MB floppy image" % out("floppy"))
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
