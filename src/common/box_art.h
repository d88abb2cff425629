// Artwork written as readable UTF-8 rows in the source and turned into CP437 bytes at compile
// time. Only the blank, ASCII and the box and shade characters the pages draw are known; any other
// character becomes "?", which a test of the artwork would show at once.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"

namespace box_art {

struct Glyph {
    uint16_t code_point;
    uint8_t cp437;
};

constexpr Glyph GLYPHS[] = {
    {0x2500, 0xC4}, {0x2502, 0xB3}, {0x250C, 0xDA}, {0x2510, 0xBF}, {0x2514, 0xC0}, {0x2518, 0xD9},
    {0x251C, 0xC3}, {0x2524, 0xB4}, {0x252C, 0xC2}, {0x2534, 0xC1}, {0x253C, 0xC5}, {0x2550, 0xCD},
    {0x2551, 0xBA}, {0x2553, 0xD6}, {0x2556, 0xB7}, {0x2559, 0xD3}, {0x255C, 0xBD}, {0x255F, 0xC7},
    {0x2562, 0xB6}, {0x2565, 0xD2}, {0x2568, 0xD0}, {0x2592, 0xB1}, {0x25BA, 0x10}, {0x25A0, 0xFE},
};

constexpr uint8_t cp437_of(uint32_t code_point) {
    if (code_point < 0x80) return static_cast<uint8_t>(code_point);
    for (const Glyph& glyph : GLYPHS) {
        if (glyph.code_point == code_point) return glyph.cp437;
    }
    return '?';
}

// One row of artwork, at most ROW_CELLS cells: the longest row of the lock's artwork has 69, and
// every byte of a table of rows is memory that the lock needs free.
constexpr int ROW_CELLS = 72;
struct Row {
    char bytes[ROW_CELLS] = {};
    uint8_t size = 0;  // a byte: tables of rows take less memory

    constexpr TextSpan span() const { return TextSpan(bytes, size); }
    constexpr operator TextSpan() const { return span(); }
};

// The code point of the UTF-8 character (one to three bytes) at `utf8[at]`; `at` moves past it.
constexpr uint32_t next_code_point(const char* utf8, int& at) {
    const uint8_t lead = static_cast<uint8_t>(utf8[at]);
    if (lead >= 0xE0) {
        const uint32_t code_point = ((lead & 0x0Fu) << 12) |
                                    ((static_cast<uint8_t>(utf8[at + 1]) & 0x3Fu) << 6) |
                                    (static_cast<uint8_t>(utf8[at + 2]) & 0x3Fu);
        at += 3;
        return code_point;
    }
    if (lead >= 0xC0) {
        const uint32_t code_point =
            ((lead & 0x1Fu) << 6) | (static_cast<uint8_t>(utf8[at + 1]) & 0x3Fu);
        at += 2;
        return code_point;
    }
    at += 1;
    return lead;
}

// UTF-8 to CP437, at most ROW_CELLS cells: the form for tables of rows.
constexpr Row row(const char* utf8) {
    Row out;
    int at = 0;
    while (utf8[at] != 0 && out.size < ROW_CELLS)
        out.bytes[out.size++] = static_cast<char>(cp437_of(next_code_point(utf8, at)));
    return out;
}

// The cells a UTF-8 text takes on the screen.
constexpr int cells_of(const char* utf8) {
    int cells = 0;
    for (int at = 0; utf8[at] != 0; ++cells) next_code_point(utf8, at);
    return cells;
}

// A row that takes no more memory than its cells and the end byte: for texts that stand alone.
template <int Cells>
struct FittedRow {
    char bytes[Cells + 1] = {};

    constexpr TextSpan span() const { return TextSpan(bytes, Cells); }
    constexpr operator TextSpan() const { return span(); }
    constexpr operator const char*() const { return bytes; }
};

template <int Cells>
constexpr FittedRow<Cells> fitted_row(const char* utf8) {
    FittedRow<Cells> out;
    int at = 0;
    for (int cell = 0; cell < Cells; ++cell)
        out.bytes[cell] = static_cast<char>(cp437_of(next_code_point(utf8, at)));
    return out;
}

}  // namespace box_art

// One row of artwork as readable UTF-8, stored as its CP437 bytes and no more.
#define BOX_ART(utf8) (box_art::fitted_row<box_art::cells_of(utf8)>(utf8))
