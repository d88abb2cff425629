// A key's password file read into memory: the first line of its plain text, which is the key's
// password. Nothing is written to the disk and nothing but the first line is kept.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"

enum class PasswordFileForm : uint8_t {
    enciphered,  // verified and deciphered under the key
    plain,       // in the clear, and nothing but a password: one line of 1 to 21 characters
    unreadable,  // missing, unreadable, damaged, or enciphered under another key or format
};

// Reads the first line of the password file `file_name` into `into` (CR LF or CR ends it, Ctrl-Z
// ends the file, only its first 21 characters are kept) when the file verifies under `key_text`.
// A file without the cipher header counts as a password in the clear only when it reads as one:
// 1 to 21 bytes that a password box gives, a CR LF, CR or LF, at most a Ctrl-Z and nothing after
// (random bytes, a cut or padded file are unreadable). `into` is empty unless the form is
// enciphered or plain; the bytes read are wiped before this returns.
PasswordFileForm read_password_file(TextSpan file_name, TextSpan key_text, PasswordText& into);
