// The title of every page, and the notice that AUTOEXEC.BAT will change.
#include "common/platform.h"
#include "common/types.h"
#include "setup/page_tools.h"
#include "setup/settler.h"
#include "setup/settler_state.h"
#include "setup/settler_texts.h"

void show_banner() {
    screen_clear();
    line_at(33, 1, colour::light_cyan, text::TITLE_RULE);
    line_at(33, 2, colour::white, text::TITLE_NAME);
    line_at(33, 3, colour::light_cyan, text::TITLE_RULE);
    line_at(36, 4, colour::white, text::TITLE_PAGE);
}

uint8_t read_choice_key() {
    uint8_t key = read_key();
    // An extended key folds into the upper half: its scan code plus 128.
    if (key == 0) key = static_cast<uint8_t>(read_key() + 128);
    return key;
}

void show_notice() {
    line_at(40, 10, colour::yellow + colour::blink, text::NOTE);
    put_line();
    set_fore(colour::white);
    for (const char* line : text::NOTICE_LINES) put_line(line);
    line_at(26, 20, colour::yellow, text::NOTICE_CHOICES);

    settler.last_key = read_choice_key();
    if (settler.last_key == 27) {
        cursor_restore();
        cursor_to(1, 24);
        end_program(1);
    }
}
