// A key's password file read into memory: the first line of its plain text, which is the key's
// password. Nothing is written to the disk and nothing but the first line is kept.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"

enum class PasswordFileForm : uint8_t {
    enciphered,  // verified and deciphered under the key
    plain,       // no cipher header: the file lies on the disk in the clear
    unreadable,  // missing, unreadable, damaged, or enciphered under another key or format
};

// Reads the first line of the password file `file_name` into `into` (CR LF or CR ends it, Ctrl-Z
// ends the file, only its first 21 characters are kept): deciphered under `key_text` when the
// file carries the cipher header, as it lies otherwise. `into` is empty unless the form is
// enciphered or plain; the bytes read are wiped before this returns.
PasswordFileForm read_password_file(TextSpan file_name, TextSpan key_text, PasswordText& into);
