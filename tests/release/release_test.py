#!/usr/bin/env python3
"""Checks the release files in build/release (scripts/release.sh makes them) against the DOS
build they come from: the FreeDOS package's APPINFO\\VELDRIX.LSM field by field, the names and
bytes in both zip files as DOS reads them, the floppy, the DOSBox-X set-up, SHA256SUMS, and that
the same tree makes the same bytes again."""
import datetime
import hashlib
import os
import re
import subprocess
import sys
import tempfile
import unittest
import zipfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import make_release  # noqa: E402

DOS_BUILD = os.environ.get("VELDRIX_DOS_BUILD", os.path.join(ROOT, "build", "dos"))
RELEASE = os.environ.get("VELDRIX_RELEASE", os.path.join(ROOT, "build", "release"))
UTF8_NAME_FLAG = 0x800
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
    """{name bytes as stored: (ZipInfo, bytes)}; names without the UTF-8 flag are CP437."""
    with zipfile.ZipFile(path) as archive:
        entries = {}
        for info in archive.infolist():
            raw = (info.orig_filename.encode("utf-8") if info.flag_bits & UTF8_NAME_FLAG
                   else info.orig_filename.encode("cp437"))
            entries[raw] = (info, archive.read(info))
        return entries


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


class FreeDosPackageTest(unittest.TestCase):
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

    def test_names_as_dos_reads_them(self):
        for path, (info, _) in self.entries.items():
            with self.subTest(path=path):
                self.assertFalse(info.flag_bits & UTF8_NAME_FLAG)
                self.assertEqual(info.create_system, MS_DOS_HOST)
                self.assertEqual(info.extra, b"")

    def test_manual_title_carries_the_version(self):
        first = self.entries[b"DOC/VELDRIX/VELDRIX.DOC"][1].split(b"\r\n", 1)[0]
        self.assertIn(b"V " + version().encode(), first)


class DosZipTest(unittest.TestCase):
    def test_package_at_the_top_with_cp437_names(self):
        entries = zip_entries(release_path("dos_zip"))
        files = package()
        self.assertEqual(set(entries), set(files))
        # The cipher tools' names are stored as their CP437 bytes.
        for name in (b"\xfe" * 8 + b".BAT", b"\xc4\xc4\xc4Q7\xc4\xc4\xc4.COM",
                     b"\xcd\xcd\xcdQ7\xcd\xcd\xcd.COM"):
            self.assertIn(name, entries)
        for name, (info, data) in entries.items():
            with self.subTest(name=name):
                self.assertEqual(data, files[name])
                self.assertFalse(info.flag_bits & UTF8_NAME_FLAG)
                self.assertEqual(info.create_system, MS_DOS_HOST)


class FloppyAndSetupTest(unittest.TestCase):
    def test_floppy_is_the_dos_build(self):
        with open(release_path("floppy"), "rb") as f, \
                open(os.path.join(DOS_BUILD, "veldrix_144.img"), "rb") as g:
            self.assertEqual(f.read(), g.read())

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
            subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "make_release.py"),
                            "--dos-build", DOS_BUILD, "--out", again], check=True,
                           stdout=subprocess.DEVNULL)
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


if __name__ == "__main__":
    unittest.main(verbosity=1)
