// The test machine's keyboard: key reads, line input with its editing keys, and Ctrl-Break.
#include <gtest/gtest.h>

#include <string>

#include "common/break_guard.h"
#include "platform/platform.h"
#include "platform/test/test_machine.h"

namespace {
using testpc::Outcome;
using testpc::TestMachine;

std::string as_string(const Text255& text) {
    return std::string(text.data(), text.size());
}

TEST(ReadKey, GivesScriptedKeysExtendedAsZeroThenScanCode) {
    TestMachine pc;
    pc.type("a\r");
    pc.type_extended(0x3B);
    pc.type("\x03");
    EXPECT_EQ(pc.keys_left(), 5u);
    EXPECT_EQ(read_key(), 'a');
    EXPECT_EQ(read_key(), '\r');
    EXPECT_EQ(read_key(), 0);
    EXPECT_EQ(read_key(), 0x3B);
    EXPECT_EQ(read_key(), 3);
    EXPECT_EQ(pc.keys_left(), 0u);
    EXPECT_EQ(pc.row_text(1), std::string(80, ' '));  // no echo
}

// Whole keys: the character, the scan code and the shift flags, which stand at 0040h:0017h while
// the key is read; typed characters come with their US keys, an extended key whole (also when
// read_key has given its 0), the break as 3 without a scan code.
TEST(ReadKeyPress, GivesCharacterScanCodeAndShiftFlags) {
    TestMachine pc;
    pc.press({'z', 0x15, key_shift::caps_lock});
    pc.type("Q");
    pc.type_extended(0x48);
    pc.type_extended(0x3B);
    pc.ctrl_break();
    const auto expect_press = [&pc](KeyPress want) {
        const KeyPress got = read_key_press();
        EXPECT_EQ(got.character, want.character);
        EXPECT_EQ(got.scan_code, want.scan_code);
        EXPECT_EQ(got.shift_flags, want.shift_flags);
        EXPECT_EQ(pc.bios_byte(bios_data::keyboard_flags), want.shift_flags);
    };
    expect_press({'z', 0x15, key_shift::caps_lock});
    expect_press({'Q', 0x10, key_shift::left_shift});
    expect_press({0x01, 0x1E, key_shift::ctrl});
    expect_press({0, 0x48, 0});
    EXPECT_EQ(read_key(), 0);
    expect_press({0, 0x3B, 0});
    expect_press({3, 0, 0});
    EXPECT_EQ(pc.keys_left(), 0u);
}

// Line input typed at (5, 3) with a previous line "PREVIOUS"; each case: keys, result, screen.
TEST(ReadLine, EditingKeysActOnTheHeldLine) {
    struct Case {
        const char* name;
        std::string keys;
        int capacity;
        std::string result;
        std::string echo;  // row 3 from column 5
    };
    const Case cases[] = {
        {"plain", "abc\r", 255, "abc", "abc   "},
        {"backspace", "abc\bd\r", 255, "abd", "abd   "},
        {"ctrl-s", "abc\x13\x13x\r", 255, "ax", "ax    "},
        {"backspace on empty", "\b\ba\r", 255, "a", "a     "},
        {"escape", "abc\x1bxy\r", 255, "xy", "xy    "},
        {"ctrl-a", "abc\x01z\r", 255, "z", "z     "},
        {"ctrl-d one", "\x04\x04\r", 255, "PR", "PR    "},
        {"ctrl-f rest", "AB\x06\r", 255, "ABEVIOUS", "ABEVIOUS"},
        {"ctrl-d past the end", "PREVIOUSx\x04\x06\r", 255, "PREVIOUSx", "PREVIOUSx"},
        // (a 0 from read_key is always the lead of an extended key, tested below)
        {"other control keys",
         "a\t\x02\x03\x07"
         "b\r",
         255, "ab", "ab    "},
        {"cut to capacity", "abcdef\r", 3, "abc", "abcdef"},
        {"high bytes", "\xFE\x80 \r", 255, "\xFE\x80 ", "\xFE\x80    "},
    };
    for (const Case& c : cases) {
        TestMachine pc;
        pc.type("PREVIOUS\r");
        cursor_to(5, 2);
        read_line(255);
        cursor_to(5, 3);
        pc.type(c.keys);
        EXPECT_EQ(as_string(read_line(c.capacity)), c.result) << c.name;
        EXPECT_EQ(pc.row_text(3).substr(4, c.echo.size()), c.echo) << c.name;
        EXPECT_EQ(pc.cursor_column(), 1) << c.name;
        EXPECT_EQ(pc.cursor_row(), 4) << c.name;
    }
}

TEST(ReadLine, IgnoresExtendedKeysAndHoldsAtMost126) {
    TestMachine pc;
    pc.type("a");
    pc.type_extended(0x48);  // scan code 48h is 'H': both bytes are dropped
    pc.type(std::string(200, 'x') + "\r");
    const Text255 line = read_line(255);
    EXPECT_EQ(as_string(line), "a" + std::string(125, 'x'));
    EXPECT_EQ(pc.cursor_row(), 3);  // 126 echoed cells wrap once, then the line end
}

TEST(ReadLine, EchoesInTheColoursInForceAndScrollsOnTheLastRow) {
    TestMachine pc;
    set_fore(14);
    set_back(1);
    cursor_to(1, 25);
    pc.type("ok\r");
    read_line(10);
    EXPECT_EQ(pc.row_text(24).substr(0, 2), "ok");
    EXPECT_EQ(pc.attr_at(1, 24), 0x1E);
    EXPECT_EQ(pc.cursor_row(), 25);
}

void read_one_key() {
    read_key();
}
void guarded_read() {
    arm_break_guard();
    const uint8_t key = read_key();
    put_text(key == 3 ? "three" : "other");
}

TEST(CtrlBreak, WithTheRunTimeHandlerEndsTheProgramWithCaretC) {
    TestMachine pc;
    cursor_to(3, 4);
    pc.ctrl_break();
    const Outcome outcome = pc.run(read_one_key);
    EXPECT_EQ(outcome.kind, Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 255);
    EXPECT_EQ(pc.row_text(4).substr(2, 3), "^C ");
    EXPECT_EQ(pc.cursor_column(), 1);
    EXPECT_EQ(pc.cursor_row(), 5);
    EXPECT_EQ(pc.bios_byte(bios_data::break_flag) & 0x80, 0x80);
    EXPECT_NE(pc.vector(0x1B), pc.runtime_break_vector());  // restored at the end
}

TEST(CtrlBreak, WithTheGuardReadsAsKey3AndClearsTheFlag) {
    TestMachine pc;
    pc.set_bios_byte(bios_data::break_flag, 0x7F);
    pc.ctrl_break();
    const Outcome outcome = pc.run(guarded_read);
    EXPECT_EQ(outcome.kind, Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(pc.row_text(1).substr(0, 5), "three");
    EXPECT_EQ(pc.bios_byte(bios_data::break_flag), 0x0E);
}

void other_handler_read() {
    vector_set(0x1B, FarAddress{0x1234, 0x5678});
    put_text(read_key() == 3 ? "three" : "other");
}
void break_in_line() {
    arm_break_guard();
    const Text255 line = read_line(20);
    put_text(line);
}

TEST(CtrlBreak, WithAnotherHandlerOnlyTheKeyArrivesAndReadLineIgnoresIt) {
    TestMachine pc;
    pc.ctrl_break();
    EXPECT_EQ(pc.run(other_handler_read).exit_code, 0);
    EXPECT_EQ(pc.row_text(1).substr(0, 5), "three");
    EXPECT_EQ(pc.bios_byte(bios_data::break_flag), 0x80);  // nobody cleared the flag

    screen_clear();
    pc.type("ab");
    pc.ctrl_break();
    pc.type("c\r");
    EXPECT_EQ(pc.run(break_in_line).exit_code, 0);
    EXPECT_EQ(pc.row_text(2).substr(0, 3), "abc");
}

TEST(ReadKey, RunningOutOfKeysEndsTheRun) {
    TestMachine pc;
    pc.type("x");
    const Outcome outcome = pc.run([] {
        read_key();
        read_key();
        put_text("never");
    });
    EXPECT_EQ(outcome.kind, Outcome::out_of_keys);
    EXPECT_EQ(pc.row_text(1), std::string(80, ' '));
}

uint16_t bios_word(const TestMachine& pc, uint16_t at) {
    return static_cast<uint16_t>(pc.bios_byte(at) | pc.bios_byte(at + 1) << 8);
}

void set_bios_word(TestMachine& pc, uint16_t at, uint16_t value) {
    pc.set_bios_byte(at, static_cast<uint8_t>(value));
    pc.set_bios_byte(at + 1, static_cast<uint8_t>(value >> 8));
}

// Every key read leaves its word in the BIOS buffer, as a PC's INT 16h does: a plain key as its
// character and the scan code of its US key, an extended key as 0 and its scan code, the break as
// 0000h; the ring wraps after
// 16 words, and the head follows the tail.
TEST(KeyboardBuffer, KeysReadStayInTheRingUntilItComesRound) {
    TestMachine pc;
    EXPECT_EQ(bios_word(pc, bios_data::keyboard_head), 0x1E);
    EXPECT_EQ(bios_word(pc, bios_data::keyboard_tail), 0x1E);
    EXPECT_EQ(bios_word(pc, bios_data::keyboard_buffer_start), 0x1E);
    EXPECT_EQ(bios_word(pc, bios_data::keyboard_buffer_end), 0x3E);
    pc.type("ab");
    pc.type_extended(0x48);
    pc.ctrl_break();
    for (int i = 0; i < 5; ++i) read_key();
    std::string expected = std::string(
                               "a\x1E"
                               "b\x30"
                               "\0\x48\0\0",
                               8) +
                           std::string(24, '\0');
    EXPECT_EQ(pc.keyboard_ring_bytes(), expected);
    EXPECT_EQ(bios_word(pc, bios_data::keyboard_head), 0x26);
    EXPECT_EQ(bios_word(pc, bios_data::keyboard_tail), 0x26);

    pc.type("cdefghijklmnopq");  // 15 more words: o, p and q take the first three again
    for (int i = 0; i < 15; ++i) read_key();
    EXPECT_EQ(pc.keyboard_ring_bytes().substr(0, 8), std::string("o\x18p\x19q\x10\0\0", 8));
    EXPECT_EQ(pc.keyboard_ring_bytes().substr(30, 2), std::string("n\x31", 2));
    EXPECT_EQ(bios_word(pc, bios_data::keyboard_head), 0x24);
}

// The wipe zeroes the ring the BIOS names (or the standard one when what it names is no ring in
// the data area) and leaves the head at the tail; keys the script brings later still come.
TEST(KeyboardBuffer, TheWipeZeroesTheRingTheBiosNames) {
    struct Case {
        const char* what;
        uint16_t named_start, named_end;
        uint16_t ring_start, ring_end;
    };
    const Case cases[] = {
        {"the standard ring", 0x1E, 0x3E, 0x1E, 0x3E},
        {"a ring moved within the data area", 0xA0, 0xC0, 0xA0, 0xC0},
        {"no words named (an XT BIOS)", 0, 0, 0x1E, 0x3E},
        {"an odd start", 0xA1, 0xC1, 0x1E, 0x3E},
        {"past the data area", 0x1E0, 0x200, 0x1E, 0x3E},
        {"one word only", 0xA0, 0xA2, 0x1E, 0x3E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine pc;
        for (int at = 0x1E; at < 0xF0; ++at) pc.set_bios_byte(at, 0xEE);  // a ring's old keys
        set_bios_word(pc, bios_data::keyboard_buffer_start, c.named_start);
        set_bios_word(pc, bios_data::keyboard_buffer_end, c.named_end);
        set_bios_word(pc, bios_data::keyboard_head, c.ring_start);
        set_bios_word(pc, bios_data::keyboard_tail, c.ring_start);
        pc.type("pw");
        read_key();
        read_key();
        pc.type("z");
        EXPECT_EQ(pc.keyboard_ring_bytes().substr(0, 4), std::string("p\x19w\x11", 4));
        set_bios_word(pc, bios_data::keyboard_head, c.ring_start);  // two keys still waiting
        keyboard_buffer_wipe();
        for (int at = 0x1E; at < 0xF0; ++at) {
            const bool in_ring = at >= c.ring_start && at < c.ring_end;
            const bool pointer =
                at >= bios_data::keyboard_buffer_start && at < bios_data::keyboard_buffer_end + 2;
            if (pointer) continue;
            EXPECT_EQ(pc.bios_byte(static_cast<uint16_t>(at)), in_ring ? 0 : 0xEE) << at;
        }
        EXPECT_EQ(bios_word(pc, bios_data::keyboard_head), c.ring_start + 4);
        EXPECT_EQ(bios_word(pc, bios_data::keyboard_tail), c.ring_start + 4);
        EXPECT_EQ(read_key(), 'z');
    }
}

}  // namespace
