// The last pages: the manual, KEYSET, the summary with its countdown, and the restart.
#include "common/command_runner.h"
#include "common/platform.h"
#include "common/sound_effects.h"
#include "common/types.h"
#include "setup/page_tools.h"
#include "setup/settler.h"
#include "setup/settler_state.h"
#include "setup/settler_texts.h"

namespace {

constexpr int SUMMARY_ROW_ROOM = 79 - 37;  // what a row holds from column 38 to 79

}  // namespace

void offer_manual_print() {
    show_banner();
    settler.answer_yes = false;
    settler.answered = false;
    cursor_to(23, 12);
    set_fore(colour::white);
    put_text(text::ASK_PRINT);
    set_fore(colour::light_cyan);
    put_text(text::ANSWER_MARK);
    cursor_to(58, 12);
    while (!settler.answered) {
        settler.last_key = read_key();
        uint8_t key = settler.last_key;
        if (key == 'Y' || key == 'y') {
            settler.answered = true;
            settler.answer_yes = true;
        } else if (key == 'N' || key == 'n') {
            settler.answered = true;
        }
    }
    if (!settler.answer_yes) return;

    beep();
    screen_clear();
    show_banner();
    line_at(23, 12, colour::white, text::PRINTER_READY);
    line_at(31, 21, colour::yellow + colour::blink, text::HIT_ENTER);
    blank_rest_of_row_black();
    settler.discard_line = read_line(255);
    screen_clear();
    show_banner();
    line_at(37, 12, colour::white + colour::blink, text::PRINTING);
    blank_rest_of_row_black();
    vectors_swap();
    run_dos_command(text::TAIL_PRINT_MANUAL);
    vectors_swap();
}

void run_keyset() {
    vectors_swap();
    run_target_dir_commands();
    run_dos_command(text::TAIL_KEYSET);
    vectors_swap();
}

void show_summary_and_countdown() {
    screen_clear();
    settler.countdown = 5;
    show_banner();
    cursor_to(1, 7);
    set_fore(colour::white);
    for (const char* line : text::SUMMARY_LINES) put_line(line);
    put_line();
    bool drives_differ = !settler.target_drive.equals(settler.boot_drive);
    put_line(after_blanks(37, text::ECHO_OFF));
    if (drives_differ) put_line(after_blanks(37, joined(settler.target_drive, ":")));
    put_line(after_blanks(37, joined(text::CD_ROOT, settler.target_dir)));
    put_line(after_blanks(37, text::START_LOCK));
    if (drives_differ) put_line(after_blanks(37, joined(settler.boot_drive, ":")));
    put_line(after_blanks(37, text::CD_ROOT));
    if (settler.config_written) {
        if (settler.switches_added) put_line(after_blanks(37, text::SWITCHES_LINE));
        // From column 38 like the others, or as far left as it needs to fit in its row.
        int size = settler.install_shown.size();
        int blanks = size <= SUMMARY_ROW_ROOM ? 37 : (size <= 77 ? 79 - size : 2);
        put_line(after_blanks(blanks, settler.install_shown));
    }
    put_line();
    put_line();
    set_fore(colour::yellow);
    put_line(after_blanks(25, text::REMOVE_FLOPPIES));
    line_at(31, 21, colour::white + colour::blink, text::HIT_ENTER);
    blank_rest_of_row_black();
    wait_ms(1000);
    settler.discard_line = read_line(255);

    screen_clear();
    show_banner();
    line_at(23, 12, colour::yellow, text::REBOOTING);
    blank_rest_of_row_black();
    wait_ms(1000);
    for (settler.countdown_step = 1; settler.countdown_step <= 6; ++settler.countdown_step) {
        line_at(42, 14, colour::white, decimal(settler.countdown));
        beep();
        wait_ms(1000);
        --settler.countdown;
        blank_rest_of_row_black();
    }
    speaker_on(3000);
    wait_ms(1000);
    speaker_off();
}

void finish_early() {
    settler.autoexec_file.close();
    wait_ms(4000);
    show_summary_and_countdown();
    wait_ms(3000);
    warm_reboot();
}
