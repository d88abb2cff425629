// The test machine's keyboard: key reads, line input with its editing keys, and Ctrl-Break.
#include <gtest/gtest.h>

#include <string>

#include "common/break_guard.h"
#include "common/platform.h"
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

}  // namespace
