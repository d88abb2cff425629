#include "common/platform.h"
#include "common/types.h"
#include "lock/lock_state.h"
#include "lock/lock_texts.h"
#include "lock/veldrix.h"

// A missing tool file: the page names it and stays on the screen after the end.
void not_found_page(TextSpan name) {
    screen_clear();
    cursor_to(1, 10);
    set_fore(colour::white + colour::blink);
    put_line(text::NOT_FOUND_ERROR);
    cursor_to(1, 12);
    set_fore(colour::white);
    Text255 line(text::NOT_FOUND_INDENT);
    line.append(name);
    line.append(text::NOT_FOUND_TAIL);
    put_line(line);
    set_fore(colour::black);
    set_back(colour::black);
    clear_line_end();
    cursor_to(1, 24);
    wait_ms(2000);
    end_lock(1);
}
