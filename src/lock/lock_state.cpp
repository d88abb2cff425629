#include "lock/lock_state.h"

#include "platform/platform.h"

LockState g_lock;

void wipe_passwords() {
    g_lock.typed_password.wipe();
    g_lock.stored_password_1.wipe();
    g_lock.stored_password_2.wipe();
    g_lock.typed_too_long = false;
    g_lock.password_key.wipe();
}

void reset_lock_state() {
    g_lock.log_file.close();
    wipe_passwords();
    g_lock.key_number = '1';
    g_lock.config_path.clear();
    g_lock.password_path_1.clear();
    g_lock.password_path_2.clear();
    g_lock.started_from_config = false;
    g_lock.return_directory.clear();
}

void end_lock(int exit_code) {
    wipe_passwords();
    if (g_lock.started_from_config) set_current_directory(g_lock.return_directory);
    end_program(exit_code);
}
