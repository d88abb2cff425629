// Program-wide state of the DOS backend.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"

namespace dos {

struct BackendState {
    uint8_t text_attr = 0x07;    // colours of the next text and of clearing
    int pending_scan_code = -1;  // the scan code of an extended key, given at the next read_key
    bool vectors_saved = false;
};

extern BackendState g_backend;

// DOS paths for INT 21h calls: `text` as an ASCIIZ string in `into`; false when it does not fit
// or holds a zero byte. Two buffers, for the calls that take two names.
constexpr int PATH_BYTES = 128;
bool as_asciiz(TextSpan text, char (&into)[PATH_BYTES]);
extern char path_a[PATH_BYTES];
extern char path_b[PATH_BYTES];

// Ends the program as DOS does after a noted Ctrl-Break or Ctrl-C: ^C, a line end, exit code 255.
void check_break();

// Puts the timer chip in the mode that wait_ms measures with.
void restart_timer();
// The timer's time in clocks (1 193 182 a second), 32 bits wide: the low word of the BIOS's tick
// count (one tick per 65 536 clocks, counted when the timer's count starts again) above the
// clocks of the running tick. It wraps once an hour, so differences of up to half an hour hold.
uint32_t timer_clocks();

// Writes one glyph at the cursor with the text colours; wraps after column 80, scrolls past 25.
void teletype_glyph(uint8_t character);
// CR, LF and BS move the cursor; anything else is a glyph.
void teletype_byte(uint8_t byte);

}  // namespace dos
