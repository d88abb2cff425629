#!/usr/bin/env python3
"""Turns the manual's UTF-8 source with LF line ends into the CP437 text with CR LF of the package.

Refuses a character that CP437 cannot hold, a tab or a CR in the source, and a line wider than
the screen (80 columns), so that TYPE and the printer show every line as written.
"""
import sys

MAX_COLUMNS = 80


def convert(source: str) -> bytes:
    if source.endswith("\n"):
        source = source[:-1]
    out = bytearray()
    for number, line in enumerate(source.split("\n"), 1):
        if "\t" in line or "\r" in line:
            raise ValueError(f"line {number}: tab or CR in the source")
        if len(line) > MAX_COLUMNS:
            raise ValueError(f"line {number}: {len(line)} columns, at most {MAX_COLUMNS}")
        try:
            out += line.encode("cp437")
        except UnicodeEncodeError as error:
            raise ValueError(f"line {number}: {error.reason} ({line[error.start]!r})") from None
        out += b"\r\n"
    return bytes(out)


def main() -> int:
    if len(sys.argv) != 3:
        print("usage: to_cp437.py SOURCE.txt TARGET", file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as source:
        text = source.read()
    try:
        data = convert(text)
    except ValueError as error:
        print(f"{sys.argv[1]}: {error}", file=sys.stderr)
        return 1
    with open(sys.argv[2], "wb") as target:
        target.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
