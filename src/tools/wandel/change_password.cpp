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

void read_new(TextSpan label, PasswordText& into) {
    clear_entry_rows();
    EntryEnd end = read_password_entry(label, into);
    if (end == EntryEnd::empty) fail_tool(text::NO_PASSWORD);
    if (end == EntryEnd::too_long) fail_tool(text::TOO_LONG);
}

}  // namespace

void require_current_password(KeySlot key) {
    LookupResult file = password_file_of(key);
    clear_entry_rows();
    EntryEnd end = read_password_entry(key == '2' ? text::ASK_CURRENT_2 : text::ASK_CURRENT_1,
                                       tool_secrets.typed);
    if (end == EntryEnd::empty) fail_tool(text::NO_PASSWORD);
    PasswordCheck check = check_key_password(file, tool_secrets.typed);
    tool_secrets.typed.wipe();
    if (check == PasswordCheck::unreadable) fail_tool(text::NOT_CONFIGURED);
    if (end != EntryEnd::typed || check != PasswordCheck::matches) fail_tool(text::WRONG_PASSWORD);
}

void ask_new_password() {
    read_new(text::ASK_NEW, tool_secrets.new_typed);
    for (int i = 0; i < tool_secrets.new_typed.size(); ++i) {
        if (tool_secrets.new_typed[i] == CTRL_Z) fail_tool(text::CTRL_Z_REFUSED);
    }
    read_new(text::ASK_NEW_AGAIN, tool_secrets.new_again);
    if (!equal_in_constant_time(tool_secrets.new_typed, tool_secrets.new_again)) {
        fail_tool(text::NOT_SAME);
    }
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
