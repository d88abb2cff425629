// Settings from the DOS environment, each with its default.
#include "common/settings.h"

#include "common/platform.h"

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
