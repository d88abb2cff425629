// The boot lock's program-wide state: what outlives a step of the run or must be wiped on every
// way out, in one place.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "common/settings.h"
#include "common/text_file.h"
#include "common/types.h"
#include "start_files/start_files.h"

struct LockState {
    KeySlot key_number = '1';        // the key whose password is asked for
    PasswordText typed_password;     // the password typed last
    bool typed_too_long = false;     // the last entry ran past 21 keys: it matches nothing
    PasswordText stored_password_1;  // first line of PW1.DAT
    PasswordText stored_password_2;  // first line of PW2.DAT
    // Where the lookups found the configuration files: the bare name, or "\" and the name when
    // the file lies only in the root directory. Opened, and named to the cipher, by this path.
    LookupResult config_path;
    LookupResult password_path_1;
    LookupResult password_path_2;
    BoundedString<CIPHER_KEY_MAX_SIZE> password_key;  // the key of PW1.DAT and PW2.DAT for this run
    bool started_from_config = false;  // the run that CONFIG.SYS starts (command tail /BOOT)
    PathText return_directory;         // where that run changes back to at its end
    TextFile log_file;                 // VELDRIX.LOG
};

extern LockState g_lock;

// Back to the state of a fresh start (the passwords wiped, the files closed).
void reset_lock_state();

// Overwrites the typed and the stored passwords.
void wipe_passwords();

// Every way out of the boot lock: the passwords and the key wiped, the run from CONFIG.SYS back in
// the directory it started in, then end_program.
[[noreturn]] void end_lock(int exit_code);
