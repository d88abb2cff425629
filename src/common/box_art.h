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

// One row of artwork, at most 80 cells.
struct Row {
    char bytes[81] = {};
    int size = 0;

    constexpr TextSpan span() const { return TextSpan(bytes, size); }
    constexpr operator TextSpan() const { return span(); }
};

// UTF-8 (one to three bytes a character) to CP437.
constexpr Row row(const char* utf8) {
    Row out;
    int i = 0;
    while (utf8[i] != 0 && out.size < 80) {
        uint8_t lead = static_cast<uint8_t>(utf8[i]);
        uint32_t code_point = lead;
        if (lead >= 0xE0) {
            code_point = ((lead & 0x0Fu) << 12) |
                         ((static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu) << 6) |
                         (static_cast<uint8_t>(utf8[i + 2]) & 0x3Fu);
            i += 3;
        } else if (lead >= 0xC0) {
            code_point = ((lead & 0x1Fu) << 6) | (static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu);
            i += 2;
        } else {
            i += 1;
        }
        out.bytes[out.size++] = static_cast<char>(cp437_of(code_point));
    }
    return out;
}

}  // namespace box_art
