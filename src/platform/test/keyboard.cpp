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

uint16_t bios_word(const TestMachine::State& state, uint16_t at) {
    return static_cast<uint16_t>(state.bios[at] | state.bios[at + 1] << 8);
}
void set_bios_word(TestMachine::State& state, uint16_t at, uint16_t value) {
    state.bios[at] = static_cast<uint8_t>(value);
    state.bios[at + 1] = static_cast<uint8_t>(value >> 8);
}

KeyboardRing ring_of(const TestMachine::State& state) {
    return keyboard_ring(bios_word(state, bios_data::keyboard_buffer_start),
                         bios_word(state, bios_data::keyboard_buffer_end));
}

// A key passes through the BIOS keyboard buffer as on a PC: its word is stored at the tail,
// then INT 16h takes it from the head; the word stays in the ring.
void pass_through_ring(TestMachine::State& state, uint16_t word) {
    const KeyboardRing ring = ring_of(state);
    uint16_t tail = bios_word(state, bios_data::keyboard_tail);
    if (tail < ring.first || tail >= ring.limit) tail = ring.first;
    set_bios_word(state, tail, word);
    tail = static_cast<uint16_t>(tail + 2 >= ring.limit ? ring.first : tail + 2);
    set_bios_word(state, bios_data::keyboard_tail, tail);
    set_bios_word(state, bios_data::keyboard_head, tail);
}

// The next key of the script; a break is delivered when the read reaches it. An extended key is
// one word of the buffer (0, then its scan code), read as two keys. The shift flags are those of
// the key while it is read.
ScriptKey next_key() {
    TestMachine::State& state = machine();
    if (state.keys.empty()) end_run(Outcome::out_of_keys, 0);
    ScriptKey key = state.keys.front();
    state.keys.pop_front();
    state.bios[bios_data::keyboard_flags] = key.shift_flags;
    if (key.kind == ScriptKey::keyboard_break) {
        deliver_break(state);
        key = {ScriptKey::plain, KEY_CTRL_BREAK};
        pass_through_ring(state, 0x0000);  // the BIOS's word for the break
    } else if (key.kind == ScriptKey::extended_lead) {
        const uint8_t scan = state.keys.empty() ? 0 : state.keys.front().code;
        pass_through_ring(state, static_cast<uint16_t>(scan << 8));
    } else if (key.kind == ScriptKey::plain) {
        pass_through_ring(state, static_cast<uint16_t>(key.scan_code << 8 | key.code));
    }
    return key;
}

}  // namespace
}  // namespace testpc

uint8_t read_key() {
    return testpc::next_key().code;
}

// An extended key comes whole, also when read_key has given its 0 already.
KeyPress read_key_press() {
    const testpc::ScriptKey key = testpc::next_key();
    const uint8_t flags = testpc::machine().bios[bios_data::keyboard_flags];
    if (key.kind == testpc::ScriptKey::extended_scan) return {0, key.code, flags};
    if (key.kind == testpc::ScriptKey::extended_lead) {
        return {0, testpc::next_key().code, flags};
    }
    return {key.code, key.scan_code, flags};
}

void keyboard_buffer_wipe() {
    testpc::TestMachine::State& state = testpc::machine();
    const KeyboardRing ring = testpc::ring_of(state);
    testpc::set_bios_word(state, bios_data::keyboard_head,
                          testpc::bios_word(state, bios_data::keyboard_tail));
    for (uint16_t at = ring.first; at < ring.limit; ++at) state.bios[at] = 0;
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
