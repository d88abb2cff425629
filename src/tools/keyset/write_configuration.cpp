#include "cipher/file_cipher.h"
#include "cipher/secure_bytes.h"
#include "common/platform.h"
#include "common/settings.h"
#include "start_files/install_key.h"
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

// VELDRIX.CFG with `count` keys: written to a work file, flushed, then put in the place of the
// old one.
void write_key_count(KeySlot count) {
    const char count_line[] = {count, '\r', '\n'};
    int handle = file_open(keyset_text::CONFIG_WORK_NAME, FileMode::create);
    bool written =
        handle != no_file && file_write(handle, count_line, 3) == 3 && file_commit(handle);
    if (handle != no_file && !file_close(handle)) written = false;
    if (written) {
        file_delete(keyset_text::CONFIG_NAME);
        written = file_rename(keyset_text::CONFIG_WORK_NAME, keyset_text::CONFIG_NAME);
        disks_flush();
    }
    if (!written) {
        file_delete(keyset_text::CONFIG_WORK_NAME);
        fail_write(keyset_text::CONFIG_NAME);
    }
}

// The lock's INSTALL= line hands the run from the configuration file the key the files were just
// written under (none for the default), as the run from the start batch takes it from the setting.
void give_install_line_the_key() {
    Text255 key = password_file_key();
    g_keyset.install_key_given = give_install_key(key) != InstallKeyChange::failed;
    key.wipe();
}

}  // namespace

// The password files first and VELDRIX.CFG after them, so that a run cut short never leaves a
// configuration that names a file that is not there. Under a new key VELDRIX.CFG names one key
// while the files change, so that no start offers key 2 while PW2.DAT is under the other key
// than PW1.DAT; the INSTALL= line takes the new key last: until then the run from the
// configuration file cannot read the new files and leaves the start to the run from the start
// batch, which reads them under the setting.
void write_configuration() {
    if (g_keyset.key_changes) write_key_count('1');
    write_password_file(keyset_text::PASSWORD_FILE_1, g_keyset.new_passwords[0]);
    if (g_keyset.key_count == '2')
        write_password_file(keyset_text::PASSWORD_FILE_2, g_keyset.new_passwords[1]);
    write_key_count(g_keyset.key_count);
    if (g_keyset.key_count == '1') file_delete(keyset_text::PASSWORD_FILE_2);
    give_install_line_the_key();
}
