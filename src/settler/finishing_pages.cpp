// The last pages: the manual, KEYSET, the summary with its countdown, and the restart.
#include "common/command_runner.h"
#include "common/page_kit.h"
#include "common/platform.h"
#include "common/sound_effects.h"
#include "common/types.h"
#include "settler/settler.h"
#include "settler/settler_state.h"
#include "settler/settler_texts.h"

namespace {

constexpr int SUMMARY_ROW_ROOM = 79 - 37;  // what a row holds from column 38 to 79

}  // namespace

void offer_manual_print() {
    show_banner();
    text_at(settler_text::ASK_PRINT);
    set_fore(colour::light_cyan);
    put_text(settler_text::ANSWER_MARK);
    cursor_to(settler_text::ANSWER_MARK_COLUMN, settler_text::ASK_PRINT.row);
    // Only Y, y, N and n answer; each byte of an extended key counts by itself.
    uint8_t key = 0;
    while (key != 'Y' && key != 'y' && key != 'N' && key != 'n') key = read_key();
    if (key == 'N' || key == 'n') return;

    beep();
    screen_clear();
    show_banner();
    line_at(settler_text::PRINTER_READY);
    line_at(settler_text::HIT_ENTER_PRINTER);
    black_rest_of_row();
    read_line(255);  // echoed black on black; what is typed is not used
    screen_clear();
    show_banner();
    line_at(settler_text::PRINTING);
    black_rest_of_row();
    VectorsSwapped start_vectors;
    run_dos_command(settler_text::TAIL_PRINT_MANUAL);
}

void run_keyset() {
    VectorsSwapped start_vectors;
    run_target_dir_commands();
    run_dos_command(settler_text::TAIL_KEYSET);
}

void show_summary_and_countdown() {
    screen_clear();
    show_banner();
    cursor_to(1, 7);
    set_fore(colour::white);
    for (const char* line : settler_text::SUMMARY_LINES) put_line(line);
    put_line();
    bool drives_differ = !g_settler.target_drive.equals(g_settler.boot_drive);
    put_line(after_blanks(37, settler_text::ECHO_OFF));
    if (drives_differ) put_line(after_blanks(37, joined(g_settler.target_drive, ":")));
    put_line(after_blanks(37, joined(settler_text::CD_ROOT, g_settler.target_dir)));
    put_line(after_blanks(37, settler_text::START_LOCK));
    if (drives_differ) put_line(after_blanks(37, joined(g_settler.boot_drive, ":")));
    put_line(after_blanks(37, settler_text::CD_ROOT));
    if (g_settler.config_written) {
        if (g_settler.switches_added) put_line(after_blanks(37, settler_text::SWITCHES_LINE));
        // From column 38 like the others, or as far left as it needs to fit in its row.
        int size = g_settler.install_shown.size();
        int blanks = size <= SUMMARY_ROW_ROOM ? 37 : (size <= 77 ? 79 - size : 2);
        put_line(after_blanks(blanks, g_settler.install_shown));
    }
    put_line();
    put_line();
    set_fore(colour::yellow);
    put_line(after_blanks(25, settler_text::REMOVE_FLOPPIES));
    line_at(settler_text::HIT_ENTER_SUMMARY);
    black_rest_of_row();
    wait_ms(1000);
    read_line(255);  // keys pressed during the wait are taken by the read

    screen_clear();
    show_banner();
    line_at(settler_text::REBOOTING);
    black_rest_of_row();
    wait_ms(1000);
    // 5 down to 0, each for a beep and a second; the 0 stays.
    for (int countdown = 5; countdown >= 0; --countdown) {
        line_at(settler_text::COUNTDOWN_COLUMN, settler_text::COUNTDOWN_ROW, colour::white,
                decimal(countdown));
        beep();
        wait_ms(1000);
        black_rest_of_row();
    }
    speaker_on(3000);
    wait_ms(1000);
    speaker_off();
}

void finish_early() {
    wait_ms(4000);
    show_summary_and_countdown();
    wait_ms(3000);
    warm_reboot();
}
