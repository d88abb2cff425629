#include "common/platform.h"
#include "common/types.h"
#include "tools/keyset/keyset.h"
#include "tools/keyset/keyset_texts.h"

namespace {

constexpr const char* BOX_TOP =
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF";
constexpr const char* BOX_SIDES = "\xB3                     \xB3";
constexpr const char* BOX_FIELD =
    "\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1";
constexpr const char* BOX_BOTTOM = "\xC0\xC4\xC4\xC4\xC4 21 Char Max \xC4\xC4\xC4\xC4\xD9";
constexpr int BOX_COLUMN = 30;
constexpr int BOX_ROW = 10;
constexpr uint8_t ENTER = 13;
constexpr uint8_t ESC = 27;

void clear_row(int row) {
    set_back(colour::black);
    cursor_to(1, row);
    clear_line_end();
}

void draw_box(TextSpan label) {
    for (int row = BOX_ROW; row <= BOX_ROW + 3; ++row) clear_row(row);
    cursor_to(BOX_COLUMN, BOX_ROW);
    set_fore(colour::white);
    put_line(BOX_TOP);
    cursor_to(BOX_COLUMN, BOX_ROW + 1);
    put_text(BOX_SIDES);
    cursor_to(BOX_COLUMN + 1, BOX_ROW + 1);
    set_fore(colour::blue);
    put_text(BOX_FIELD);
    cursor_to(BOX_COLUMN, BOX_ROW + 2);
    set_fore(colour::white);
    put_line(BOX_BOTTOM);
    cursor_to((screen_columns - label.size) / 2 + 1, BOX_ROW + 3);
    put_text(label);
    show_esc_hint();
    cursor_to(BOX_COLUMN + 1, BOX_ROW + 1);
}

}  // namespace

void show_esc_hint() {
    cursor_to((screen_columns - TextSpan(text::ESC_HINT).size) / 2 + 1, text::ESC_HINT_ROW);
    set_fore(colour::dark_grey);
    set_back(colour::black);
    put_text(text::ESC_HINT);
}

void clear_questions() {
    for (int row = BOX_ROW; row <= BOX_ROW + 3; ++row) clear_row(row);
    clear_row(text::ESC_HINT_ROW);
}

// Every key but Enter and Esc is a character of the password, as at the boot lock's prompt; keys
// past the 21st get no star and make the entry too long.
KeysetEntry read_keyset_entry(TextSpan label, PasswordText& into) {
    into.wipe();
    draw_box(label);
    bool too_long = false;
    for (;;) {
        uint8_t key = read_key();
        if (key == ESC) {
            into.wipe();
            return KeysetEntry::escaped;
        }
        if (key == ENTER) {
            if (too_long) {
                into.wipe();
                return KeysetEntry::too_long;
            }
            return into.empty() ? KeysetEntry::empty : KeysetEntry::typed;
        }
        if (into.full()) {
            too_long = true;
            continue;
        }
        into.push_back(static_cast<char>(key));
        cursor_to(BOX_COLUMN + into.size(), BOX_ROW + 1);
        set_fore(colour::white);
        set_back(colour::black);
        put_text("*");
    }
}
