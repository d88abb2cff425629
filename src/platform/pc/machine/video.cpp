#include "platform/pc/machine/video.h"

namespace pc {

namespace {
constexpr int columns = 80;
constexpr int rows = 25;

void next_row(Image& image, int column, int row, uint8_t fill_attr) {
    if (row == rows - 1) {
        scroll_up(image, fill_attr);
    } else {
        ++row;
    }
    set_cursor_position(image, column, row);
}
}  // namespace

CursorPosition cursor_position(Image& image) {
    const uint8_t* bios = bios_data(image);
    CursorPosition at{bios[bda::cursor_position], bios[bda::cursor_position + 1]};
    if (at.column >= columns) at.column = columns - 1;
    if (at.row >= rows) at.row = rows - 1;
    return at;
}

void set_cursor_position(Image& image, int column, int row) {
    if (column < 0) column = 0;
    if (column >= columns) column = columns - 1;
    if (row < 0) row = 0;
    if (row >= rows) row = rows - 1;
    uint8_t* bios = bios_data(image);
    bios[bda::cursor_position] = static_cast<uint8_t>(column);
    bios[bda::cursor_position + 1] = static_cast<uint8_t>(row);
}

void fill_cells(Image& image, int first_cell, int cell_count, uint8_t character, uint8_t attr) {
    uint8_t* video = video_memory(image);
    for (int cell = first_cell; cell < first_cell + cell_count && cell < columns * rows; ++cell) {
        if (cell < 0) continue;
        video[cell * 2] = character;
        video[cell * 2 + 1] = attr;
    }
}

void scroll_up(Image& image, uint8_t fill_attr) {
    uint8_t* video = video_memory(image);
    for (int at = 0; at < (rows - 1) * columns * 2; ++at) video[at] = video[at + columns * 2];
    fill_cells(image, (rows - 1) * columns, columns, ' ', fill_attr);
}

void teletype_glyph(Image& image, uint8_t character, uint8_t attr) {
    CursorPosition at = cursor_position(image);
    uint8_t* cell = video_memory(image) + (at.row * columns + at.column) * 2;
    cell[0] = character;
    cell[1] = attr;
    if (at.column == columns - 1) {
        next_row(image, 0, at.row, attr);
    } else {
        set_cursor_position(image, at.column + 1, at.row);
    }
}

void teletype_byte(Image& image, uint8_t byte, uint8_t attr) {
    CursorPosition at = cursor_position(image);
    switch (byte) {
        case '\r':
            set_cursor_position(image, 0, at.row);
            break;
        case '\n':
            next_row(image, at.column, at.row, attr);
            break;
        case '\b':
            if (at.column > 0) set_cursor_position(image, at.column - 1, at.row);
            break;
        case '\t':
            do {
                teletype_glyph(image, ' ', attr);
            } while (cursor_position(image).column % 8 != 0);
            break;
        default:
            teletype_glyph(image, byte, attr);
    }
}

}  // namespace pc
