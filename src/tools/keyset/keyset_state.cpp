#include "tools/keyset/keyset_state.h"

#include "tools/common_tools/tool_screen.h"

KeysetState g_keyset;

void reset_keyset_state() {
    g_keyset.key_count = '1';
    g_keyset.files_key.wipe();
    g_keyset.install_key_given = true;
    g_keyset.current_password.wipe();
    g_keyset.stored_password.wipe();
    for (PasswordText& password : g_keyset.new_passwords) password.wipe();
}

void end_keyset(int exit_code) {
    reset_keyset_state();
    end_tool(exit_code);
}
