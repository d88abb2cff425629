// KEYSET's program-wide state, in one place, so that every end of the run can wipe it.
#pragma once

#include "common/bounded_string.h"
#include "common/types.h"

struct KeysetState {
    KeySlot key_count = '1';        // "1" or "2", as pressed
    PasswordText current_password;  // key 1's password, as typed to prove it
    PasswordText stored_password;   // key 1's password, as PW1.DAT holds it
    PasswordText new_passwords[2];  // the new passwords of key 1 and key 2
    Text255 files_key;  // the key PW1.DAT was read under ("" when there was none to read)
    bool install_key_given = true;  // the INSTALL= line follows the key written with
};

extern KeysetState g_keyset;

void reset_keyset_state();  // also wipes the passwords
[[noreturn]] void end_keyset(int exit_code);
