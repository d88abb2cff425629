#include "cipher/password_file.h"
#include "common/break_guard.h"
#include "common/settings.h"
#include "common/types.h"
#include "platform/platform.h"
#include "start_files/install_key.h"
#include "tools/common_tools/new_password.h"
#include "tools/common_tools/password_box.h"
#include "tools/common_tools/tool_screen.h"
#include "tools/keyset/keyset.h"
#include "tools/keyset/keyset_state.h"
#include "tools/keyset/keyset_texts.h"

void clear_questions() {
    for (int row = PASSWORD_BOX_FIRST_ROW; row <= PASSWORD_BOX_LAST_ROW; ++row) {
        set_back(colour::black);
        cursor_to(1, row);
        clear_line_end();
    }
    clear_esc_hint();
}

namespace {

// PW1.DAT under one key, into the stored password; a key the lock cannot use reads nothing.
PasswordFileForm read_key_1_under(TextSpan key) {
    if (!cipher_key_usable(key)) return PasswordFileForm::unreadable;
    return read_password_file(keyset_text::PASSWORD_FILE_1, key, g_keyset.stored_password);
}

// Key 1's password as the boot lock would read it from PW1.DAT: deciphered, or a file in the
// clear that is nothing but a password (which the lock enciphers at its next start). Under every
// key the lock knows, in turn: the setting, the key of the lock's INSTALL= line (the default when
// it names none: the key the files were last written under, when the setting has been changed
// since to have KEYSET write them under a new one), the default, then the keys VELDRIX.CFG
// records for a change cut short. The key that read it is kept for the change.
PasswordFileForm read_key_1_password() {
    Text255 key = password_file_key();
    PasswordFileForm form = read_key_1_under(key);
    if (form == PasswordFileForm::unreadable) {
        read_install_key(key);
        if (key.empty()) key.assign(PASSWORD_FILE_KEY_DEFAULT);
        form = read_key_1_under(key);
    }
    if (form == PasswordFileForm::unreadable) {
        key.assign(PASSWORD_FILE_KEY_DEFAULT);
        form = read_key_1_under(key);
    }
    for (int index = 0; form == PasswordFileForm::unreadable && index < RECORDED_KEYS_MAX;
         ++index) {
        if (recorded_password_key(keyset_text::CONFIG_NAME, index, key))
            form = read_key_1_under(key);
    }
    if (form != PasswordFileForm::unreadable) g_keyset.files_key.assign(key);
    key.wipe();
    return form;
}

[[noreturn]] void refuse_unreadable_password_file() {
    clear_questions();
    for (const keyset_text::CentredLine& line : keyset_text::UNREADABLE_PASSWORD_FILE) {
        show_tool_message(line.row, line.text, line.colour);
    }
    disarm_break_guard();
    end_keyset(1);
}

}  // namespace

// A PW1.DAT that holds a password is a configuration in force: only who knows key 1's password
// may replace it. One that no key the lock knows can read (another key, damage, a file that does
// not open) is never replaced while VELDRIX.CFG is there: its password could not be asked for.
// Without PW1.DAT, or with an empty first line, the boot lock has no password either, and there is
// nothing to prove.
void require_current_password() {
    if (locate_file(keyset_text::PASSWORD_FILE_1, "").empty()) return;
    // Without VELDRIX.CFG the lock asks for nothing (the owner's way back from a password file no
    // key reads): there is no configuration in force to guard, and the file is replaced.
    const bool configured = !locate_file(keyset_text::CONFIG_NAME, "").empty();
    if (read_key_1_password() == PasswordFileForm::unreadable) {
        if (configured) refuse_unreadable_password_file();
        return;
    }
    if (g_keyset.stored_password.empty()) return;
    for (;;) {
        EntryEnd end = read_password_entry(keyset_text::ASK_CURRENT, g_keyset.current_password);
        if (end == EntryEnd::escaped) leave_unchanged();
        const bool same =
            end == EntryEnd::typed &&
            equal_in_constant_time(g_keyset.current_password, g_keyset.stored_password);
        g_keyset.current_password.wipe();
        if (same) break;
        show_refusal(WRONG_PASSWORD);
    }
    g_keyset.stored_password.wipe();
    clear_refusal();
}

void ask_key_count() {
    show_tool_title(keyset_text::PAGE_NAME);
    cursor_to(keyset_text::ASK_KEY_COUNT_COLUMN, keyset_text::ASK_KEY_COUNT_ROW);
    set_fore(colour::white);
    put_text(keyset_text::ASK_KEY_COUNT);
    set_fore(colour::light_cyan);
    put_text(keyset_text::KEY_FIELD);
    show_esc_hint();
    cursor_to(keyset_text::ASK_KEY_COUNT_COLUMN + TextSpan(keyset_text::ASK_KEY_COUNT).size,
              keyset_text::ASK_KEY_COUNT_ROW);
    for (;;) {
        uint8_t key = read_key();
        if (key == key::escape) leave_unchanged();
        if (key == '1' || key == '2') {
            g_keyset.key_count = static_cast<KeySlot>(key);
            break;
        }
    }
    show_tool_title(keyset_text::PAGE_NAME);
}

void ask_new_password(KeySlot key) {
    bool second = key == '2';
    if (!read_new_password_twice(second ? keyset_text::ASK_NEW_2 : keyset_text::ASK_NEW_1,
                                 second ? keyset_text::ASK_AGAIN_2 : keyset_text::ASK_AGAIN_1,
                                 g_keyset.new_passwords[second ? 1 : 0])) {
        leave_unchanged();
    }
}
