// The screen of the test machine: cells, cursor and colours as the BIOS keeps them.
#include "platform/test/machine_state.h"

namespace testpc {
namespace {

void put_cell(TestMachine::State& state, int column, int row, uint8_t glyph, uint8_t attribute) {
    const int index = (row - 1) * screen_columns + (column - 1);
    state.cells[2 * index] = glyph;
    state.cells[2 * index + 1] = attribute;
}

void scroll_up(TestMachine::State& state) {
    for (int i = 0; i < (screen_rows - 1) * screen_columns * 2; ++i) {
        state.cells[i] = state.cells[i + screen_columns * 2];
    }
    for (int column = 1; column <= screen_columns; ++column) {
        put_cell(state, column, screen_rows, ' ', state.attribute());
    }
}

}  // namespace

// Moves the cursor back one cell (to the end of the row above at column 1), blanks it and stays.
void rub_out(TestMachine::State& state) {
    if (state.cursor_column > 1) {
        --state.cursor_column;
    } else if (state.cursor_row > 1) {
        --state.cursor_row;
        state.cursor_column = screen_columns;
    }
    put_cell(state, state.cursor_column, state.cursor_row, ' ', state.attribute());
}

void teletype_glyph(uint8_t glyph) {
    TestMachine::State& state = machine();
    put_cell(state, state.cursor_column, state.cursor_row, glyph, state.attribute());
    if (++state.cursor_column > screen_columns) teletype_line_end();
}

void teletype_line_end() {
    TestMachine::State& state = machine();
    state.cursor_column = 1;
    if (++state.cursor_row > screen_rows) {
        state.cursor_row = screen_rows;
        scroll_up(state);
    }
}

void put_cell_at(TestMachine::State& state, int column, int row, uint8_t glyph, uint8_t attribute) {
    put_cell(state, column, row, glyph, attribute);
}

}  // namespace testpc

using testpc::machine;
using testpc::put_cell_at;

void screen_clear() {
    auto& state = machine();
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            put_cell_at(state, column, row, ' ', state.attribute());
        }
    }
    state.cursor_column = 1;
    state.cursor_row = 1;
}

void cursor_to(int column, int row) {
    auto& state = machine();
    state.cursor_column = column < 1 ? 1 : column > screen_columns ? screen_columns : column;
    state.cursor_row = row < 1 ? 1 : row > screen_rows ? screen_rows : row;
}

void clear_line_end() {
    auto& state = machine();
    for (int column = state.cursor_column; column <= screen_columns; ++column) {
        put_cell_at(state, column, state.cursor_row, ' ', state.attribute());
    }
}

void set_fore(int colour) {
    machine().fore = colour & 0x1F;
}
void set_back(int colour) {
    machine().back = colour & 0x07;
}

void put_text(TextSpan text, int width) {
    for (int i = text.size; i < width; ++i) testpc::teletype_glyph(' ');
    for (int i = 0; i < text.size; ++i) testpc::teletype_glyph(text[i]);
}

void put_line(TextSpan text) {
    put_text(text);
    testpc::teletype_line_end();
}

void put_cells(int first_cell, const uint8_t* pairs, int cell_count) {
    auto& state = machine();
    for (int i = 0; i < cell_count && first_cell + i < screen_cells; ++i) {
        if (first_cell + i < 0) continue;
        state.cells[2 * (first_cell + i)] = pairs[2 * i];
        state.cells[2 * (first_cell + i) + 1] = pairs[2 * i + 1];
    }
}

void cursor_hide() {
    machine().bios[bios_data::cursor_start_line] = cursor_hidden_start_line;
}

void cursor_restore() {
    auto& state = machine();
    state.bios[bios_data::cursor_start_line] =
        static_cast<uint8_t>(state.bios[bios_data::cursor_end_line] - 1);
}
