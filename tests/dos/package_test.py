"""The DOS package as users get it (build/dos): the twelve files under their CP437 names, the
floppy image holding the same bytes under the same names, and program files that DOS loads with
their code in the segment of the PSP and their data in a segment after it. No DOSBox needed."""
import os
import struct

from machines.dosbox_session import ROOT

REAL_BUILD = os.path.join(ROOT, "build", "dos")
NAMES = ["VELDRIX.EXE", "KEYSET.EXE", "WANDEL.EXE", "MORVANE.EXE", "FILEWARD.EXE", "SETTLER.EXE",
         "\u2500\u2500\u2500Q7\u2500\u2500\u2500.COM", "\u2550\u2550\u2550Q7\u2550\u2550\u2550.COM",
         "LOCKON.COM", "LOCKOFF.COM", "\u25a0" * 8 + ".BAT", "VELDRIX.DOC"]


def floppy_files(image):
    """Name (bytes, 8.3 with a dot) -> contents, from the root directory of a FAT12 image."""
    sector, per_cluster, reserved, fats, root_entries = struct.unpack_from("<HBHBH", image, 11)
    per_fat = struct.unpack_from("<H", image, 22)[0]
    root = (reserved + fats * per_fat) * sector
    data = root + root_entries * 32
    fat = image[reserved * sector:(reserved + per_fat) * sector]

    def next_cluster(cluster):
        pair = struct.unpack_from("<H", fat, cluster * 3 // 2)[0]
        return pair >> 4 if cluster & 1 else pair & 0xFFF

    files = {}
    for at in range(root, data, 32):
        entry = image[at:at + 32]
        if entry[0] in (0, 0xE5) or entry[11] & 0x18:
            continue
        name = entry[:8].rstrip(b" ") + b"." + entry[8:11].rstrip(b" ")
        cluster = struct.unpack_from("<H", entry, 26)[0]
        size = struct.unpack_from("<I", entry, 28)[0]
        contents = b""
        while 2 <= cluster < 0xFF8 and len(contents) < size:
            start = data + (cluster - 2) * per_cluster * sector
            contents += image[start:start + per_cluster * sector]
            cluster = next_cluster(cluster)
        files[name] = contents[:size]
    return files


def test_package_and_floppy(work):
    package = os.path.join(REAL_BUILD, "package")
    expected = sorted(name.encode("cp437") for name in NAMES)
    assert sorted(os.listdir(os.fsencode(package))) == expected
    with open(os.path.join(REAL_BUILD, "veldrix_144.img"), "rb") as f:
        image = f.read()
    assert len(image) == 1474560
    on_floppy = floppy_files(image)
    assert sorted(on_floppy) == expected
    for name in expected:
        with open(os.path.join(os.fsencode(package), name), "rb") as f:
            data = f.read()
        assert on_floppy[name] == data, name
        if name.endswith(b".EXE"):
            # MZ without relocations: CS = PSP (FFF0h), IP = 100h, SS:SP the data segment and the
            # top of the start's stack (the first and third words after the image's first jump),
            # which the load module holds, the image after 32 bytes.
            magic, last, pages, relocations, header = struct.unpack_from("<2sHHHH", data)
            ss, sp, _, ip, cs = struct.unpack_from("<HHHHH", data, 14)
            assert magic == b"MZ" and relocations == 0 and header == 2, name
            assert (pages - 1) * 512 + (last or 512) == len(data), name
            assert (cs, ip) == (0xFFF0, 0x100), name
            data_paragraphs, stack_top, start_stack_top = struct.unpack_from("<HHH", data, 34)
            assert data[32] == 0xEB and (ss, sp) == (data_paragraphs - 0x10, start_stack_top), name
            assert data_paragraphs * 16 + start_stack_top <= 0x100 + len(data) - 32, name
            assert start_stack_top <= stack_top, name
            assert 0x100 + len(data) - 32 <= data_paragraphs * 16 + stack_top, name
            assert data_paragraphs * 16 <= 0xFFF0 and stack_top <= 0xFFF0, name
        elif name.endswith(b".COM"):
            data_paragraphs, stack_top = struct.unpack_from("<HH", data, 2)
            assert data[0] == 0xEB and len(data) <= 0xFF00 - 0x100, name
            assert 0x100 + len(data) <= data_paragraphs * 16 + stack_top, name
            assert data_paragraphs * 16 <= 0xFFF0 and stack_top <= 0xFFF0, name
