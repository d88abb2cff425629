// Terminal input bytes to DOS keys. A pure function: the backend feeds it the bytes it has read
// and decides the timing (how long a lone ESC waits for a following byte).
//
// Keys come out as BIOS key words: the scan code in the high byte, the character in the low one.
// Printable and Ctrl keys give their byte (Enter 13, Backspace 8, Esc 27) with the scan code of the
// key that types it on a US keyboard (0 for the CP437 characters it has no key for), as the BIOS
// gives them without a keyboard driver, whatever layout the terminal's own keyboard has; arrows,
// Home, End, PgUp, PgDn, Ins, Del, F1-F12, Shift+Tab and Alt+letters or digits give character 0
// and their scan code.
// Ctrl-\ stands for Ctrl-Break. Input in UTF-8 gives the CP437 character.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace pc {

struct KeyDecode {
    enum Kind : uint8_t {
        key,         // `word` is the key
        ctrl_break,  // the keyboard break
        ignored,     // bytes that are no key (unknown sequences, mouse reports, paste markers)
        need_more,   // the bytes so far may begin a longer sequence: read more, then ask again
    };
    Kind kind = need_more;
    uint8_t consumed = 0;  // bytes used from the front (at least 1 unless need_more)
    uint16_t word = 0;
};

// `at_end`: no further byte follows for now (the input ended, or a terminal stayed quiet), so the
// bytes given must be decided as they stand; then the answer is never need_more.
KeyDecode decode_key(const uint8_t* bytes, size_t count, bool at_end);

// Key words the PC gives for a few keys.
namespace key_word {
constexpr uint16_t enter = 0x1C0D;
constexpr uint16_t escape = 0x011B;
constexpr uint16_t backspace = 0x0E08;
constexpr uint16_t tab = 0x0F09;
constexpr uint16_t shift_tab = 0x0F00;
constexpr uint16_t up = 0x4800, down = 0x5000, left = 0x4B00, right = 0x4D00;
constexpr uint16_t home = 0x4700, end = 0x4F00, page_up = 0x4900, page_down = 0x5100;
constexpr uint16_t insert = 0x5200, del = 0x5300, centre = 0x4C00;
constexpr uint16_t f1 = 0x3B00, f10 = 0x4400, f11 = 0x8500, f12 = 0x8600;
constexpr uint16_t ctrl_break = 0x0000;  // what the BIOS stores after a keyboard break
}  // namespace key_word

}  // namespace pc
