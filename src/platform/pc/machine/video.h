// The colour text screen of the PC: 80 x 25 cells of character and attribute in the image's video
// memory, the cursor in the BIOS data area, and BIOS teletype output (wrapping after column 80,
// scrolling past row 25).
#pragma once

#include <stdint.h>

#include "platform/pc/machine/machine_image.h"

namespace pc {

struct CursorPosition {
    int column;  // 0 to 79
    int row;     // 0 to 24
};

CursorPosition cursor_position(Image& image);
void set_cursor_position(Image& image, int column, int row);  // clamped to the screen

void fill_cells(Image& image, int first_cell, int cell_count, uint8_t character, uint8_t attr);
// Moves every row up by one and blanks the last row in `fill_attr`.
void scroll_up(Image& image, uint8_t fill_attr);

// One glyph at the cursor; the cursor advances, wrapping after column 80 and scrolling past row 25
// (the new row blank in `attr`).
void teletype_glyph(Image& image, uint8_t character, uint8_t attr);
// One byte of DOS console output: CR, LF and BS move the cursor, TAB moves to the next multiple of
// 8 with blanks; every other byte is a glyph. (BEL is the caller's: it sounds the speaker.)
void teletype_byte(Image& image, uint8_t byte, uint8_t attr);

}  // namespace pc
