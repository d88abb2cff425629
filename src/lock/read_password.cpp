#include "common/platform.h"
#include "common/types.h"
#include "lock/lock_state.h"
#include "lock/lock_texts.h"
#include "lock/veldrix.h"

namespace {

constexpr int MAX_KEYS = PasswordText::capacity;
constexpr uint8_t ENTER = 13;

void draw_password_box() {
    cursor_to(30, 10);
    set_fore(colour::white);
    put_line(text::BOX_TOP);
    cursor_to(30, 11);
    put_text(text::BOX_MIDDLE);
    cursor_to(31, 11);
    set_fore(colour::blue);
    put_text(text::BOX_FIELD);
    cursor_to(30, 12);
    set_fore(colour::white);
    put_line(text::BOX_BOTTOM);
    cursor_to(34, 13);
    set_fore(colour::white);
    put_text(text::PASSWORD_PROMPT);
    cursor_to(31, 11);
}

}  // namespace

void echo_star() {
    set_fore(colour::white);
    set_back(colour::black);
    put_text(text::STAR);
}

// The masked entry: every byte but Enter is a character with its own star. Enter as the very
// first key gives the single byte 13; a 22nd key that is not Enter ends the entry as an attempt
// that matches no password.
void read_password() {
    draw_password_box();
    lock.typed_password.wipe();
    lock.typed_too_long = false;
    for (;;) {
        uint8_t key = read_key();
        if (key == ENTER) {
            if (lock.typed_password.empty())
                lock.typed_password.push_back(static_cast<char>(ENTER));
            return;
        }
        if (lock.typed_password.size() == MAX_KEYS) {
            lock.typed_password.wipe();
            lock.typed_too_long = true;
            return;
        }
        lock.typed_password.push_back(static_cast<char>(key));
        cursor_to(30 + lock.typed_password.size(), 11);
        echo_star();
    }
}
