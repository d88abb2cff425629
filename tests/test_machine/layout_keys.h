// Keys as DOS keyboard drivers give them: the CP437 character that KEYB GR, FR or UK puts in the
// BIOS buffer for a key, with the key's scan code and the shift flags held. For scripting the test
// machine with what a German, French or British owner types at the prompt.
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "common/key_positions.h"
#include "platform/machine_contract.h"
#include "platform/test/test_machine.h"

namespace layout_keys {

constexpr uint8_t SHIFT = key_shift::left_shift;
constexpr uint8_t ALTGR = key_shift::alt;

struct LayoutKey {
    uint8_t character;
    uint8_t scan_code;
    uint8_t shift_flags;
};

// What differs from a US keyboard (letters and digits not listed are where a US keyboard has
// them). The letters' capitals come with Shift at the same place.
inline const std::vector<LayoutKey> GERMAN = {
    {'z', 0x15, 0},      {'y', 0x2C, 0},     {'"', 0x03, SHIFT},  {0x15, 0x04, SHIFT},  // §
    {'&', 0x07, SHIFT},  {'/', 0x08, SHIFT}, {'(', 0x09, SHIFT},  {')', 0x0A, SHIFT},
    {'=', 0x0B, SHIFT},  {0xE1, 0x0C, 0},    {'?', 0x0C, SHIFT},  {0x81, 0x1A, 0},  // ß ü
    {0x9A, 0x1A, SHIFT}, {'+', 0x1B, 0},     {'*', 0x1B, SHIFT},  {0x94, 0x27, 0},  // Ü ö
    {0x99, 0x27, SHIFT}, {0x84, 0x28, 0},    {0x8E, 0x28, SHIFT}, {'#', 0x2B, 0},   // Ö ä Ä
    {'\'', 0x2B, SHIFT}, {',', 0x33, 0},     {';', 0x33, SHIFT},  {'.', 0x34, 0},
    {':', 0x34, SHIFT},  {'-', 0x35, 0},     {'_', 0x35, SHIFT},  {'<', 0x56, 0},
    {'>', 0x56, SHIFT},  {'@', 0x10, ALTGR}, {'\\', 0x0C, ALTGR}, {'{', 0x08, ALTGR},
    {'[', 0x09, ALTGR},  {']', 0x0A, ALTGR}, {'}', 0x0B, ALTGR},  {'~', 0x1B, ALTGR},
    {'|', 0x56, ALTGR},
};

inline const std::vector<LayoutKey> FRENCH = {
    {'a', 0x10, 0},     {'q', 0x1E, 0},      {'z', 0x11, 0},      {'w', 0x2C, 0},
    {'m', 0x27, 0},     {'&', 0x02, 0},      {0x82, 0x03, 0},     {'"', 0x04, 0},   // é
    {'\'', 0x05, 0},    {'(', 0x06, 0},      {'-', 0x07, 0},      {0x8A, 0x08, 0},  // è
    {'_', 0x09, 0},     {0x87, 0x0A, 0},     {0x85, 0x0B, 0},     {')', 0x0C, 0},   // ç à
    {'1', 0x02, SHIFT}, {'2', 0x03, SHIFT},  {'3', 0x04, SHIFT},  {'4', 0x05, SHIFT},
    {'5', 0x06, SHIFT}, {'6', 0x07, SHIFT},  {'7', 0x08, SHIFT},  {'8', 0x09, SHIFT},
    {'9', 0x0A, SHIFT}, {'0', 0x0B, SHIFT},  {0xF8, 0x0C, SHIFT}, {'+', 0x0D, SHIFT},  // °
    {'$', 0x1B, 0},     {0x9C, 0x1B, SHIFT}, {0x97, 0x28, 0},     {'%', 0x28, SHIFT},  // £ ù
    {'*', 0x2B, 0},     {0xE6, 0x2B, SHIFT}, {',', 0x32, 0},      {'?', 0x32, SHIFT},  // µ
    {';', 0x33, 0},     {'.', 0x33, SHIFT},  {':', 0x34, 0},      {'/', 0x34, SHIFT},
    {'!', 0x35, 0},     {'<', 0x56, 0},      {'>', 0x56, SHIFT},  {'~', 0x03, ALTGR},
    {'#', 0x04, ALTGR}, {'{', 0x05, ALTGR},  {'[', 0x06, ALTGR},  {'|', 0x07, ALTGR},
    {'@', 0x0B, ALTGR}, {']', 0x0C, ALTGR},  {'}', 0x0D, ALTGR},
};

inline const std::vector<LayoutKey> BRITISH = {
    {'"', 0x03, SHIFT}, {0x9C, 0x04, SHIFT}, {'@', 0x28, SHIFT}, {'#', 0x2B, 0},       // £
    {'~', 0x2B, SHIFT}, {'\\', 0x56, 0},     {'|', 0x56, SHIFT}, {0xAA, 0x29, SHIFT},  // ¬
};

// The key of `character` under the layout: its own entry, else the US key's place (a letter's
// capital with Shift).
inline KeyPress layout_press(const std::vector<LayoutKey>& layout, uint8_t character) {
    for (const LayoutKey& key : layout) {
        if (key.character == character) return {key.character, key.scan_code, key.shift_flags};
    }
    const bool capital = character >= 'A' && character <= 'Z';
    if (capital) {
        for (const LayoutKey& key : layout) {
            if (key.character == character + 0x20) return {character, key.scan_code, SHIFT};
        }
    }
    return us_key_press(character);
}

// Presses the keys that type `text` under the layout.
inline void type_under(testpc::TestMachine& machine, const std::vector<LayoutKey>& layout,
                       std::string_view text) {
    for (char character : text)
        machine.press(layout_press(layout, static_cast<uint8_t>(character)));
}

}  // namespace layout_keys
