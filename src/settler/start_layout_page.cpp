// Before anything changes: a start-up that runs no start batch file (the SHELL= line has no /P or
// has /D, or names a batch on a drive that is not there) is shown, with what the lock will then
// rely on, and the user may quit. A start-up that nothing of the lock's could start is refused.
#include "common/page_kit.h"
#include "common/platform.h"
#include "common/types.h"
#include "settler/settler.h"
#include "settler/settler_state.h"
#include "settler/settler_texts.h"

void check_start_layout() {
    settle_lock_lines();
    StartLayout& layout = g_settler.layout;
    find_start_layout(joined(g_settler.lines.boot_drive, ":\\"), layout);
    if (layout.batch_start == BatchStart::runs) return;
    const PathText& config = layout.config.file;
    if (!g_settler.lines.with_install) {
        show_banner();
        line_at(settler_text::ERROR_LINE);
        line_at(1, 12, colour::white, after_blanks(2, settler_text::CANNOT_LOCK));
        black_rest_of_row();
        cursor_to(1, 24);
        cursor_restore();
        wait_ms(3000);
        end_program(1);
    }
    const bool none = layout.batch_start == BatchStart::none;
    show_banner();
    line_at(settler_text::NOTE);
    put_line();
    set_fore(colour::white);
    put_line(joined("    ", config,
                    none ? settler_text::NO_BATCH_RUNS : settler_text::BATCH_UNWRITABLE));
    put_line(none ? settler_text::NO_BATCH_RUNS_WHY : settler_text::BATCH_UNWRITABLE_WHY);
    put_line(joined(settler_text::RELIES_ON, config, settler_text::RELIES_ON_END));
    line_at(settler_text::NOTICE_CHOICES);
    if (read_choice_key() == key::escape) {
        cursor_restore();
        cursor_to(1, 24);
        end_program(1);
    }
    show_banner();
}
