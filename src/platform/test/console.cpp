// The screen and the keyboard of the test machine.
#include "platform/test/machine_state.h"

namespace testpc {
namespace {

constexpr uint8_t KEY_CTRL_A = 1;
constexpr uint8_t KEY_CTRL_BREAK = 3;
constexpr uint8_t KEY_CTRL_D = 4;
constexpr uint8_t KEY_CTRL_F = 6;
constexpr uint8_t KEY_BACKSPACE = 8;
constexpr uint8_t KEY_ENTER = 13;
constexpr uint8_t KEY_CTRL_S = 19;
constexpr uint8_t KEY_ESC = 27;
constexpr size_t LINE_HELD_MAX = 126;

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
    state.bios[BIOS_BREAK_FLAG] |= 0x80;
    const FarAddress handler = state.vectors[0x1B];
    if (handler == GUARD_BREAK_HANDLER) {
        state.bios[BIOS_BREAK_FLAG] &= 0x0E;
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
    machine().bios[testpc::BIOS_CURSOR_START_LINE] = 32;
}

void cursor_restore() {
    auto& state = machine();
    state.bios[testpc::BIOS_CURSOR_START_LINE] =
        static_cast<uint8_t>(state.bios[testpc::BIOS_CURSOR_END_LINE] - 1);
}

uint8_t read_key() {
    return testpc::next_key().code;
}

Text255 read_line(int capacity) {
    using namespace testpc;
    auto& state = machine();
    std::string held;
    auto add = [&](uint8_t byte) {
        held += static_cast<char>(byte);
        teletype_glyph(byte);
    };
    for (;;) {
        const ScriptKey key = next_key();
        if (key.kind == ScriptKey::extended_lead) {
            if (!state.keys.empty() && state.keys.front().kind == ScriptKey::extended_scan) {
                state.keys.pop_front();
            }
            continue;
        }
        const uint8_t code = key.code;
        if (code == KEY_ENTER) break;
        if (code >= 32) {
            if (held.size() < LINE_HELD_MAX) add(code);
        } else if (code == KEY_BACKSPACE || code == KEY_CTRL_S) {
            if (!held.empty()) {
                held.pop_back();
                rub_out(state);
            }
        } else if (code == KEY_ESC || code == KEY_CTRL_A) {
            while (!held.empty()) {
                held.pop_back();
                rub_out(state);
            }
        } else if (code == KEY_CTRL_D || code == KEY_CTRL_F) {
            // The rest of the previous line, from the position of the next character.
            do {
                if (held.size() >= state.previous_line.size() || held.size() >= LINE_HELD_MAX)
                    break;
                add(static_cast<uint8_t>(state.previous_line[held.size()]));
            } while (code == KEY_CTRL_F);
        }
    }
    teletype_line_end();
    state.previous_line = held;
    Text255 line;
    line.assign(TextSpan(held.data(), static_cast<int>(held.size())));
    line.truncate(capacity);
    return line;
}
