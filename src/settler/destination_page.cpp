// The three destination questions. Answers are taken as typed; only characters that the command
// interpreter would act on are refused, since every answer goes into command tails.
#include "common/page_kit.h"
#include "common/sound_effects.h"
#include "common/types.h"
#include "platform/platform.h"
#include "settler/settler.h"
#include "settler/settler_state.h"
#include "settler/settler_texts.h"

namespace {

constexpr int ANSWER_COLUMN = settler_text::ANSWER_COLUMN;
constexpr int ACCEPT_DEFAULT_ROW = settler_text::ACCEPT_DEFAULT.row;

// A refused answer is taken off the screen: its row from column 51, and the rows its echo wrapped
// into, with the line under the questions drawn again when the echo reached it.
void erase_answer(int row, int answer_size) {
    int last_row = row + (ANSWER_COLUMN - 1 + answer_size - 1) / 80;
    for (int wrapped = row + 1; wrapped <= last_row; ++wrapped) {
        cursor_to(1, wrapped);
        clear_line_end();
    }
    if (last_row >= ACCEPT_DEFAULT_ROW) {
        line_at(settler_text::ACCEPT_DEFAULT);
    }
    cursor_to(ANSWER_COLUMN, row);
    set_fore(colour::white);
    clear_line_end();
}

bool is_unsafe_byte(uint8_t byte) {
    return byte < 32 || byte == 127 || byte == '<' || byte == '>' || byte == '|';
}

// Reads the answer in row `row`, whose default `shown` stands in column 51. A refused answer
// brings a line under the question, the default again, and a new read.
Text255 read_answer(int row, TextSpan shown) {
    bool refused = false;
    for (;;) {
        set_fore(colour::white);
        Text255 answer = read_line(255);
        if (answer_is_safe(answer)) {
            if (refused) {
                cursor_to(1, row + 1);
                clear_line_end();
            }
            return answer;
        }
        refused = true;
        erase_answer(row, answer.size());
        line_at(16, row + 1, colour::yellow, settler_text::ANSWER_REFUSED);
        cursor_to(ANSWER_COLUMN, row);
        set_fore(colour::white);
        put_text(shown);
        cursor_to(ANSWER_COLUMN, row);
    }
}

}  // namespace

bool answer_is_safe(TextSpan answer) {
    for (int i = 0; i < answer.size; ++i) {
        if (is_unsafe_byte(answer[i])) return false;
    }
    return true;
}

char default_boot_drive() {
    const uint8_t boot_number = dos_boot_drive();  // 1 = A:
    return boot_number >= 1 && boot_number <= 26 ? static_cast<char>('A' + boot_number - 1)
                                                 : settler_text::DEFAULT_DRIVE[0];
}

void ask_destination() {
    cursor_restore();
    text_at(settler_text::ASK_DRIVE);
    line_at(ANSWER_COLUMN, 12, colour::white, settler_text::DEFAULT_DRIVE);
    line_at(settler_text::ACCEPT_DEFAULT);
    cursor_to(ANSWER_COLUMN, 12);
    g_settler.lines.target_drive = read_answer(12, settler_text::DEFAULT_DRIVE);
    if (g_settler.lines.target_drive.empty())
        g_settler.lines.target_drive.assign(settler_text::DEFAULT_DRIVE);
    g_settler.target_root = joined(g_settler.lines.target_drive, ":\\");

    text_at(settler_text::ASK_DIRECTORY);
    set_fore(colour::white);
    put_text(settler_text::DEFAULT_DIRECTORY);
    cursor_to(ANSWER_COLUMN, 13);
    g_settler.lines.target_dir = read_answer(13, settler_text::DEFAULT_DIRECTORY);
    if (g_settler.lines.target_dir.empty())
        g_settler.lines.target_dir.assign(settler_text::DEFAULT_DIRECTORY);

    const char boot_letter[2] = {default_boot_drive(), 0};
    text_at(settler_text::ASK_BOOT_DRIVE);
    set_fore(colour::white);
    put_text(boot_letter);
    cursor_to(ANSWER_COLUMN, 14);
    g_settler.lines.boot_drive = read_answer(14, boot_letter);
    if (g_settler.lines.boot_drive.empty()) g_settler.lines.boot_drive.assign(boot_letter);

    beep();
}
