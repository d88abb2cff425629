#!/usr/bin/env python3
"""Draws the simulated PC's text screen as a PNG, as a VGA card shows it in mode 3: 80 x 25
cells of 9 x 16 pixels (720 x 400), the 16 colours of the VGA palette, the glyphs of a VGA font
of Debian's console-setup-linux (Uni2-VGA16, 8 x 16, with its Unicode table; the few block
characters it lacks are drawn here), the ninth column of each cell blank except for the line
characters C0h to DFh, which repeat their eighth, as the card does. Blinking cells are drawn in
their visible phase.

  build/veldrix-pc --machine DIR screen --attrs | screen_png.py OUT.png [--font PSF.GZ]

The input is what `screen --attrs` prints: 25 rows of 80 characters (UTF-8), then 25 rows of
80 two-digit hexadecimal attributes."""
import argparse
import gzip
import struct
import sys
import zlib

COLUMNS, ROWS = 80, 25
CELL_WIDTH, CELL_HEIGHT = 9, 16
FONT = "/usr/share/consolefonts/Uni2-VGA16.psf.gz"
# The VGA palette of the 16 text colours.
PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]
# The characters whose ninth column repeats the eighth: CP437's C0h to DFh.
LINE_CHARACTERS = set(bytes(range(0xC0, 0xE0)).decode("cp437"))


def drawn_block(character):
    """The 8 x 16 rows of the block characters a console font may lack."""
    rows = {
        "█": [0xFF] * 16,
        "▀": [0xFF] * 8 + [0x00] * 8,
        "▄": [0x00] * 8 + [0xFF] * 8,
        "▌": [0xF0] * 16,
        "▐": [0x0F] * 16,
        "░": [0x22, 0x88] * 8,
        "▒": [0x55, 0xAA] * 8,
        "▓": [0xDD, 0x77] * 8,
    }
    return bytes(rows[character]) if character in rows else None


def load_psf(path):
    """A PSF 1 or 2 font of 8 x 16 glyphs: {character: 16 bytes}, from its Unicode table."""
    data = gzip.open(path).read()
    glyphs, table = [], {}
    if data[:2] == b"\x36\x04":  # PSF 1
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
        at, index = 4 + count * height, 0
        while mode & 2 and at < len(data) and index < count:
            (code,) = struct.unpack("<H", data[at:at + 2])
            at += 2
            if code == 0xFFFF:
                index += 1
            elif code != 0xFFFE:
                table.setdefault(chr(code), index)
    else:  # PSF 2
        _, _, header, flags, count, size, height, width = struct.unpack("<8I", data[:32])
        if width != 8:
            sys.exit("screen_png: %s is not 8 pixels wide" % path)
        glyphs = [data[header + i * size:header + (i + 1) * size] for i in range(count)]
        at, index = header + count * size, 0
        while flags & 1 and at < len(data) and index < count:
            byte = data[at]
            if byte == 0xFF:
                index, at = index + 1, at + 1
                continue
            if byte == 0xFE:
                at += 1
                continue
            length = 1 if byte < 0x80 else 2 if byte < 0xE0 else 3 if byte < 0xF0 else 4
            table.setdefault(data[at:at + length].decode("utf-8"), index)
            at += length
    if height != CELL_HEIGHT:
        sys.exit("screen_png: %s is not %d pixels high" % (path, CELL_HEIGHT))
    return {character: glyphs[index] for character, index in table.items()}


def read_screen(lines):
    if len(lines) < 2 * ROWS:
        sys.exit("screen_png: the screen has %d rows, not %d and their attributes" %
                 (len(lines), ROWS))
    text = [line.ljust(COLUMNS)[:COLUMNS] for line in lines[:ROWS]]
    attributes = [[int(line[2 * i:2 * i + 2], 16) for i in range(COLUMNS)]
                  for line in lines[ROWS:2 * ROWS]]
    return text, attributes


def render(text, attributes, font):
    width, height = COLUMNS * CELL_WIDTH, ROWS * CELL_HEIGHT
    pixels = bytearray(width * height * 3)
    for row in range(ROWS):
        for column in range(COLUMNS):
            character = text[row][column]
            attribute = attributes[row][column]
            fore, back = PALETTE[attribute & 0x0F], PALETTE[(attribute >> 4) & 0x07]
            glyph = font.get(character) or drawn_block(character) or font.get("?")
            for y in range(CELL_HEIGHT):
                bits = glyph[y] << 1
                if character in LINE_CHARACTERS:
                    bits |= glyph[y] & 1
                at = ((row * CELL_HEIGHT + y) * width + column * CELL_WIDTH) * 3
                for x in range(CELL_WIDTH):
                    pixels[at + 3 * x:at + 3 * x + 3] = bytes(
                        fore if bits & (0x100 >> x) else back)
    return width, height, bytes(pixels)


def png(width, height, pixels):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    rows = b"".join(b"\x00" + pixels[y * width * 3:(y + 1) * width * 3] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--font", default=FONT)
    args = parser.parse_args()
    text, attributes = read_screen(sys.stdin.read().split("\n"))
    with open(args.out, "wb") as f:
        f.write(png(*render(text, attributes, load_psf(args.font))))


if __name__ == "__main__":
    main()
