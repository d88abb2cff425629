// The screen and the keyboard of the test machine.
#include "common/line_editor.h"
#include "platform/test/machine_state.h"

namespace testpc {
namespace {

constexpr uint8_t KEY_CTRL_BREAK = 3;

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

// The keyboard break as the BIOS delivers it: the break flag, interrupt 1Bh, then a key 0 in the
// buffer, which reads as 3.
void deliver_break(TestMachine::State& state) {
    state.bios[bios_data::break_flag] |= break_pressed;
    const FarAddress handler = state.vectors[vector_number::keyboard_break];
    if (handler == GUARD_BREAK_HANDLER) {
        state.bios[bios_data::break_flag] &= break_clear_mask;
    } else if (handler == RUNTIME_BREAK_HANDLER) {
        put_text("^C");
        put_line();
        end_program(255);
    }
}

// The next key of the script; a break is delivered when the read reaches it.
ScriptKey next_key() {
    TestMachine::State& state = machine();
    if (state.keys.empty()) end_run(Outcome::out_of_keys, 0);
    ScriptKey key = state.keys.front();
    state.keys.pop_front();
    if (key.kind == ScriptKey::keyboard_break) {
        deliver_break(state);
        key = {ScriptKey::plain, KEY_CTRL_BREAK};
    }
    return key;
}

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

}  // namespace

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

}  // namespace testpc

using testpc::machine;

void screen_clear() {
    auto& state = machine();
    for (int row = 1; row <= screen_rows; ++row) {
        for (int column = 1; column <= screen_columns; ++column) {
            testpc::put_cell(state, column, row, ' ', state.attribute());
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
        testpc::put_cell(state, column, state.cursor_row, ' ', state.attribute());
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

uint8_t read_key() {
    return testpc::next_key().code;
}

namespace {

void show_glyph(uint8_t glyph) {
    testpc::teletype_glyph(glyph);
}

void rub_out_glyph() {
    testpc::rub_out(testpc::machine());
}

void end_edited_line() {
    testpc::teletype_line_end();
}

constexpr LineEcho SCREEN_ECHO = {show_glyph, rub_out_glyph, end_edited_line};

}  // namespace

Text255 read_line(int capacity) {
    return edit_line_cut(SCREEN_ECHO, capacity);
}
