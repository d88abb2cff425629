#include "cipher/file_cipher.h"
#include "common/file_lookup.h"
#include "common/platform.h"
#include "common/settings.h"
#include "tools/common_tools/password_box.h"
#include "tools/common_tools/password_check.h"
#include "tools/common_tools/tool_screen.h"
#include "tools/common_tools/tool_secrets.h"
#include "tools/wandel/wandel.h"
#include "tools/wandel/wandel_texts.h"

namespace {

constexpr char CTRL_Z = 26;  // would end the password file for the boot lock's line read
constexpr int BOX_ROWS_FIRST = 10;
constexpr int BOX_ROWS_LAST = 13;

// The password file of the key, where the lookup found it; the run ends when it is missing.
LookupResult password_file_of(KeySlot key) {
    LookupResult found = find_required(password_file_name(key));
    if (found.empty()) fail_tool(text::NOT_CONFIGURED);
    return found;
}

// The key page and the box share rows; each entry starts on cleared rows.
void clear_entry_rows() {
    set_back(colour::black);
    for (int row = BOX_ROWS_FIRST; row <= BOX_ROWS_LAST; ++row) {
        cursor_to(1, row);
        clear_line_end();
    }
}

// The reason for the next entry stays on the outcome row while it is typed.
void refuse(TextSpan why) {
    show_tool_message(OUTCOME_ROW, why, colour::yellow);
}

void clear_refusal() {
    set_back(colour::black);
    cursor_to(1, OUTCOME_ROW);
    clear_line_end();
}

EntryEnd read_entry(TextSpan label, PasswordText& into) {
    clear_entry_rows();
    EntryEnd end = read_password_entry(label, into);
    if (end == EntryEnd::escaped) fail_tool(text::NOTHING_CHANGED);
    return end;
}

bool holds_ctrl_z(const PasswordText& password) {
    for (int i = 0; i < password.size(); ++i) {
        if (password[i] == CTRL_Z) return true;
    }
    return false;
}

// One entry that can be a password, asked again until it is.
void read_usable(TextSpan label, PasswordText& into) {
    for (;;) {
        EntryEnd end = read_entry(label, into);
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

void require_current_password(KeySlot key) {
    LookupResult file = password_file_of(key);
    TextSpan label = key == '2' ? text::ASK_CURRENT_2 : text::ASK_CURRENT_1;
    for (;;) {
        EntryEnd end = read_entry(label, tool_secrets.typed);
        if (end == EntryEnd::empty) {
            refuse(text::NO_PASSWORD);
            continue;
        }
        PasswordCheck check = check_key_password(file, tool_secrets.typed);
        tool_secrets.typed.wipe();
        if (check == PasswordCheck::unreadable) fail_tool(text::NOT_CONFIGURED);
        if (end == EntryEnd::typed && check == PasswordCheck::matches) break;
        refuse(text::WRONG_PASSWORD);
    }
    clear_refusal();
}

void ask_new_password() {
    for (;;) {
        read_usable(text::ASK_NEW, tool_secrets.new_typed);
        read_usable(text::ASK_NEW_AGAIN, tool_secrets.new_again);
        bool same = equal_in_constant_time(tool_secrets.new_typed, tool_secrets.new_again);
        tool_secrets.new_again.wipe();
        if (same) break;
        tool_secrets.new_typed.wipe();
        refuse(text::NOT_SAME);
    }
    clear_refusal();
}

void write_new_password(KeySlot key) {
    LookupResult file = password_file_of(key);
    // The file's plain form: the password as its first line.
    Text255 plain(tool_secrets.new_typed);
    plain.append("\r\n");
    Text255 cipher_key = password_file_key();
    CipherResult result = write_enciphered_file(
        file, cipher_key, reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
    cipher_key.wipe();
    plain.wipe();
    if (result != CipherResult::enciphered) fail_tool(cipher_result_message(result));
}
