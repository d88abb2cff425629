// Drawing the PC's screen on a terminal: UTF-8 CP437 glyphs (00h as a blank), the 16 colours and
// blink by ANSI SGR codes, sent by difference against what the terminal shows now.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/pc/machine/machine_image.h"

namespace pc {

struct ScreenState {
    const uint8_t* cells;           // 2000 character/attribute pairs
    int cursor_column, cursor_row;  // 0-based
    bool cursor_visible;
};

// Appends to `out` the escape sequences and glyphs that make the terminal show `screen`, given
// that it shows `shadow` now; then `shadow` describes `screen`. `truecolor` draws the exact VGA
// colours in 24-bit instead of the 16 ANSI colours.
void render_difference(const ScreenState& screen, TerminalShadow& shadow, bool truecolor,
                       std::string& out);

// The SGR sequence for a BIOS attribute (foreground bits 0-3, background 4-6, blink bit 7).
std::string attribute_sgr(uint8_t attr, bool truecolor);

}  // namespace pc
