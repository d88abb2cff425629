// The masked password entry: a box under the title, one star per key, nothing echoed.
#include "common/key_positions.h"
#include "common/page_kit.h"
#include "lock/lock_state.h"
#include "lock/lock_texts.h"
#include "lock/veldrix.h"
#include "platform/platform.h"

namespace {

// Every byte but Enter is a character with its own star. Enter as the very first key gives the
// single byte 13; a 22nd key that is not Enter ends the entry as an attempt that matches no
// password.
void read_entry_keys() {
    PasswordText& typed = g_lock.typed_password;
    typed.wipe();
    g_lock.typed_too_long = false;
    for (;;) {
        const uint8_t key = read_password_key();
        if (key == key::enter) {
            if (typed.empty()) typed.push_back(static_cast<char>(key::enter));
            return;
        }
        if (typed.size() == PasswordText::capacity) {
            typed.wipe();
            g_lock.typed_too_long = true;
            return;
        }
        typed.push_back(static_cast<char>(key));
        cursor_to(lock_text::STAR_COLUMN + typed.size(), lock_text::STAR_ROW);
        echo_star();
    }
}

}  // namespace

void echo_star() {
    set_fore(colour::white);
    set_back(colour::black);
    put_text(lock_text::STAR);
}

// However the entry ends, its keys go from the BIOS keyboard buffer, and with them whatever was
// typed past a 22nd key, so that no program after the lock finds the password there.
void read_password() {
    draw_password_box(lock_text::BOX_COLUMN, lock_text::BOX_ROW);
    text_at(lock_text::PASSWORD_PROMPT);
    cursor_to(lock_text::BOX_COLUMN + 1, lock_text::BOX_ROW + 1);
    read_entry_keys();
    keyboard_buffer_wipe();
}
