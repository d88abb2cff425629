// The last pages: the manual, KEYSET, the summary with its countdown, and the restart.
#include "common/command_runner.h"
#include "common/page_kit.h"
#include "common/sound_effects.h"
#include "common/types.h"
#include "platform/platform.h"
#include "settler/settler.h"
#include "settler/settler_state.h"
#include "settler/settler_texts.h"
#include "start_files/lock_lines.h"

namespace {

constexpr int SUMMARY_ROW_ROOM = 79 - 37;  // what a row holds from column 38 to 79

// One file's words, then the lines added to it, each from column 38 or as far left as it needs to
// fit in its row. Gives the rows it took.
int show_file_lines(StartRole role, const StartFileNames& names, bool saved) {
    int rows = 0;
    const TextSpan file = bare_name(names.file);
    if (saved) {
        put_line(joined(joined(settler_text::SUMMARY_OLD, file, settler_text::SUMMARY_RENAMED),
                        bare_name(names.saved), settler_text::SUMMARY_FOLLOWING));
        put_line(joined(settler_text::SUMMARY_ADDED, file, settler_text::SUMMARY_FILE_END));
    } else {
        put_line(joined(settler_text::SUMMARY_NO_OLD, file, settler_text::SUMMARY_NOT_KEPT));
        put_line(joined(settler_text::SUMMARY_YOUR_NEW, file, settler_text::SUMMARY_FILE_END));
    }
    rows += 2;
    // The batch's lines after an empty row, the configuration file's (which follow) at once.
    if (role == StartRole::batch) {
        put_line();
        ++rows;
    }
    const LockLines& lines = g_settler.lines;
    for (const LockLineRow& row : LOCK_LINES) {
        if (row.role != role || !lock_line_written(lines, row)) continue;
        const Text255 text = lock_line_text(lines, row, true);
        const int size = text.size();
        const int blanks = size <= SUMMARY_ROW_ROOM ? 37 : (size <= 77 ? 79 - size : 2);
        put_line(after_blanks(blanks, text));
        ++rows;
    }
    if (role == StartRole::config && g_settler.lines.switches_given_n > 0) {
        put_line(after_blanks(37, settler_text::SUMMARY_SWITCHES_N));
        ++rows;
    }
    return rows;
}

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
    // The installation's last file step, then everything on the disk before the restart.
    retire_lock_standby();
    disks_flush();
    screen_clear();
    show_banner();
    cursor_to(1, 7);
    set_fore(colour::white);
    const StartLayout& layout = g_settler.layout;
    int row = 7;
    const bool batch = layout.batch_start == BatchStart::runs;
    if (batch) row += show_file_lines(StartRole::batch, layout.batch, g_settler.batch_saved);
    if (g_settler.lines.with_install) {
        // An empty row between the two files where the rows allow it.
        if (batch && g_settler.lines.target_drive.equals(g_settler.lines.boot_drive)) {
            put_line();
            ++row;
        }
        row += show_file_lines(StartRole::config, layout.config, g_settler.config_saved);
    }
    // Two empty lines, or as many as leave the warning above "Hit Enter".
    for (int blank = 0; blank < 2 && row < settler_text::SUMMARY_LAST_FLOPPY_ROW; ++blank, ++row) {
        put_line();
    }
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
    disks_flush();  // a restart by a jump to the BIOS passes by a disk cache's own flush
    warm_reboot();
}
