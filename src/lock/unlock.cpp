#include "common/break_guard.h"
#include "common/platform.h"
#include "common/types.h"
#include "lock/lock_state.h"
#include "lock/veldrix.h"

// The title, the first entry, then the check, which returns only after a correct password.
void unlock_with(KeySlot slot) {
    show_lock_banner();
    read_password();
    check_password(slot);
}

// A correct password: the access is logged and the start-up of the machine goes on.
void finish_unlocked() {
    log_access();
    set_back(colour::black);
    set_fore(colour::black);
    clear_line_end();
    log_correct();
    disarm_break_guard();
    cursor_to(1, 25);
    cursor_restore();
    end_lock(0);
}
