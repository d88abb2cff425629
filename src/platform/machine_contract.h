// The facts of the PC that the machine interface (platform.h) stands on, written once for every
// backend, the backends' own checks and the tests: the vectors a program exchanges around a
// child, the bytes of the BIOS data area, the key codes and the colour palette.
#pragma once

#include <stdint.h>

// The vectors that the start-up layer records, that vectors_swap exchanges with those found at
// start around a command, and that end_program puts back: divide error, NMI, keyboard break,
// DOS, Ctrl-C, critical error, the floating-point emulator's 34h to 3Fh, and the FPU's 75h.
constexpr uint8_t SWAP_SET[] = {0x00, 0x02, 0x1B, 0x21, 0x23, 0x24, 0x34, 0x35, 0x36, 0x37,
                                0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x75};
constexpr int swap_set_size = sizeof SWAP_SET;

namespace vector_number {
constexpr uint8_t keyboard_break = 0x1B;  // the BIOS calls it at Ctrl-Break
constexpr uint8_t dos = 0x21;
constexpr uint8_t ctrl_c = 0x23;
constexpr uint8_t critical_error = 0x24;
}  // namespace vector_number

// Offsets in the BIOS data area (segment 0040h).
namespace bios_data {
constexpr uint16_t segment = 0x0040;
constexpr uint16_t keyboard_flags = 0x17;  // the shift flags, key_shift below
constexpr uint16_t keyboard_head = 0x1A;   // word: offset of the next key to take
constexpr uint16_t keyboard_tail = 0x1C;   // word: offset where the next key goes
constexpr uint16_t keyboard_first = 0x1E;  // the standard buffer: 16 words, 001Eh-003Dh
constexpr uint16_t keyboard_limit = 0x3E;  // one past the 16-word buffer
constexpr uint16_t video_mode = 0x49;
constexpr uint16_t video_columns = 0x4A;
constexpr uint16_t cursor_position = 0x50;  // column, then row, counted from 0 (page 0)
constexpr uint16_t cursor_column = 0x50;
constexpr uint16_t cursor_row = 0x51;
constexpr uint16_t cursor_end_line = 0x60;
constexpr uint16_t cursor_start_line = 0x61;
constexpr uint16_t break_flag = 0x71;       // bit 7 set by the BIOS at Ctrl-Break
constexpr uint16_t warm_start_flag = 0x72;  // word, 1234h asks for a warm start
constexpr uint16_t keyboard_buffer_start = 0x80;
constexpr uint16_t keyboard_buffer_end = 0x82;
constexpr uint16_t video_rows = 0x84;  // rows minus one
// The intra-applications communication area: 16 bytes that programs may use to leave a word for
// a later program of the same start of the machine.
constexpr uint16_t intra_application_area = 0xF0;
constexpr int intra_application_bytes = 16;
}  // namespace bios_data

// The keyboard buffer of a BIOS, a ring of words (character, then scan code) that the keyboard
// interrupt fills at the tail and INT 16h takes from at the head; a key taken stays in the ring
// until the ring comes round to its word again. An AT BIOS names the ring at keyboard_buffer_start
// and keyboard_buffer_end; an XT BIOS lacks those words, and the standard buffer holds.
struct KeyboardRing {
    uint16_t first;
    uint16_t limit;  // one past its last word
};
// The ring of a BIOS that names `named_first` and `named_limit`: those when they make a ring of
// at least two words inside the BIOS data area, else the standard buffer.
constexpr KeyboardRing keyboard_ring(uint16_t named_first, uint16_t named_limit) {
    const bool plausible = named_first < named_limit && named_limit <= 0x100 &&
                           (named_first & 1) == 0 && (named_limit & 1) == 0 &&
                           named_limit - named_first >= 4;
    return plausible ? KeyboardRing{named_first, named_limit}
                     : KeyboardRing{bios_data::keyboard_first, bios_data::keyboard_limit};
}

constexpr uint8_t break_pressed = 0x80;     // the bit of break_flag that Ctrl-Break sets
constexpr uint8_t break_clear_mask = 0x0E;  // break_flag AND this: the break taken, the rest kept
constexpr uint16_t warm_start_value = 0x1234;  // at warm_start_flag: no memory test
constexpr uint8_t cursor_hidden_start_line = 32;

// The bytes that end lines and files in DOS text: CR LF or a lone CR ends a line (the programs'
// readers take a lone LF too), Ctrl-Z ends the file.
constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t CTRL_Z = 0x1A;

// The attribute bits of a file's directory entry, as INT 21h AX=4300h gives them in CX.
namespace file_attribute {
constexpr uint8_t read_only = 0x01;  // DOS opens it for reading only and deletes it not
constexpr uint8_t hidden = 0x02;     // DIR does not list it
constexpr uint8_t system = 0x04;
constexpr uint8_t archive = 0x20;  // written since the last backup
}  // namespace file_attribute

// Key codes as read_key gives them.
namespace key {
constexpr uint8_t extended = 0;  // the lead of an extended key; its scan code follows
constexpr uint8_t ctrl_a = 1;
constexpr uint8_t ctrl_c = 3;  // also what Ctrl-Break gives
constexpr uint8_t ctrl_d = 4;
constexpr uint8_t ctrl_f = 6;
constexpr uint8_t backspace = 8;
constexpr uint8_t tab = 9;
constexpr uint8_t enter = 13;
constexpr uint8_t ctrl_s = 19;
constexpr uint8_t ctrl_z = 26;
constexpr uint8_t escape = 27;
constexpr uint8_t delete_left = 0x7F;  // what many terminals send for Backspace
}  // namespace key

// The bits of the BIOS's shift flags (0040h:0017h, also what INT 16h function 02h gives).
namespace key_shift {
constexpr uint8_t right_shift = 0x01;
constexpr uint8_t left_shift = 0x02;
constexpr uint8_t shift = right_shift | left_shift;
constexpr uint8_t ctrl = 0x04;
constexpr uint8_t alt = 0x08;  // either Alt key, the right one (AltGr) too
constexpr uint8_t caps_lock = 0x40;
}  // namespace key_shift

// One key as the BIOS's keyboard buffer holds it, with the shift flags at the moment it was read.
struct KeyPress {
    uint8_t character;
    uint8_t scan_code;
    uint8_t shift_flags;
};

// The colours of the standard PC palette: a foreground is 0 to 15, a background 0 to 7; an
// attribute byte holds the foreground in bits 0 to 3, the background in bits 4 to 6 and blink in
// bit 7.
namespace colour {
constexpr int black = 0;
constexpr int blue = 1;
constexpr int green = 2;
constexpr int cyan = 3;
constexpr int red = 4;
constexpr int magenta = 5;
constexpr int brown = 6;
constexpr int light_grey = 7;
constexpr int dark_grey = 8;
constexpr int light_blue = 9;
constexpr int light_green = 10;
constexpr int light_cyan = 11;
constexpr int light_red = 12;
constexpr int light_magenta = 13;
constexpr int yellow = 14;
constexpr int white = 15;
constexpr int blink = 16;            // added to a foreground for set_fore
constexpr uint8_t blink_bit = 0x80;  // in an attribute byte
}  // namespace colour
