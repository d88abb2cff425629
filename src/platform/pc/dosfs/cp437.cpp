// Code page 437 <-> UTF-8, and the upper-case letters of DOS names.
#include <stdint.h>

#include <string>
#include <string_view>

#include "platform/pc/dosfs/dosfs.h"

namespace dosfs {
namespace {

// The Unicode code point of every CP437 byte. 01h-1Fh and 7Fh are their glyphs; 00h stays 0.
constexpr uint32_t CP437_CODE_POINTS[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00h
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08h
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10h
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18h
    0x20,   0x21,   0x22,   0x23,   0x24,   0x25,   0x26,   0x27,    // 20h
    0x28,   0x29,   0x2A,   0x2B,   0x2C,   0x2D,   0x2E,   0x2F,    // 28h
    0x30,   0x31,   0x32,   0x33,   0x34,   0x35,   0x36,   0x37,    // 30h
    0x38,   0x39,   0x3A,   0x3B,   0x3C,   0x3D,   0x3E,   0x3F,    // 38h
    0x40,   0x41,   0x42,   0x43,   0x44,   0x45,   0x46,   0x47,    // 40h
    0x48,   0x49,   0x4A,   0x4B,   0x4C,   0x4D,   0x4E,   0x4F,    // 48h
    0x50,   0x51,   0x52,   0x53,   0x54,   0x55,   0x56,   0x57,    // 50h
    0x58,   0x59,   0x5A,   0x5B,   0x5C,   0x5D,   0x5E,   0x5F,    // 58h
    0x60,   0x61,   0x62,   0x63,   0x64,   0x65,   0x66,   0x67,    // 60h
    0x68,   0x69,   0x6A,   0x6B,   0x6C,   0x6D,   0x6E,   0x6F,    // 68h
    0x70,   0x71,   0x72,   0x73,   0x74,   0x75,   0x76,   0x77,    // 70h
    0x78,   0x79,   0x7A,   0x7B,   0x7C,   0x7D,   0x7E,   0x2302,  // 78h
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88h
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98h
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8h
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8h
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8h
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8h
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8h
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8h
};

// Decodes one UTF-8 sequence at `at`; false when it is malformed.
bool next_code_point(std::string_view utf8, size_t& at, uint32_t& code_point) {
    const uint8_t lead = static_cast<uint8_t>(utf8[at]);
    int extra = 0;
    uint32_t minimum = 0;
    if (lead < 0x80) {
        code_point = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        code_point = lead & 0x1F;
        extra = 1;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        code_point = lead & 0x0F;
        extra = 2;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        code_point = lead & 0x07;
        extra = 3;
        minimum = 0x10000;
    } else {
        return false;
    }
    if (at + extra >= utf8.size()) return false;
    for (int i = 1; i <= extra; ++i) {
        const uint8_t next = static_cast<uint8_t>(utf8[at + i]);
        if ((next & 0xC0) != 0x80) return false;
        code_point = (code_point << 6) | (next & 0x3F);
    }
    if (code_point < minimum) return false;
    at += 1 + extra;
    return true;
}

}  // namespace

void append_utf8(std::string& out, uint32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

uint32_t cp437_code_point(uint8_t byte) {
    return CP437_CODE_POINTS[byte];
}

std::string cp437_to_utf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (char byte : cp437) append_utf8(out, CP437_CODE_POINTS[static_cast<uint8_t>(byte)]);
    return out;
}

bool utf8_to_cp437(std::string_view utf8, std::string& cp437) {
    cp437.clear();
    size_t at = 0;
    while (at < utf8.size()) {
        uint32_t code_point = 0;
        if (!next_code_point(utf8, at, code_point)) return false;
        if (code_point < 0x80) {  // plain ASCII, control codes included
            cp437 += static_cast<char>(code_point);
            continue;
        }
        int found = -1;
        for (int byte = 1; byte < 256 && found < 0; ++byte) {
            if (CP437_CODE_POINTS[byte] == code_point) found = byte;
        }
        if (found < 0) return false;
        cp437 += static_cast<char>(found);
    }
    return true;
}

uint8_t upper_case(uint8_t byte) {
    if (byte >= 'a' && byte <= 'z') return static_cast<uint8_t>(byte - 'a' + 'A');
    switch (byte) {  // the small letters of code page 437 that have a capital form in it
        case 0x81:
            return 0x9A;  // u umlaut
        case 0x82:
            return 0x90;  // e acute
        case 0x84:
            return 0x8E;  // a umlaut
        case 0x86:
            return 0x8F;  // a ring
        case 0x87:
            return 0x80;  // c cedilla
        case 0x91:
            return 0x92;  // ae
        case 0x94:
            return 0x99;  // o umlaut
        case 0xA4:
            return 0xA5;  // n tilde
        default:
            return byte;
    }
}

std::string upper_case(std::string_view cp437) {
    std::string out(cp437);
    for (char& byte : out) byte = static_cast<char>(upper_case(static_cast<uint8_t>(byte)));
    return out;
}

}  // namespace dosfs
