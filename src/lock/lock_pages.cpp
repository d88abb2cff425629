// The boot lock's own pages: the title, the key page, and the two pages that end a run that
// cannot go on.
#include "common/file_lookup.h"
#include "common/key_positions.h"
#include "common/page_kit.h"
#include "common/sound_effects.h"
#include "lock/lock_state.h"
#include "lock/lock_texts.h"
#include "lock/veldrix.h"
#include "platform/platform.h"

// The title at the top of every page; leaves black on black as the colours in force.
void show_lock_banner() {
    screen_clear();
    draw_title();
    line_at(lock_text::SUBTITLE);
    black_rest_of_row();
}

// The key page: waits for the byte "1" or "2" as a password box reads keys (each byte of an
// extended key counts by itself).
// Key 2 needs its password file.
KeySlot choose_key() {
    show_lock_banner();
    text_at(lock_text::KEY_PROMPT);
    text_at(lock_text::KEY_FIELD);
    set_back(colour::black);
    cursor_to(lock_text::KEY_FIELD.column, lock_text::KEY_FIELD.row);
    KeySlot key = 0;
    while (key != '1' && key != '2') key = static_cast<KeySlot>(read_password_key());
    if (key == '2') {
        g_lock.password_path_2 = find_required(PASSWORD_FILE_2);
        if (g_lock.password_path_2.empty()) stop_not_configured();
    }
    return key;
}

// A missing tool file: the page names it and stays on the screen after the end.
void not_found_page(TextSpan name) {
    screen_clear();
    line_at(lock_text::NOT_FOUND_ERROR);
    line_at(1, lock_text::NOT_FOUND_ROW, colour::white,
            joined(lock_text::NOT_FOUND_INDENT, name, lock_text::NOT_FOUND_TAIL));
    black_rest_of_row();
    cursor_to(1, 24);
    wait_ms(lock_text::NOT_FOUND_WAIT_MS);
    end_lock(1);
}

void not_configured_page() {
    screen_clear();
    draw_lines(lock_text::NOT_CONFIGURED_LINES);
}

// No usable configuration: the warning box in the log, then the page that sends the user to
// KEYSET.EXE.
void stop_not_configured() {
    log_config_missing();
    not_configured_page();
    beep();
    wait_ms(lock_text::NOT_CONFIGURED_WAIT_MS);
    screen_clear();
    cursor_restore();
    cursor_to(1, 1);
    end_lock(1);
}

// Nothing is logged, waited for or ended: the page stays, every key is taken and dropped, and
// only a restart (Ctrl-Alt-Del, the reset button, the power) leaves it, to the same page until the
// owner mends the files (the manual says how).
void hold_unreadable_password_file() {
    wipe_passwords();
    screen_clear();
    draw_lines(lock_text::UNREADABLE_PASSWORD_FILE_LINES);
    beep();
    for (;;) read_key();
}
