#include "common/platform.h"
#include "common/sound_effects.h"
#include "common/types.h"
#include "lock/lock_state.h"
#include "lock/lock_texts.h"
#include "lock/veldrix.h"

void not_configured_page() {
    screen_clear();
    cursor_to(38, 10);
    set_fore(colour::yellow + colour::blink);
    put_line(text::NOT_CONFIGURED_ERROR);
    set_fore(colour::white);
    cursor_to(17, 12);
    put_line(text::NOT_CONFIGURED);
}

// No usable configuration: the warning box in the log, then the page that sends the user to
// KEYSET.EXE.
void stop_not_configured() {
    log_config_missing();
    not_configured_page();
    beep();
    wait_ms(5000);
    screen_clear();
    cursor_restore();
    cursor_to(1, 1);
    end_lock(1);
}
