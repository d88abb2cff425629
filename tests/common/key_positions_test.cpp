// A password is the keys pressed: what each key gives for a password as a US keyboard without a
// driver gives it and as KEYB GR, FR and UK give it, and the byte reader of the password boxes.
#include "common/key_positions.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test/test_machine.h"
#include "test_machine/layout_keys.h"

namespace {

using layout_keys::ALTGR;
using layout_keys::SHIFT;
using namespace std::string_literals;

constexpr uint8_t CAPS = key_shift::caps_lock;
constexpr uint8_t CTRL = key_shift::ctrl;
constexpr uint8_t ALT = key_shift::alt;

std::string bytes_of(PasswordKey key) {
    return std::string(reinterpret_cast<const char*>(key.bytes), key.count);
}

// Every character a US keyboard types without a driver gives that same byte, with the shift
// flags as they were at the key and as they are when it is read later (typed ahead, Shift or
// Ctrl let go, or pressed for the next key); with Caps Lock the BIOS gives the letters' other
// case, and the byte follows the BIOS.
TEST(KeyPositions, EveryKeyOfAUsKeyboardGivesTheBiosCharacter) {
    for (int character = 1; character < 256; ++character) {
        SCOPED_TRACE(character);
        const KeyPress press = us_key_press(static_cast<uint8_t>(character));
        const std::string alone(1, static_cast<char>(character));
        EXPECT_EQ(bytes_of(password_key(press)), alone);
        EXPECT_EQ(bytes_of(password_key({press.character, press.scan_code, 0})), alone);
        const bool letter = (character | 0x20) >= 'a' && (character | 0x20) <= 'z';
        if (letter || press.shift_flags == SHIFT) {
            const uint8_t shift_later = static_cast<uint8_t>(press.shift_flags ^ SHIFT);
            EXPECT_EQ(bytes_of(password_key({press.character, press.scan_code, shift_later})),
                      alone);
        }
        if (letter) {
            const uint8_t other_case = static_cast<uint8_t>(character ^ 0x20);
            const std::string with_caps(1, static_cast<char>(other_case));
            EXPECT_EQ(bytes_of(password_key({other_case, press.scan_code, CAPS})), with_caps);
        }
    }
    EXPECT_EQ(us_key_press('7').scan_code, 0x08);
    EXPECT_EQ(us_key_press('"').scan_code, 0x28);
    EXPECT_EQ(us_key_press(0x82).scan_code, 0) << "no US key types CP437's e acute";
}

// Keys that come as 0 and a scan code (and the break's 3) stay as the BIOS gives them.
TEST(KeyPositions, ExtendedKeysKeepTheirTwoBytes) {
    const struct {
        const char* what;
        KeyPress press;
        std::string bytes;
    } cases[] = {
        {"F1", {0, 0x3B, 0}, "\0\x3B"s},        {"Up", {0, 0x48, 0}, "\0\x48"s},
        {"Alt+A", {0, 0x1E, ALT}, "\0\x1E"s},   {"Alt+1", {0, 0x78, ALT}, "\0\x78"s},
        {"Ctrl-2", {0, 0x03, CTRL}, "\0\x03"s}, {"Shift+Tab", {0, 0x0F, SHIFT}, "\0\x0F"s},
        {"Ctrl-Break", {3, 0, CTRL}, "\x03"},   {"Alt+keypad 1 3 2", {0x84, 0, 0}, "\x84"},
        {"Enter", {13, 0x1C, 0}, "\r"},         {"keypad 7 with Num Lock", {'7', 0x47, 0}, "7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytes_of(password_key(c.press)), c.bytes) << c.what;
    }
}

// The keys of other layouts as KEYB gives them: each gives what the US key at its place gives.
TEST(KeyPositions, LayoutsGiveTheUsKeyAtTheSamePlace) {
    const struct {
        const char* what;
        KeyPress press;
        std::string bytes;
    } cases[] = {
        // KEYB GR
        {"GR z", {'z', 0x15, 0}, "y"},
        {"GR Z", {'Z', 0x15, SHIFT}, "Y"},
        {"GR Z typed ahead, Shift let go", {'Z', 0x15, 0}, "Y"},
        {"GR y", {'y', 0x2C, 0}, "z"},
        {"GR u umlaut", {0x81, 0x1A, 0}, "["},
        {"GR U umlaut", {0x9A, 0x1A, SHIFT}, "{"},
        {"GR U umlaut with Caps Lock", {0x9A, 0x1A, CAPS}, "["},
        {"GR o umlaut", {0x94, 0x27, 0}, ";"},
        {"GR a umlaut", {0x84, 0x28, 0}, "'"},
        {"GR sharp s", {0xE1, 0x0C, 0}, "-"},
        {"GR ?", {'?', 0x0C, SHIFT}, "_"},
        {"GR minus", {'-', 0x35, 0}, "/"},
        {"GR underscore", {'_', 0x35, SHIFT}, "?"},
        {"GR /", {'/', 0x08, SHIFT}, "&"},
        {"GR \"", {'"', 0x03, SHIFT}, "@"},
        {"GR section sign, CP437 15h", {0x15, 0x04, SHIFT}, "#"},
        {"GR #", {'#', 0x2B, 0}, "\\"},
        {"GR <", {'<', 0x56, 0}, "\\"},
        {"GR >", {'>', 0x56, SHIFT}, "|"},
        {"GR keypad decimal comma", {',', 0x53, 0}, "."},
        {"GR z with Caps Lock", {'Z', 0x15, CAPS}, "Y"},
        {"GR z with Caps Lock and Shift", {'z', 0x15, CAPS | SHIFT}, "y"},
        {"GR Ctrl+Z", {0x1A, 0x15, CTRL}, "\x19"},
        {"GR AltGr+Q", {'@', 0x10, ALTGR}, "\0\x10"s},
        {"GR AltGr+sharp s", {'\\', 0x0C, ALTGR}, "\0\x82"s},
        {"GR AltGr+7", {'{', 0x08, ALTGR}, "\0\x7E"s},
        {"GR AltGr+< (none without a driver)", {'|', 0x56, ALTGR}, ""},
        {"GR AltGr++ (none without a driver)", {'~', 0x1B, ALTGR}, ""},
        // KEYB FR
        {"FR a", {'a', 0x10, 0}, "q"},
        {"FR A with Caps Lock", {'A', 0x10, CAPS}, "Q"},
        {"FR q", {'q', 0x1E, 0}, "a"},
        {"FR w", {'w', 0x2C, 0}, "z"},
        {"FR m", {'m', 0x27, 0}, ";"},
        {"FR M", {'M', 0x27, SHIFT}, ":"},
        {"FR m with Caps Lock", {'M', 0x27, CAPS}, ";"},
        {"FR comma", {',', 0x32, 0}, "m"},
        {"FR ?", {'?', 0x32, SHIFT}, "M"},
        {"FR comma with Caps Lock", {',', 0x32, CAPS}, "M"},
        {"FR &", {'&', 0x02, 0}, "1"},
        {"FR 1", {'1', 0x02, SHIFT}, "!"},
        {"FR e acute", {0x82, 0x03, 0}, "2"},
        {"FR 2", {'2', 0x03, SHIFT}, "@"},
        {"FR ( ", {'(', 0x06, 0}, "5"},
        {"FR -", {'-', 0x07, 0}, "6"},
        {"FR 6", {'6', 0x07, SHIFT}, "^"},
        {"FR )", {')', 0x0C, 0}, "-"},
        {"FR degree", {0xF8, 0x0C, SHIFT}, "_"},
        {"FR =", {'=', 0x0D, 0}, "="},
        {"FR +", {'+', 0x0D, SHIFT}, "+"},
        {"FR u grave", {0x97, 0x28, 0}, "'"},
        {"FR %", {'%', 0x28, SHIFT}, "\""},
        {"FR !", {'!', 0x35, 0}, "/"},
        {"FR :", {':', 0x34, 0}, "."},
        {"FR AltGr+0", {'@', 0x0B, ALTGR}, "\0\x81"s},
        {"FR AltGr+=", {'}', 0x0D, ALTGR}, "\0\x83"s},
        // KEYB UK
        {"UK \"", {'"', 0x03, SHIFT}, "@"},
        {"UK pound", {0x9C, 0x04, SHIFT}, "#"},
        {"UK @", {'@', 0x28, SHIFT}, "\""},
        {"UK #", {'#', 0x2B, 0}, "\\"},
        {"UK ~", {'~', 0x2B, SHIFT}, "|"},
        {"UK not sign", {0xAA, 0x29, SHIFT}, "~"},
        {"UK \\", {'\\', 0x56, 0}, "\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytes_of(password_key(c.press)), c.bytes) << c.what;
    }
}

// The owner's password as the labels on a German, French and British keyboard spell it: under
// each, the keys pressed give the bytes that the same keys give on a US keyboard.
TEST(KeyPositions, TheSameKeysGiveTheSamePasswordUnderEveryLayout) {
    const struct {
        const char* what;
        const std::vector<layout_keys::LayoutKey>* layout;
        std::string labels;
        std::string us;
    } cases[] = {
        {"German", &layout_keys::GERMAN, "zebra-7", "yebra/7"},
        {"German umlauts", &layout_keys::GERMAN,
         "Gr\x94\xE1"
         "e?",
         "Gr;-e_"},
        {"French", &layout_keys::FRENCH, "azerty&1", "qwerty1!"},
        {"French accents", &layout_keys::FRENCH, "\x82t\x82!", "2t2/"},
        {"British", &layout_keys::BRITISH, "\"pound\x9C\"", "@pound#@"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testpc::TestMachine machine;
        layout_keys::type_under(machine, *c.layout, c.labels);
        std::string read;
        while (machine.keys_left() > 0) read += static_cast<char>(read_password_key());
        EXPECT_EQ(read, c.us);
        machine.type(c.us);
        read.clear();
        while (machine.keys_left() > 0) read += static_cast<char>(read_password_key());
        EXPECT_EQ(read, c.us) << "the same keys on a US keyboard";
    }
}

// The reader gives a key of two bytes one at a time and passes keys that give none.
TEST(KeyPositions, ReadPasswordKeyGivesBytesInTurn) {
    testpc::TestMachine machine;
    machine.press({'|', 0x56, ALTGR});  // none
    machine.press({'@', 0x10, ALTGR});  // 0, 10h
    machine.type_extended(0x3B);        // F1: 0, 3Bh
    machine.type("k");
    std::string read;
    while (machine.keys_left() > 0) read += static_cast<char>(read_password_key());
    EXPECT_EQ(read, "\0\x10\0\x3Bk"s);
    EXPECT_EQ(machine.keyboard_ring_bytes().substr(0, 8), "|V@\x10\0\x3Bk\x25"s);
}

}  // namespace
