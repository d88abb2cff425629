#include "common/boot_mark.h"
#include "common/break_guard.h"
#include "common/platform.h"
#include "common/types.h"
#include "lock/lock_state.h"
#include "lock/veldrix.h"

// The title, the first entry, then the check, which returns only after a correct password.
void unlock_with(KeySlot slot) {
    show_lock_banner();
    encipher_plain_password_file(slot);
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
    // Opened from CONFIG.SYS: the run from AUTOEXEC.BAT that follows in this start lets it pass.
    if (lock.started_from_config) set_boot_mark();
    end_lock(0);
}
