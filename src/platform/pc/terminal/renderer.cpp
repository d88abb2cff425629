#include "platform/pc/terminal/renderer.h"

#include <cstdio>

namespace pc {

namespace {
constexpr int columns = 80;
constexpr int rows = 25;

// The VGA text palette, as red, green, blue.
constexpr uint8_t VGA_PALETTE[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// BIOS colours count blue as bit 0 and red as bit 2; ANSI colours the other way round.
int ansi_index(int bios_colour) {
    return (bios_colour & 0x0A) | ((bios_colour & 1) << 2) | ((bios_colour & 4) >> 2);
}

void move_to(std::string& out, int column, int row) {
    char sequence[32];  // room for any two ints
    std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row + 1, column + 1);
    out += sequence;
}
}  // namespace

std::string attribute_sgr(uint8_t attr, bool truecolor) {
    int fore = attr & 0x0F;
    int back = (attr >> 4) & 0x07;
    char sequence[64];
    if (truecolor) {
        std::snprintf(sequence, sizeof sequence, "\x1b[0;38;2;%d;%d;%d;48;2;%d;%d;%d%sm",
                      VGA_PALETTE[fore][0], VGA_PALETTE[fore][1], VGA_PALETTE[fore][2],
                      VGA_PALETTE[back][0], VGA_PALETTE[back][1], VGA_PALETTE[back][2],
                      (attr & 0x80) ? ";5" : "");
    } else {
        int fore_index = ansi_index(fore);
        std::snprintf(sequence, sizeof sequence, "\x1b[0;%d;%d%sm",
                      fore_index < 8 ? 30 + fore_index : 90 + fore_index - 8, 40 + ansi_index(back),
                      (attr & 0x80) ? ";5" : "");
    }
    return sequence;
}

void render_difference(const ScreenState& screen, TerminalShadow& shadow, bool truecolor,
                       std::string& out) {
    bool afresh = !shadow.valid;
    if (afresh) out += "\x1b[0m\x1b[2J";
    // Where the terminal's cursor is while glyphs are written (-1: unknown), and its colours.
    int at_column = -1, at_row = -1;
    if (!afresh && shadow.cursor_visible) {
        at_column = shadow.cursor_column;
        at_row = shadow.cursor_row;
    }
    int current_attr = !afresh && shadow.colours_known ? shadow.colours : -1;
    bool cursor_hidden_for_drawing = false;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            int cell = (row * columns + column) * 2;
            uint8_t character = screen.cells[cell];
            uint8_t attr = screen.cells[cell + 1];
            if (!afresh && shadow.cells[cell] == character && shadow.cells[cell + 1] == attr) {
                continue;
            }
            if (at_column != column || at_row != row) {
                // A visible cursor jumping about while cells are drawn flickers: hide it first.
                if (!cursor_hidden_for_drawing && (afresh || shadow.cursor_visible)) {
                    out += "\x1b[?25l";
                    cursor_hidden_for_drawing = true;
                }
                move_to(out, column, row);
            }
            if (current_attr != attr) {
                out += attribute_sgr(attr, truecolor);
                current_attr = attr;
            }
            dosfs::append_utf8(out, character == 0 ? ' ' : dosfs::cp437_code_point(character));
            shadow.cells[cell] = character;
            shadow.cells[cell + 1] = attr;
            // After the last column the terminal waits to wrap: its position is not worth trusting.
            at_column = column + 1 < columns ? column + 1 : -1;
            at_row = row;
        }
    }
    // Whether the terminal shows its cursor now (unknown after a fresh start: set it anew).
    bool shown = !afresh && shadow.cursor_visible && !cursor_hidden_for_drawing;
    if (screen.cursor_visible) {
        if (at_column != screen.cursor_column || at_row != screen.cursor_row) {
            move_to(out, screen.cursor_column, screen.cursor_row);
        }
        if (!shown) out += "\x1b[?25h";
    } else if (afresh || shown) {
        out += "\x1b[?25l";
    }
    shadow.cursor_column = static_cast<uint8_t>(screen.cursor_column);
    shadow.cursor_row = static_cast<uint8_t>(screen.cursor_row);
    shadow.cursor_visible = screen.cursor_visible ? 1 : 0;
    if (current_attr >= 0) {
        shadow.colours_known = 1;
        shadow.colours = static_cast<uint8_t>(current_attr);
    }
    shadow.valid = 1;
}

}  // namespace pc
