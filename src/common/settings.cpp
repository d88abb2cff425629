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
