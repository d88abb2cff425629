#include "common/break_guard.h"
#include "lock/lock_state.h"
#include "lock/veldrix.h"

// The boot lock, top to bottom. read_key_count returns only after a correct password.
void veldrix_main() {
    reset_lock_state();
    arm_break_guard();
    take_start_tail();
    show_lock_banner();
    finish_interrupted_changes();
    check_lock_files();
    read_key_count();
    finish_unlocked();
}
