#include "cipher/file_cipher.h"
#include "common/file_lookup.h"
#include "common/settings.h"
#include "platform/platform.h"
#include "start_files/install_key.h"
#include "tools/common_tools/new_password.h"
#include "tools/common_tools/password_box.h"
#include "tools/common_tools/password_check.h"
#include "tools/common_tools/tool_screen.h"
#include "tools/common_tools/tool_secrets.h"
#include "tools/wandel/wandel.h"
#include "tools/wandel/wandel_texts.h"

namespace {

// The password file of the key, where the lookup found it; the run ends when it is missing.
LookupResult password_file_of(KeySlot key) {
    LookupResult found = find_required(password_file_name(key));
    if (found.empty()) fail_tool(wandel_text::NOT_CONFIGURED);
    return found;
}

// Esc at any entry leaves the password as it was.
EntryEnd read_entry(TextSpan label, PasswordText& into) {
    EntryEnd end = read_password_entry(label, into);
    if (end == EntryEnd::escaped) fail_tool(wandel_text::NOTHING_CHANGED);
    return end;
}

}  // namespace

// A password file that cannot be read under the key setting holds no password that could be
// checked: the run ends before anything is asked.
void require_current_password(KeySlot key) {
    LookupResult file = password_file_of(key);
    if (check_key_password(file, "") == PasswordCheck::unreadable)
        fail_tool(wandel_text::NOT_CONFIGURED);
    TextSpan label = key == '2' ? wandel_text::ASK_CURRENT_2 : wandel_text::ASK_CURRENT_1;
    for (;;) {
        EntryEnd end = read_entry(label, g_tool_secrets.typed);
        if (end == EntryEnd::empty) {
            show_refusal(wandel_text::NO_PASSWORD);
            continue;
        }
        PasswordCheck check = check_key_password(file, g_tool_secrets.typed);
        g_tool_secrets.typed.wipe();
        if (check == PasswordCheck::unreadable) fail_tool(wandel_text::NOT_CONFIGURED);
        if (end == EntryEnd::typed && check == PasswordCheck::matches) break;
        show_refusal(WRONG_PASSWORD);
    }
    clear_refusal();
}

void ask_new_password() {
    if (!read_new_password_twice(wandel_text::ASK_NEW, wandel_text::ASK_NEW_AGAIN,
                                 g_tool_secrets.new_password)) {
        fail_tool(wandel_text::NOTHING_CHANGED);
    }
}

void write_new_password(KeySlot key) {
    LookupResult file = password_file_of(key);
    // The file's plain form: the password as its first line.
    Text255 plain(g_tool_secrets.new_password);
    plain.append("\r\n");
    Text255 cipher_key = password_file_key();
    CipherResult result = write_enciphered_file(
        file, cipher_key, reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
    cipher_key.wipe();
    plain.wipe();
    if (result != CipherResult::enciphered) fail_tool(cipher_result_message(result));
}

bool give_install_line_the_key() {
    Text255 key = password_file_key();
    const bool given = give_install_key(key) != InstallKeyChange::failed;
    key.wipe();
    return given;
}
