#include "cipher/file_cipher.h"
#include "common/command_runner.h"
#include "common/platform.h"
#include "common/settings.h"
#include "common/types.h"
#include "lock/lock_state.h"
#include "lock/lock_texts.h"
#include "lock/veldrix.h"

namespace {

// One run of the cipher batch on the password file, with the vectors found at start in force
// while it runs. The key is wiped from memory as soon as the interpreter has returned.
uint16_t run_cipher_on(TextSpan path) {
    Text255 key = password_file_key();
    Text255 tail(text::CIPHER_CALL);
    tail.append(key);
    tail.append(text::CIPHER_CALL_NAME);
    tail.append(path);
    key.wipe();
    vectors_swap();
    uint16_t code = run_dos_command(tail);
    vectors_swap();
    tail.wipe();
    note_command_failure(code);
    return code;
}

// A 22nd key ends the entry as an attempt that matches nothing. The comparison does not stop
// at the first differing byte.
bool typed_matches(const PasswordText& stored) {
    bool equal = equal_in_constant_time(lock.typed_password, stored);
    return equal && !lock.typed_too_long;
}

// Whether the key setting can stand between the quotes of the command. One that could end the
// quoted word, split the batch's arguments, redirect or pipe is never handed over.
bool password_file_key_usable() {
    Text255 key = password_file_key();
    const bool usable = cipher_key_usable(key);
    key.wipe();
    return usable;
}

}  // namespace

bool read_stored_password(TextSpan path, PasswordText& into) {
    bool opened = lock.data_file.open_read(path);
    bool read = lock.data_file.read_line(into);
    lock.data_file.skip_line();
    lock.data_file.close();
    return opened && read;
}

// Deciphers the key's password file, reads the stored password, enciphers the file again, then
// compares every attempt with what was read.
void check_password(KeySlot slot) {
    const LookupResult& path = slot == '2' ? lock.password_path_2 : lock.password_path_1;
    PasswordText& stored = slot == '2' ? lock.stored_password_2 : lock.stored_password_1;
    set_fore(colour::black);
    // Without a usable key the file cannot be deciphered: the key is not configured.
    if (!password_file_key_usable()) stop_not_configured();
    const bool enciphered_before = file_carries_cipher_header(path);
    run_cipher_on(path);
    // Still enciphered after the first run (it did not start, the key does not fit, the file is
    // damaged or the disk refused the change): a second run could only decipher it and leave it
    // so, and there is no password to read. Any other file gets its second run as usual.
    const bool deciphered = !(enciphered_before && file_carries_cipher_header(path));
    const bool readable = read_stored_password(path, stored);
    if (deciphered) {
        // The file must not stay deciphered: a second run that does not start, or that leaves
        // the file in the clear, is tried once more.
        const bool started = run_cipher_on(path) == 0;
        if (!started || (enciphered_before && !file_carries_cipher_header(path))) {
            run_cipher_on(path);
        }
    }
    // A file that could not be read, was not deciphered or holds an empty first line gives no
    // password to compare with: the key is not configured.
    if (!deciphered || !readable || stored.empty()) stop_not_configured();
    while (!typed_matches(stored)) intrusion_response();
}
