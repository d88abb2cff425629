#include "tools/keyset/keyset_state.h"

#include "tools/common_tools/tool_screen.h"

KeysetState keyset;

void reset_keyset_state() {
    keyset.key_count = '1';
    keyset.current_password.wipe();
    for (PasswordText& password : keyset.new_passwords) password.wipe();
}

void end_keyset(int exit_code) {
    reset_keyset_state();
    end_tool(exit_code);
}
