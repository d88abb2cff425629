// The check of the typed password against the key's password file, read in memory only: the
// file is not changed and no command runs while the lock checks.
#include "cipher/file_cipher.h"
#include "cipher/password_file.h"
#include "common/platform.h"
#include "common/settings.h"
#include "lock/lock_state.h"
#include "lock/veldrix.h"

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

// The run from CONFIG.SYS holds the key of its INSTALL= line, which may not be the setting that
// KEYSET wrote the files with: when it cannot read the file it leaves the start-up to the run
// from AUTOEXEC.BAT, which reads the setting, without a boot mark, a page or a log record, so
// that run asks. The run from AUTOEXEC.BAT has no other to hand over to: not configured.
[[noreturn]] void no_password_to_check() {
    if (!g_lock.started_from_config) stop_not_configured();
    screen_clear();
    cursor_restore();
    cursor_to(1, 1);
    end_lock(1);
}

}  // namespace

// On DOS the boot lock carries the whole cipher core beside its pages in its two segments (the
// code; the data with .bss and the stack), and every byte of them is conventional memory that the
// PC must have free at start. Its file traffic (a password file, a rare encipherment of one found
// in the clear, a recovery) is small, so it passes through 512-byte pieces instead of the
// cipher's larger buffer.
CipherIoBuffer cipher_io_buffer() {
    static uint8_t bytes[512];
    return CipherIoBuffer{bytes, static_cast<int32_t>(sizeof bytes)};
}

// A password file found in the clear (from an earlier version, or written by hand) is enciphered
// in place by the cipher's crash-safe replacement before the password is asked for: a power loss
// leaves one whole form or the other, and the next start does this again. A disk that refuses
// the change leaves the file as it was; its first line is still the password.
void encipher_plain_password_file(KeySlot slot) {
    const LookupResult& path = password_path_of(slot);
    if (!cipher_key_usable(g_lock.password_key)) return;
    if (file_carries_cipher_header(path)) return;
    cipher_file_in_place(path, g_lock.password_key);
}

// The key's password file is read once, before anything is asked (deciphered under the key, or
// as it lies when it is in the clear), so that no entry is ever taken that nothing can check.
void read_stored_password(KeySlot slot) {
    const LookupResult& path = password_path_of(slot);
    PasswordText& stored = slot == '2' ? g_lock.stored_password_2 : g_lock.stored_password_1;
    // A key that the package's tools refuse is no configuration.
    if (!cipher_key_usable(g_lock.password_key)) no_password_to_check();
    // A file that does not verify under the key (another key, damage, a cut file), cannot be
    // read, or holds an empty first line gives no password to compare with.
    if (read_password_file(path, g_lock.password_key, stored) == PasswordFileForm::unreadable ||
        stored.empty())
        no_password_to_check();
}

// Every attempt is compared with the password read before the first entry.
void check_password(KeySlot slot) {
    const PasswordText& stored = slot == '2' ? g_lock.stored_password_2 : g_lock.stored_password_1;
    set_fore(colour::black);
    while (!typed_matches(stored)) intrusion_response();
}
