// The keyboard of the test machine: keys from the script, the keyboard break as the BIOS
// delivers it, and the line editor of read_line.
#include "common/line_editor.h"
#include "platform/test/machine_state.h"

namespace testpc {
namespace {

constexpr uint8_t KEY_CTRL_BREAK = key::ctrl_c;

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

}  // namespace
}  // namespace testpc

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
