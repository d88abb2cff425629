#include "common/platform.h"
#include "common/types.h"
#include "lock/lock_texts.h"
#include "lock/veldrix.h"

// The title at the top of every page; leaves black on black as the colours in force.
void show_lock_banner() {
    screen_clear();
    cursor_to(33, 1);
    set_fore(colour::light_cyan);
    put_line(text::BANNER_RULE);
    set_fore(colour::white);
    cursor_to(33, 2);
    put_line(text::BANNER_NAME);
    set_fore(colour::light_cyan);
    cursor_to(33, 3);
    put_line(text::BANNER_RULE);
    cursor_to(32, 6);
    set_fore(colour::white);
    put_line(text::BANNER_SUBTITLE);
    set_fore(colour::black);
    set_back(colour::black);
    clear_line_end();
}
