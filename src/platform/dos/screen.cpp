// The screen of the DOS backend: cells straight into B800h, the cursor and its shape through the
// BIOS (video page 0; the cursor position is kept by the BIOS at 0040h:0050h).
#include "platform/dos/backend_state.h"
#include "platform/dos/real_mode.h"
#include "platform/platform.h"

namespace dos {
namespace {

struct Position {
    int column, row;  // from 0
};

Position cursor() {
    Position at{far_read8(BIOS_DATA_SEGMENT, bios_data::cursor_column),
                far_read8(BIOS_DATA_SEGMENT, bios_data::cursor_row)};
    if (at.column >= screen_columns) at.column = screen_columns - 1;
    if (at.row >= screen_rows) at.row = screen_rows - 1;
    return at;
}

void set_cursor(Position at) {
    Registers r;
    r.ax = 0x0200;
    r.bx = 0;
    r.dx = static_cast<uint16_t>((at.row << 8) | at.column);
    call_video(r);
}

void fill_cells(int first, int count, uint8_t attr) {
    uint16_t word = static_cast<uint16_t>((attr << 8) | ' ');
    for (int at = 0; at < count; ++at)
        far_write16(VIDEO_SEGMENT, static_cast<uint16_t>((first + at) * 2), word);
}

// Down one row, scrolling the screen up one row when at the bottom (the new row in `attr`).
void next_row(Position& at) {
    if (at.row == screen_rows - 1) {
        Registers r;
        r.ax = 0x0601;
        r.bx = static_cast<uint16_t>(g_backend.text_attr << 8);
        r.cx = 0;
        r.dx = static_cast<uint16_t>(((screen_rows - 1) << 8) | (screen_columns - 1));
        call_video(r);
    } else {
        ++at.row;
    }
}

// A glyph at `at`, which then moves on as teletype output does.
void glyph_at(Position& at, uint8_t character) {
    far_write16(VIDEO_SEGMENT, static_cast<uint16_t>((at.row * screen_columns + at.column) * 2),
                static_cast<uint16_t>((g_backend.text_attr << 8) | character));
    if (at.column == screen_columns - 1) {
        at.column = 0;
        next_row(at);
    } else {
        ++at.column;
    }
}

// The whole text, with the cursor moved once at the end.
void text_write(TextSpan text) {
    check_break();
    if (text.empty()) return;
    Position at = cursor();
    for (int index = 0; index < text.size; ++index) glyph_at(at, text[index]);
    set_cursor(at);
}

}  // namespace

void teletype_glyph(uint8_t character) {
    Position at = cursor();
    glyph_at(at, character);
    set_cursor(at);
}

void teletype_byte(uint8_t byte) {
    Position at = cursor();
    switch (byte) {
        case '\r':
            at.column = 0;
            break;
        case '\n':
            next_row(at);
            break;
        case '\b':
            if (at.column > 0) --at.column;
            break;
        default:
            teletype_glyph(byte);
            return;
    }
    set_cursor(at);
}

}  // namespace dos

using dos::g_backend;

void screen_clear() {
    dos::fill_cells(0, screen_cells, g_backend.text_attr);
    dos::set_cursor({0, 0});
}

void cursor_to(int column, int row) {
    dos::set_cursor({column - 1, row - 1});
}

void clear_line_end() {
    dos::Position at = dos::cursor();
    dos::fill_cells(at.row * screen_columns + at.column, screen_columns - at.column,
                    g_backend.text_attr);
}

void set_fore(int colour) {
    uint8_t& attr = g_backend.text_attr;
    attr = static_cast<uint8_t>((attr & 0x70) | (colour & 0x0F) | ((colour & 16) ? 0x80 : 0));
}

void set_back(int colour) {
    uint8_t& attr = g_backend.text_attr;
    attr = static_cast<uint8_t>((attr & 0x8F) | ((colour & 0x07) << 4));
}

void put_text(TextSpan text, int width) {
    static const char blanks[] = "                                ";
    int padding = width - text.size;
    while (padding > 0) {
        int chunk = padding < 32 ? padding : 32;
        dos::text_write(TextSpan(blanks, chunk));
        padding -= chunk;
    }
    dos::text_write(text);
}

void put_line(TextSpan text) {
    dos::text_write(text);
    dos::teletype_byte('\r');
    dos::teletype_byte('\n');
}

void put_cells(int first_cell, const uint8_t* pairs, int cell_count) {
    if (first_cell < 0) return;
    for (int at = 0; at < cell_count && first_cell + at < screen_cells; ++at) {
        dos::far_write16(dos::VIDEO_SEGMENT, static_cast<uint16_t>((first_cell + at) * 2),
                         static_cast<uint16_t>(pairs[at * 2] | (pairs[at * 2 + 1] << 8)));
    }
}

namespace {
void set_cursor_lines(uint8_t start_line, uint8_t end_line) {
    dos::Registers r;
    r.ax = 0x0100;
    r.cx = static_cast<uint16_t>((start_line << 8) | end_line);
    dos::call_video(r);
}
}  // namespace

void cursor_hide() {
    // The end line stays as it is, so that cursor_restore finds it at 0040h:0060h.
    set_cursor_lines(32, dos::far_read8(dos::BIOS_DATA_SEGMENT, bios_data::cursor_end_line));
}

void cursor_restore() {
    uint8_t end_line = dos::far_read8(dos::BIOS_DATA_SEGMENT, bios_data::cursor_end_line);
    set_cursor_lines(static_cast<uint8_t>(end_line > 0 ? end_line - 1 : 0), end_line);
}
