// The check of the typed password against the key's password file, read in memory only: the
// file is not changed and no command runs while the lock checks.
#include "cipher/file_cipher.h"
#include "cipher/password_file.h"
#include "common/settings.h"
#include "lock/lock_state.h"
#include "lock/veldrix.h"
#include "platform/platform.h"

namespace {

const LookupResult& password_path_of(KeySlot slot) {
    return slot == '2' ? g_lock.password_path_2 : g_lock.password_path_1;
}

// A 22nd key ends the entry as an attempt that matches nothing. The comparison does not stop
// at the first differing byte.
bool typed_matches(const PasswordText& stored) {
    const bool equal = equal_in_constant_time(g_lock.typed_password, stored);
    return equal && !g_lock.typed_too_long;
}

// Every key the lock knows, in turn, until one reads the file: the run's own (its INSTALL=
// line's, or the setting), the default, then those that VELDRIX.CFG records while a key change
// is under way. A key that the package's tools refuse reads nothing; a file in the clear reads
// under the first usable key.
PasswordFileForm read_under_known_keys(TextSpan path, PasswordText& stored) {
    Text255 key(g_lock.password_key);
    PasswordFileForm form = PasswordFileForm::unreadable;
    for (int turn = 0; form == PasswordFileForm::unreadable && turn < 2 + RECORDED_KEYS_MAX;
         ++turn) {
        if (turn == 1) key.assign(PASSWORD_FILE_KEY_DEFAULT);
        if (turn >= 2) recorded_password_key(g_lock.config_path, turn - 2, key);
        if (cipher_key_usable(key)) form = read_password_file(path, key, stored);
    }
    key.wipe();
    return form;
}

}  // namespace

// On DOS the boot lock carries the whole cipher core beside its pages in its two segments (the
// code; the data with .bss and the stack), and every byte of them is conventional memory that the
// PC must have free at start. Its file traffic (a password file, a rare encipherment of one found
// in the clear, a recovery) is small, so it passes through 256-byte pieces instead of the
// cipher's larger buffer.
CipherIoBuffer cipher_io_buffer() {
    static uint8_t bytes[256];
    return CipherIoBuffer{bytes, static_cast<int32_t>(sizeof bytes)};
}

// The key's password file is read once, before anything is asked, so that no entry is ever
// taken that nothing can check. A file that is there but that no key reads (another key, damage,
// a cut file, one that does not open) or that holds no password holds the start: it is never
// taken for a missing configuration, and never changed. A password file in the clear (from an
// earlier version, or written by hand) is enciphered in place by the cipher's crash-safe
// replacement before the password is asked for: a power loss leaves one whole form or the
// other, and the next start does this again. A disk that refuses the change leaves the file as
// it was; its first line is still the password.
void read_stored_password(KeySlot slot) {
    const LookupResult& path = password_path_of(slot);
    PasswordText& stored = slot == '2' ? g_lock.stored_password_2 : g_lock.stored_password_1;
    const PasswordFileForm form = read_under_known_keys(path, stored);
    if (form == PasswordFileForm::unreadable || stored.empty()) hold_unreadable_password_file();
    if (form == PasswordFileForm::plain && cipher_key_usable(g_lock.password_key))
        cipher_file_in_place(path, g_lock.password_key);
}

// Every attempt is compared with the password read before the first entry.
void check_password(KeySlot slot) {
    const PasswordText& stored = slot == '2' ? g_lock.stored_password_2 : g_lock.stored_password_1;
    set_fore(colour::black);
    while (!typed_matches(stored)) intrusion_response();
}
