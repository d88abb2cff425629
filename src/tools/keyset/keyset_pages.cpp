#include "common/platform.h"
#include "common/types.h"
#include "tools/common_tools/password_box.h"
#include "tools/common_tools/password_check.h"
#include "tools/common_tools/tool_screen.h"
#include "tools/keyset/keyset.h"
#include "tools/keyset/keyset_state.h"
#include "tools/keyset/keyset_texts.h"

namespace {

constexpr uint8_t ESC = 27;
constexpr char CTRL_Z = 26;  // would end the password file for the boot lock's line read

void refuse(TextSpan why) {
    show_tool_message(OUTCOME_ROW, why, colour::yellow);
}

void clear_refusal() {
    set_back(colour::black);
    cursor_to(1, OUTCOME_ROW);
    clear_line_end();
}

bool holds_ctrl_z(const PasswordText& password) {
    for (int i = 0; i < password.size(); ++i) {
        if (password[i] == CTRL_Z) return true;
    }
    return false;
}

// One entry that is usable as a password, asked again until it is; Esc leaves.
void read_usable(TextSpan label, PasswordText& into) {
    for (;;) {
        EntryEnd end = read_password_entry(label, into);
        if (end == EntryEnd::escaped) leave_unchanged();
        if (end == EntryEnd::empty) {
            refuse(text::EMPTY_PASSWORD);
        } else if (end == EntryEnd::too_long) {
            refuse(text::TOO_LONG);
        } else if (holds_ctrl_z(into)) {
            into.wipe();
            refuse(text::CTRL_Z_REFUSED);
        } else {
            return;
        }
    }
}

}  // namespace

void clear_questions() {
    for (int row = PASSWORD_BOX_FIRST_ROW; row <= PASSWORD_BOX_LAST_ROW; ++row) {
        set_back(colour::black);
        cursor_to(1, row);
        clear_line_end();
    }
    clear_esc_hint();
}

// A readable PW1.DAT is a configuration in force: only who knows key 1 may replace it. A file
// that cannot be deciphered is no configuration; the boot lock refuses it just the same.
void require_current_password() {
    if (check_key_password(text::PASSWORD_FILE_1, "") == PasswordCheck::unreadable) return;
    for (;;) {
        EntryEnd end = read_password_entry(text::ASK_CURRENT, keyset.current_password);
        if (end == EntryEnd::escaped) leave_unchanged();
        PasswordCheck check = check_key_password(text::PASSWORD_FILE_1, keyset.current_password);
        keyset.current_password.wipe();
        if (end == EntryEnd::typed && check == PasswordCheck::matches) break;
        refuse(text::WRONG_PASSWORD);
    }
    clear_refusal();
}

void ask_key_count() {
    show_tool_title(text::PAGE_NAME);
    cursor_to(text::ASK_KEY_COUNT_COLUMN, text::ASK_KEY_COUNT_ROW);
    set_fore(colour::white);
    put_text(text::ASK_KEY_COUNT);
    set_fore(colour::light_cyan);
    put_text(text::KEY_FIELD);
    show_esc_hint();
    cursor_to(text::ASK_KEY_COUNT_COLUMN + TextSpan(text::ASK_KEY_COUNT).size,
              text::ASK_KEY_COUNT_ROW);
    for (;;) {
        uint8_t key = read_key();
        if (key == ESC) leave_unchanged();
        if (key == '1' || key == '2') {
            keyset.key_count = static_cast<KeySlot>(key);
            break;
        }
    }
    show_tool_title(text::PAGE_NAME);
}

void ask_new_password(KeySlot key) {
    bool second = key == '2';
    PasswordText& password = keyset.new_passwords[second ? 1 : 0];
    for (;;) {
        read_usable(second ? text::ASK_NEW_2 : text::ASK_NEW_1, keyset.first_entry);
        read_usable(second ? text::ASK_AGAIN_2 : text::ASK_AGAIN_1, keyset.second_entry);
        bool same = equal_in_constant_time(keyset.first_entry, keyset.second_entry);
        if (same) password.assign(keyset.first_entry);
        keyset.first_entry.wipe();
        keyset.second_entry.wipe();
        if (same) break;
        refuse(text::NOT_SAME);
    }
    clear_refusal();
}
