// The screen functions of the platform, on the image's video memory and BIOS data.
#include "platform/pc/machine/machine.h"
#include "platform/pc/machine/video.h"
#include "platform/platform.h"

namespace {

pc::Image& image() {
    return *pc::machine().image;
}

void text_write(TextSpan text) {
    pc::check_break();
    pc::Machine& machine = pc::machine();
    for (int at = 0; at < text.size; ++at)
        pc::teletype_glyph(*machine.image, text[at], machine.attr);
    pc::pump_input(false);
    pc::render_screen(false);
}

}  // namespace

void screen_clear() {
    pc::fill_cells(image(), 0, screen_cells, ' ', pc::machine().attr);
    pc::set_cursor_position(image(), 0, 0);
    pc::render_screen(false);
}

void cursor_to(int column, int row) {
    pc::set_cursor_position(image(), column - 1, row - 1);
    pc::render_screen(false);
}

void clear_line_end() {
    pc::CursorPosition at = pc::cursor_position(image());
    pc::fill_cells(image(), at.row * screen_columns + at.column, screen_columns - at.column, ' ',
                   pc::machine().attr);
    pc::render_screen(false);
}

void set_fore(int colour) {
    uint8_t& attr = pc::machine().attr;
    attr = static_cast<uint8_t>((attr & 0x70) | (colour & 0x0F) | ((colour & 16) ? 0x80 : 0));
}

void set_back(int colour) {
    uint8_t& attr = pc::machine().attr;
    attr = static_cast<uint8_t>((attr & 0x8F) | ((colour & 0x07) << 4));
}

void put_text(TextSpan text, int width) {
    static const char blanks[] = "                                                                ";
    int padding = width - text.size;
    while (padding > 0) {
        int chunk = padding < 64 ? padding : 64;
        text_write(TextSpan(blanks, chunk));
        padding -= chunk;
    }
    text_write(text);
}

void put_line(TextSpan text) {
    text_write(text);
    pc::Machine& machine = pc::machine();
    pc::teletype_byte(*machine.image, '\r', machine.attr);
    pc::teletype_byte(*machine.image, '\n', machine.attr);
    pc::render_screen(false);
}

void put_cells(int first_cell, const uint8_t* pairs, int cell_count) {
    if (first_cell < 0) return;
    uint8_t* video = pc::video_memory(image());
    for (int at = 0; at < cell_count && first_cell + at < screen_cells; ++at) {
        video[(first_cell + at) * 2] = pairs[at * 2];
        video[(first_cell + at) * 2 + 1] = pairs[at * 2 + 1];
    }
    pc::render_screen(false);
}

void cursor_hide() {
    pc::bios_data(image())[pc::bda::cursor_start_line] = 32;
    pc::render_screen(false);
}

void cursor_restore() {
    uint8_t* bios = pc::bios_data(image());
    uint8_t end_line = bios[pc::bda::cursor_end_line];
    bios[pc::bda::cursor_start_line] = static_cast<uint8_t>(end_line > 0 ? end_line - 1 : 0);
    pc::render_screen(false);
}
