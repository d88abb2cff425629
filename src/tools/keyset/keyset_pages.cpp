#include "common/platform.h"
#include "common/types.h"
#include "tools/common_tools/new_password.h"
#include "tools/common_tools/password_box.h"
#include "tools/common_tools/password_check.h"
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

// A readable PW1.DAT is a configuration in force: only who knows key 1 may replace it. A file
// that cannot be deciphered is no configuration; the boot lock refuses it just the same.
void require_current_password() {
    if (check_key_password(keyset_text::PASSWORD_FILE_1, "") == PasswordCheck::unreadable) return;
    for (;;) {
        EntryEnd end = read_password_entry(keyset_text::ASK_CURRENT, g_keyset.current_password);
        if (end == EntryEnd::escaped) leave_unchanged();
        PasswordCheck check =
            check_key_password(keyset_text::PASSWORD_FILE_1, g_keyset.current_password);
        g_keyset.current_password.wipe();
        if (end == EntryEnd::typed && check == PasswordCheck::matches) break;
        show_refusal(WRONG_PASSWORD);
    }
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
