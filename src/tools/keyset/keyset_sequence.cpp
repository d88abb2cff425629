#include "cipher/file_cipher.h"
#include "common/break_guard.h"
#include "common/config_file.h"
#include "common/settings.h"
#include "common/types.h"
#include "platform/platform.h"
#include "start_files/install_key.h"
#include "tools/common_tools/tool_screen.h"
#include "tools/keyset/keyset.h"
#include "tools/keyset/keyset_state.h"
#include "tools/keyset/keyset_texts.h"

namespace {

// A password-file key that the boot lock cannot hand to the cipher batch would give a
// configuration that it can never open: nothing is written with it.
void require_usable_key() {
    Text255 key = password_file_key();
    const bool usable = cipher_key_usable(key);
    key.wipe();
    if (usable) return;
    show_tool_message(OUTCOME_ROW, keyset_text::KEY_UNUSABLE, colour::yellow);
    disarm_break_guard();
    end_keyset(1);
}

}  // namespace

void keyset_main() {
    reset_keyset_state();
    arm_break_guard();
    // Replacements that a power loss interrupted are finished first, so the files are whole.
    recover_replacement(keyset_text::PASSWORD_FILE_1, nullptr);
    finish_interrupted_configuration();
    show_tool_title(keyset_text::PAGE_NAME);
    require_usable_key();
    require_current_password();
    ask_key_count();
    ask_new_password('1');
    if (g_keyset.key_count == '2') ask_new_password('2');
    write_configuration();
    clear_questions();
    show_tool_message(
        OUTCOME_ROW,
        g_keyset.key_count == '2' ? keyset_text::CONFIGURED_2 : keyset_text::CONFIGURED_1,
        colour::light_cyan);
    if (!g_keyset.install_key_given) {
        show_tool_message(OUTCOME_ROW + 2, INSTALL_KEY_NOT_GIVEN, colour::yellow);
    }
    disarm_break_guard();
    end_keyset(g_keyset.install_key_given ? 0 : 1);
}

void leave_unchanged() {
    clear_questions();
    show_tool_message(OUTCOME_ROW, keyset_text::NOTHING_CHANGED, colour::yellow);
    disarm_break_guard();
    end_keyset(1);
}
