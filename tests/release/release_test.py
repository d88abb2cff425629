"""Checks the release files in build/release (scripts/release.sh makes them) against the DOS
build they come from: the FreeDOS package's APPINFO\\VELDRIX.LSM field by field, the names and
bytes in both zip files as DOS reads them and as Info-ZIP's unzip writes them on Linux, the
floppy's files, label and times, the DOSBox-X set-up, SHA256SUMS, and that the same commit makes
the same bytes again."""
import datetime
import hashlib
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile
import zlib

from scripts import make_release
from src.platform.dos.build_tools import make_package

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

DOS_BUILD = os.environ.get("VELDRIX_DOS_BUILD", os.path.join(ROOT, "build", "dos"))
RELEASE = os.environ.get("VELDRIX_RELEASE", os.path.join(ROOT, "build", "release"))
UTF8_NAME_FLAG = 0x800
UNICODE_PATH_ID = 0x7075  # Info-ZIP's Unicode Path extra field
MS_DOS_HOST = 0
# The fields FreeDOS's package tools read, in the order of FreeDOS's own LSM files; Summary is
# the one more field that FreeDOS's package list editor shows.
LSM_ORDER = ["Title", "Version", "Entered-date", "Description", "Summary", "Keywords", "Author",
             "Maintained-by", "Primary-site", "Original-site", "Platforms", "Copying-policy"]
DOS_CHAR = rb"[^ .\\/:*?\"<>|+,;=\[\]\x00-\x1f]"
DOS_NAME = re.compile(rb"^" + DOS_CHAR + rb"{1,8}(\." + DOS_CHAR + rb"{1,3})?$")  # an 8.3 name


def version():
    with open(os.path.join(ROOT, "VERSION")) as f:
        return f.read().strip()


def names():
    return make_release.release_names(version())


def release_path(key):
    return os.path.join(RELEASE, names()[key])


def package():
    """The DOS build's package: {CP437 name bytes: bytes}."""
    folder = os.fsencode(os.path.join(DOS_BUILD, "package"))
    result = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            result[name] = f.read()
    return result


def zip_entries(path):
    """{name bytes as the entry's local header stores them: (ZipInfo, bytes, the local
    header's extra field)}."""
    with open(path, "rb") as f:
        whole = f.read()
    with zipfile.ZipFile(path) as archive:
        entries = {}
        for info in archive.infolist():
            at = info.header_offset
            name_size, extra_size = struct.unpack_from("<HH", whole, at + 26)
            raw = whole[at + 30:at + 30 + name_size]
            local_extra = whole[at + 30 + name_size:at + 30 + name_size + extra_size]
            entries[raw] = (info, archive.read(info), local_extra)
        return entries


def extra_fields(extra):
    """{header ID: body} of an extra field block."""
    fields = {}
    while extra:
        field_id, size = struct.unpack_from("<HH", extra)
        fields[field_id] = extra[4:4 + size]
        extra = extra[4 + size:]
    return fields


class ZipNamesCheck:
    """What every entry of both zip files holds: its CP437 name in its headers, made under
    MS-DOS, without the UTF-8 flag; and, for a name outside ASCII, nothing but Info-ZIP's
    Unicode Path field in both headers: version 1, the CRC-32 of the stored name, the name in
    UTF-8."""

    def check_names(self, entries):
        for raw, (info, _, local_extra) in entries.items():
            with self.subTest(name=raw):
                self.assertFalse(info.flag_bits & UTF8_NAME_FLAG)
                self.assertEqual(info.create_system, MS_DOS_HOST)
                if all(byte < 0x80 for byte in raw):
                    self.assertEqual(info.extra, b"")
                    self.assertEqual(local_extra, b"")
                    continue
                expected = struct.pack("<BI", 1, zlib.crc32(raw)) + \
                    raw.decode("cp437").encode("utf-8")
                for extra in (info.extra, local_extra):
                    self.assertEqual(extra_fields(extra), {UNICODE_PATH_ID: expected})

    def check_unzipped_on_linux(self, path, expected):
        """Debian's unzip, in a UTF-8 locale, writes exactly the files `expected` ({CP437 path
        bytes: bytes}) under their names in UTF-8, each with its bytes."""
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run(["unzip", "-q", path, "-d", folder], check=True,
                           env=dict(os.environ, LC_ALL="C.UTF-8"))
            written = {}
            for top, _, files in os.walk(folder):
                for name in files:
                    full = os.path.join(top, name)
                    with open(full, "rb") as f:
                        written[os.path.relpath(full, folder)] = f.read()
        wanted = {raw.decode("cp437"): data for raw, data in expected.items()}
        self.assertEqual(sorted(written), sorted(wanted))
        for name, data in wanted.items():
            self.assertEqual(written[name], data, name)


def lsm_fields(data):
    """The LSM's lines, checked for their frame (Begin3 ... End, CR LF, ASCII), as (field,
    value) pairs in their order."""
    text = data.decode("ascii")
    assert text.endswith("\r\n") and "\n" not in text.replace("\r\n", ""), "CR LF line ends"
    lines = text[:-2].split("\r\n")
    assert lines[0] == "Begin3" and lines[-1] == "End", lines
    pairs = []
    for line in lines[1:-1]:
        field, sep, value = line.partition(":")
        assert sep and field == field.strip() and value.strip(), "not a field: %r" % line
        pairs.append((field, value.strip()))
    return pairs


class FreeDosPackageTest(unittest.TestCase, ZipNamesCheck):
    def setUp(self):
        self.entries = zip_entries(release_path("freedos_zip"))
        self.fields = lsm_fields(self.entries[b"APPINFO/VELDRIX.LSM"][1])
        self.values = dict(self.fields)

    def test_lsm_has_each_field_once_in_order(self):
        self.assertEqual([field for field, _ in self.fields], LSM_ORDER)

    def test_lsm_field_values(self):
        entered = datetime.date.fromisoformat(self.values["Entered-date"])
        self.assertLessEqual(entered, datetime.date.today() + datetime.timedelta(days=1))
        cases = [
            ("Title", lambda v: v == "VELDRIX"),
            ("Version", lambda v: v == version()),
            ("Entered-date", lambda v: re.fullmatch(r"\d{4}-\d{2}-\d{2}", v)),
            # One line of a package list.
            ("Description", lambda v: len(v) <= 70),
            ("Keywords", lambda v: all(word.strip() for word in v.split(","))),
            ("Platforms", lambda v: "DOS" in v and "386" in v),
            ("Copying-policy", lambda v: v.startswith("MIT License")),
        ]
        for field, check in cases:
            with self.subTest(field=field):
                self.assertTrue(check(self.values[field]), "%s: %r" % (field, self.values[field]))

    def test_layout(self):
        files = package()
        expected = {b"APPINFO/VELDRIX.LSM", b"DOC/VELDRIX/VELDRIX.DOC"}
        expected |= {b"APPS/VELDRIX/" + name for name in files}
        self.assertEqual(set(self.entries), expected)
        for name, data in files.items():
            self.assertEqual(self.entries[b"APPS/VELDRIX/" + name][1], data, name)
        self.assertEqual(self.entries[b"DOC/VELDRIX/VELDRIX.DOC"][1], files[b"VELDRIX.DOC"])
        for path in self.entries:
            for part in path.split(b"/"):
                self.assertRegex(part, DOS_NAME, path)

    def test_lsm_holds_no_placeholder(self):
        for field, value in self.fields:
            with self.subTest(field=field):
                for word in ("not yet", "ask ", "tbd", "todo", "@"):
                    self.assertNotIn(word, value.lower())

    def test_names_as_dos_and_linux_read_them(self):
        self.check_names(self.entries)
        self.check_unzipped_on_linux(release_path("freedos_zip"),
                                     {path: data for path, (_, data, _) in self.entries.items()})

    def test_manual_title_carries_the_version(self):
        first = self.entries[b"DOC/VELDRIX/VELDRIX.DOC"][1].split(b"\r\n", 1)[0]
        self.assertIn(b"V " + version().encode(), first)


class DosZipTest(unittest.TestCase, ZipNamesCheck):
    def test_package_at_the_top_with_cp437_names(self):
        entries = zip_entries(release_path("dos_zip"))
        files = package()
        self.assertEqual(set(entries), set(files))
        # The cipher tools' names are stored as their CP437 bytes.
        for name in (b"\xfe" * 8 + b".BAT", b"\xc4\xc4\xc4Q7\xc4\xc4\xc4.COM",
                     b"\xcd\xcd\xcdQ7\xcd\xcd\xcd.COM"):
            self.assertIn(name, entries)
        for name, (_, data, _) in entries.items():
            self.assertEqual(data, files[name], name)
        self.check_names(entries)

    def test_linux_unzip_writes_all_twelve_files(self):
        files = package()
        self.assertEqual(len(files), 12)
        self.check_unzipped_on_linux(release_path("dos_zip"), files)


class FloppyAndSetupTest(unittest.TestCase):
    def test_floppy_holds_the_package_dated_by_the_commit(self):
        with open(release_path("floppy"), "rb") as f:
            image = f.read()
        self.assertEqual(len(image), 1474560)
        stamp = make_package.package_stamp()
        self.assertEqual(struct.unpack_from("<I", image, 39)[0], make_package.volume_serial(stamp))
        self.assertEqual(image[43:54], b"VELDRIX    ")
        # Every entry of the root directory, the volume label's too, carries the stamp (FAT
        # times in UTC, to two seconds).
        moment = datetime.datetime.fromtimestamp(stamp, datetime.timezone.utc)
        dos_date = (moment.year - 1980) << 9 | moment.month << 5 | moment.day
        dos_time = moment.hour << 11 | moment.minute << 5 | moment.second // 2
        sector, reserved, fats, root_entries, fat_sectors = (
            struct.unpack_from("<H", image, 11)[0], struct.unpack_from("<H", image, 14)[0],
            image[16], struct.unpack_from("<H", image, 17)[0],
            struct.unpack_from("<H", image, 22)[0])
        root = (reserved + fats * fat_sectors) * sector
        dated = 0
        for at in range(root, root + root_entries * 32, 32):
            if image[at] in (0, 0xE5):
                continue
            times = struct.unpack_from("<HHHHH", image, at + 14)  # made, made, read, -, -
            written = struct.unpack_from("<HH", image, at + 22)
            self.assertEqual((times[0], times[1], times[2]), (dos_time, dos_date, dos_date),
                             image[at:at + 11])
            self.assertEqual(written, (dos_time, dos_date), image[at:at + 11])
            dated += 1
        self.assertEqual(dated, 1 + len(package()))
        # The files, read back with mtools in code page 437.
        with tempfile.TemporaryDirectory() as folder:
            config = os.path.join(folder, "mtoolsrc")
            with open(config, "w") as f:
                f.write('drive a: file="%s"\nDEFAULT_CODEPAGE=437\nmtools_skip_check=1\n'
                        % release_path("floppy"))
            out = os.path.join(folder, "files")
            os.makedirs(out)
            subprocess.run(["mcopy", "-n", "a:*", out], check=True,
                           env=dict(os.environ, MTOOLSRC=config, LC_ALL="C.UTF-8"))
            found = {}
            for name in os.listdir(out):
                with open(os.path.join(out, name), "rb") as f:
                    found[name.encode("cp437")] = f.read()
        self.assertEqual(found, package())

    def test_dosbox_x_setup_mounts_the_floppy_beside_it(self):
        with open(release_path("dosbox_x"), encoding="ascii") as f:
            conf = f.read()
        autoexec = conf.split("[autoexec]\n", 1)[1].splitlines()
        mounts = [line.split() for line in autoexec if line.upper().startswith("IMGMOUNT A ")]
        self.assertEqual(len(mounts), 1, autoexec)
        self.assertEqual(mounts[0][2], names()["floppy"])
        self.assertTrue(os.path.isfile(os.path.join(RELEASE, mounts[0][2])))
        self.assertIn("MOUNT C VELDRIXC >NUL", autoexec)
        self.assertIn("IF EXIST C:\\AUTOEXEC.BAT CALL C:\\AUTOEXEC.BAT", autoexec)


class ChecksumsTest(unittest.TestCase):
    def test_sums_cover_every_other_file(self):
        with open(release_path("sums"), encoding="ascii") as f:
            rows = [line.split("  ") for line in f.read().splitlines()]
        listed = {name: digest for digest, name in rows}
        self.assertEqual(len(listed), len(rows))
        self.assertEqual(set(listed), set(os.listdir(RELEASE)) - {names()["sums"]})
        for name, digest in listed.items():
            with open(os.path.join(RELEASE, name), "rb") as f:
                self.assertEqual(hashlib.sha256(f.read()).hexdigest(), digest, name)
        subprocess.run(["sha256sum", "--quiet", "-c", names()["sums"]], cwd=RELEASE,
                       check=True)

    def test_same_tree_same_bytes(self):
        with tempfile.TemporaryDirectory() as again:
            subprocess.run([sys.executable, "-m", "scripts.make_release", "--dos-build", DOS_BUILD,
                            "--out", again], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
            for name in os.listdir(RELEASE):
                with open(os.path.join(RELEASE, name), "rb") as f, \
                        open(os.path.join(again, name), "rb") as g:
                    self.assertEqual(f.read(), g.read(), name)


class VersionFileTest(unittest.TestCase):
    def test_version_forms(self):
        cases = [("2.0", True), ("2.0.1\n", True), ("10.12", True), ("", False), ("2", False),
                 ("v2.0", False), ("2.0-beta", False), ("2.0 2.1", False), ("2..0", False)]
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "VERSION")
            for text, accepted in cases:
                with self.subTest(text=text):
                    with open(path, "w") as f:
                        f.write(text)
                    if accepted:
                        self.assertEqual(make_release.read_version(path), text.strip())
                    else:
                        with self.assertRaises(SystemExit):
                            make_release.read_version(path)
