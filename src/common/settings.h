// The package's settings. Each comes from an environment variable of the DOS environment (set in
// AUTOEXEC.BAT with SET), so that it works the same on every machine, and falls back to its
// default when the variable is not set or empty.
#pragma once

#include "common/bounded_string.h"

// The key with which KEYSET enciphers PW1.DAT and PW2.DAT and with which the boot lock has them
// deciphered: VELDRIX_PWKEY, default "KESTRA61".
Text255 password_file_key();
// The key that FILEWARD hands to the cipher batch: FILEWARD_KEY, default "38".
Text255 file_key();

constexpr const char* PASSWORD_FILE_KEY_VARIABLE = "VELDRIX_PWKEY";
constexpr const char* PASSWORD_FILE_KEY_DEFAULT = "KESTRA61";
constexpr const char* FILE_KEY_VARIABLE = "FILEWARD_KEY";
constexpr const char* FILE_KEY_DEFAULT = "38";
