#include "cipher/file_cipher.h"
#include "cipher/secure_bytes.h"
#include "common/platform.h"
#include "common/settings.h"
#include "tools/common_tools/tool_screen.h"
#include "tools/keyset/keyset.h"
#include "tools/keyset/keyset_state.h"
#include "tools/keyset/keyset_texts.h"

namespace {

// The plain password file: the password as its first line. Lives only while it is enciphered.
constexpr int32_t PLAIN_CAPACITY = PasswordText::capacity + 2;
uint8_t plain[PLAIN_CAPACITY];

[[noreturn]] void fail_write(TextSpan why) {
    Text255 line(keyset_text::WRITE_FAILED);
    line.append(why);
    clear_questions();
    fail_tool(line);
}

// The password file of a key, written enciphered by the cipher's own safe replacement, so the
// password never lies on the disk in the clear.
void write_password_file(TextSpan name, const PasswordText& password) {
    int32_t size = 0;
    for (int i = 0; i < password.size(); ++i) plain[size++] = password[i];
    plain[size++] = '\r';
    plain[size++] = '\n';
    Text255 key = password_file_key();
    CipherResult result = write_enciphered_file(name, key, plain, size);
    key.wipe();
    wipe_bytes(plain, PLAIN_CAPACITY);
    if (result != CipherResult::enciphered) fail_write(cipher_result_message(result));
}

// VELDRIX.CFG: written to a work file, flushed, then put in the place of the old one.
void write_key_count() {
    const char count_line[] = {g_keyset.key_count, '\r', '\n'};
    int handle = file_open(keyset_text::CONFIG_WORK_NAME, FileMode::create);
    bool written =
        handle != no_file && file_write(handle, count_line, 3) == 3 && file_commit(handle);
    if (handle != no_file && !file_close(handle)) written = false;
    if (written) {
        file_delete(keyset_text::CONFIG_NAME);
        written = file_rename(keyset_text::CONFIG_WORK_NAME, keyset_text::CONFIG_NAME);
    }
    if (!written) {
        file_delete(keyset_text::CONFIG_WORK_NAME);
        fail_write(keyset_text::CONFIG_NAME);
    }
}

}  // namespace

// The password files first and VELDRIX.CFG last, so that a run cut short never leaves a
// configuration that names a file that is not there.
void write_configuration() {
    write_password_file(keyset_text::PASSWORD_FILE_1, g_keyset.new_passwords[0]);
    if (g_keyset.key_count == '2')
        write_password_file(keyset_text::PASSWORD_FILE_2, g_keyset.new_passwords[1]);
    write_key_count();
    if (g_keyset.key_count == '1') file_delete(keyset_text::PASSWORD_FILE_2);
}
