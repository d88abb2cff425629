#include "cipher/file_cipher.h"
#include "cipher/secure_bytes.h"
#include "common/settings.h"
#include "common/text_file.h"
#include "platform/platform.h"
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

// VELDRIX.CFG: the count line, then a line for each key it records (neither empty nor the
// default, which the lock always tries, and each once). Written to a work file, flushed, then
// put in the place of the old one.
uint8_t config_bytes[CONFIG_FILE_MAX_BYTES];

bool worth_recording(TextSpan key) {
    return !key.empty() && !key.equals(PASSWORD_FILE_KEY_DEFAULT);
}

void add_recorded_key(int32_t& size, TextSpan key, TextSpan before) {
    if (!worth_recording(key) || key.equals(before)) return;
    const TextSpan name(PASSWORD_FILE_KEY_VARIABLE);
    for (int i = 0; i < name.size; ++i) config_bytes[size++] = name[i];
    config_bytes[size++] = '=';
    for (int i = 0; i < key.size; ++i) config_bytes[size++] = key[i];
    config_bytes[size++] = '\r';
    config_bytes[size++] = '\n';
}

void write_config_file(KeySlot count, TextSpan key_a, TextSpan key_b) {
    int32_t size = 0;
    config_bytes[size++] = count;
    config_bytes[size++] = '\r';
    config_bytes[size++] = '\n';
    add_recorded_key(size, key_a, "");
    add_recorded_key(size, key_b, key_a);
    int handle = file_open(keyset_text::CONFIG_WORK_NAME, FileMode::create);
    bool written =
        handle != no_file && file_write(handle, config_bytes, size) == size && file_commit(handle);
    wipe_bytes(config_bytes, CONFIG_FILE_MAX_BYTES);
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
    disks_flush();
}

// The count VELDRIX.CFG holds now: "2" for two keys, else "1".
KeySlot count_in_force() {
    TextFile config;
    config.open_read(keyset_text::CONFIG_NAME);
    const int count = config.read_number();
    config.close();
    return count == 2 ? '2' : '1';
}

// The lock's INSTALL= line hands the run from the configuration file the key the files were just
// written under (none for the default), as the run from the start batch takes it from the setting.
// True when the line DOS reads now holds that key.
bool give_install_line_the_key(TextSpan key) {
    g_keyset.install_key_given = give_install_key(key) != InstallKeyChange::failed;
    disks_flush();
    Text255 line_key;
    const bool found = read_install_key(line_key);
    if (line_key.empty()) line_key.assign(PASSWORD_FILE_KEY_DEFAULT);
    const bool holds = found && line_key.equals(key);
    line_key.wipe();
    return holds;
}

}  // namespace

// An order that leaves, after a power loss at any step, a start that asks and that the old or the
// new password opens, whichever key the setting and the INSTALL= line hold:
// 1. VELDRIX.CFG first records the key PW1.DAT was read under and the new key (the count in
//    force kept; nothing to record when both are the default), so that both runs of the next
//    start can read every password file while some are under the old key and some under the new.
// 2. The password files, each replaced whole under the new key by the cipher.
// 3. The INSTALL= line takes the new key.
// 4. VELDRIX.CFG with the new count, recording the new key only while no INSTALL= line hands it
//    over (there is none, or it could not be rewritten); a stale PW2.DAT goes last.
// No step writes a password in the clear, and each is flushed before the next.
void write_configuration() {
    Text255 key = password_file_key();
    if (worth_recording(g_keyset.files_key) || worth_recording(key)) {
        write_config_file(count_in_force(), g_keyset.files_key, key);
    }
    write_password_file(keyset_text::PASSWORD_FILE_1, g_keyset.new_passwords[0]);
    if (g_keyset.key_count == '2')
        write_password_file(keyset_text::PASSWORD_FILE_2, g_keyset.new_passwords[1]);
    disks_flush();
    const bool line_holds_key = give_install_line_the_key(key);
    write_config_file(g_keyset.key_count, line_holds_key ? TextSpan("") : TextSpan(key), "");
    if (g_keyset.key_count == '1') file_delete(keyset_text::PASSWORD_FILE_2);
    key.wipe();
}
