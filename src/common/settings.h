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

// Whether a key can be handed to the cipher batch between the quotes of a command: 1 to
// CIPHER_KEY_MAX_SIZE characters, none of them a blank, a control character or one of
// CIPHER_KEY_FORBIDDEN, which would end the quoted word, split the batch's arguments, redirect
// or pipe. The longest key still leaves room in the 126-character tail for a 12-character name.
bool cipher_key_usable(TextSpan key);
constexpr int CIPHER_KEY_MAX_SIZE = 99;
constexpr const char* CIPHER_KEY_FORBIDDEN = "\",;<=>|";

// A word "VELDRIX_PWKEY=<key>" (the name in any case): `key` is what follows the "=", maybe empty.
bool key_setting_word(TextSpan word, TextSpan& key);

// VELDRIX.CFG's lines after its count: a line "VELDRIX_PWKEY=<key>" for each key that the password
// files may be under while KEYSET changes the key, and for the key itself while no INSTALL= line
// hands it to the run from the configuration file. The boot lock and KEYSET try them after the
// keys they have. The `index`-th of them (0 to RECORDED_KEYS_MAX - 1) in the file at
// `config_path`; false when there is none.
constexpr int RECORDED_KEYS_MAX = 2;
bool recorded_password_key(TextSpan config_path, int index, Text255& key);

constexpr const char* PASSWORD_FILE_KEY_VARIABLE = "VELDRIX_PWKEY";
constexpr const char* PASSWORD_FILE_KEY_DEFAULT = "KESTRA61";
constexpr const char* FILE_KEY_VARIABLE = "FILEWARD_KEY";
constexpr const char* FILE_KEY_DEFAULT = "38";

// The most that VELDRIX.CFG holds: the count line, then the longest key on each recorded line.
constexpr int CONFIG_FILE_MAX_BYTES =
    3 +
    RECORDED_KEYS_MAX * (TextSpan(PASSWORD_FILE_KEY_VARIABLE).size + 1 + CIPHER_KEY_MAX_SIZE + 2);
