#include "lock/lock_state.h"

#include "common/platform.h"

LockState lock;

void wipe_passwords() {
    lock.typed_password.wipe();
    lock.stored_password_1.wipe();
    lock.stored_password_2.wipe();
    lock.typed_too_long = false;
    lock.password_key.wipe();
}

void reset_lock_state() {
    lock.data_file.close();
    lock.log_file.close();
    wipe_passwords();
    lock.key_number = '1';
    lock.key_count = 0;
    lock.key_accepted = false;
    lock.config_path.clear();
    lock.password_path_1.clear();
    lock.password_path_2.clear();
    lock.started_from_config = false;
    lock.return_directory.clear();
}

void end_lock(int exit_code) {
    wipe_passwords();
    if (lock.started_from_config) set_current_directory(lock.return_directory);
    end_program(exit_code);
}
