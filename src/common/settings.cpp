// Settings from the DOS environment, each with its default.
#include "common/settings.h"

#include "common/text_chars.h"
#include "platform/platform.h"

namespace {

Text255 setting(const char* variable, const char* fallback) {
    Text255 value = env_lookup(variable);
    if (value.empty()) value.assign(fallback);
    return value;
}
}  // namespace

Text255 password_file_key() {
    return setting(PASSWORD_FILE_KEY_VARIABLE, PASSWORD_FILE_KEY_DEFAULT);
}

Text255 file_key() {
    return setting(FILE_KEY_VARIABLE, FILE_KEY_DEFAULT);
}

bool cipher_key_usable(TextSpan key) {
    if (key.size < 1 || key.size > CIPHER_KEY_MAX_SIZE) return false;
    for (int i = 0; i < key.size; ++i) {
        if (key[i] <= ' ' || key[i] == 0x7F) return false;
        for (const char* forbidden = CIPHER_KEY_FORBIDDEN; *forbidden != 0; ++forbidden) {
            if (key[i] == static_cast<uint8_t>(*forbidden)) return false;
        }
    }
    return true;
}

bool key_setting_word(TextSpan word, TextSpan& key) {
    const TextSpan name(PASSWORD_FILE_KEY_VARIABLE);
    if (word.size <= name.size || word[name.size] != '=') return false;
    for (int i = 0; i < name.size; ++i) {
        if (upper(word[i]) != name[i]) return false;
    }
    key = TextSpan(word.data + name.size + 1, word.size - name.size - 1);
    return true;
}

// The lines right after the count, read from the file's first bytes (KEYSET writes no more).
bool recorded_password_key(TextSpan config_path, int index, Text255& key) {
    key.clear();
    char bytes[CONFIG_FILE_MAX_BYTES];
    const int handle = file_open(config_path, FileMode::read);
    if (handle == no_file) return false;
    const int32_t size = file_read(handle, bytes, CONFIG_FILE_MAX_BYTES);
    file_close(handle);
    int32_t at = 0;
    for (int line = -1; line <= index && at < size; ++line) {
        const int32_t start = at;
        while (at < size && bytes[at] != CR && bytes[at] != LF) ++at;
        TextSpan value;
        if (line == index && key_setting_word(TextSpan(bytes + start, at - start), value))
            key.assign(value);
        if (at < size && bytes[at] == CR) ++at;
        if (at < size && bytes[at] == LF) ++at;
    }
    return !key.empty();
}
