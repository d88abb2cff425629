// The check of a key's password against its password file, deciphered in memory only: the plain
// password never reaches the disk.
#pragma once

#include "common/bounded_string.h"
#include "common/types.h"

enum class PasswordCheck : uint8_t {
    matches,
    differs,
    unreadable,  // the file is missing, damaged or not enciphered under password_file_key
};

// "PW1.DAT" or "PW2.DAT".
TextSpan password_file_name(KeySlot key);

// Deciphers the password file with password_file_key and compares its first line (at most 21
// characters) with `typed`, in time that does not depend on where they differ.
PasswordCheck check_key_password(TextSpan password_file, TextSpan typed);
