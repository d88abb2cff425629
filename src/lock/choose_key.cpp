#include "common/file_lookup.h"
#include "common/platform.h"
#include "common/types.h"
#include "lock/lock_state.h"
#include "lock/lock_texts.h"
#include "lock/veldrix.h"

// The key page: waits for the byte "1" or "2" (each byte of an extended key counts by itself),
// then asks for that key's password.
void choose_key() {
    show_lock_banner();
    lock.key_accepted = false;
    cursor_to(33, 12);
    set_fore(colour::white);
    put_text(text::KEY_PROMPT);
    set_fore(colour::light_cyan);
    put_text(text::KEY_FIELD);
    set_back(colour::black);
    cursor_to(50, 12);
    while (!lock.key_accepted) {
        lock.key_number = static_cast<KeySlot>(read_key());
        if (lock.key_count == 2 && (lock.key_number == '1' || lock.key_number == '2')) {
            lock.key_accepted = true;
        }
    }
    if (lock.key_number == '1') {
        unlock_with('1');
    } else {
        lock.password_path_2 = find_required(text::PASSWORD_FILE_2);
        if (lock.password_path_2.empty()) stop_not_configured();
        unlock_with('2');
    }
}
