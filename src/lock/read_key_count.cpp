#include "lock/lock_state.h"
#include "lock/veldrix.h"

// The number of keys from VELDRIX.CFG. Only 1 and 2 are configurations; anything else, the 0 of
// an empty or unreadable file among them, is treated as no configuration at all.
void read_key_count() {
    lock.data_file.open_read(lock.config_path);
    lock.key_count = lock.data_file.read_number();
    lock.data_file.skip_line();
    lock.data_file.close();
    if (lock.key_count == 1) {
        lock.key_number = '1';
        unlock_with('1');
    } else if (lock.key_count == 2) {
        choose_key();
    } else {
        stop_not_configured();
    }
}
