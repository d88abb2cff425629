// The title of every page, and the notice that AUTOEXEC.BAT will change.
#include "common/page_kit.h"
#include "common/platform.h"
#include "common/types.h"
#include "settler/settler.h"
#include "settler/settler_state.h"
#include "settler/settler_texts.h"

void show_banner() {
    screen_clear();
    draw_title(settler_text::TITLE_NAME);
    line_at(settler_text::TITLE_PAGE);
}

uint8_t read_choice_key() {
    uint8_t key = read_key();
    // An extended key folds into the upper half: its scan code plus 128.
    if (key == 0) key = static_cast<uint8_t>(read_key() + 128);
    return key;
}

void show_notice() {
    line_at(settler_text::NOTE);
    put_line();
    set_fore(colour::white);
    for (const char* line : settler_text::NOTICE_LINES) put_line(line);
    line_at(settler_text::NOTICE_CHOICES);

    if (read_choice_key() == key::escape) quit_unchanged();
}

void quit_unchanged() {
    cursor_restore();
    cursor_to(1, 24);
    end_program(1);
}
