#include "tools/common_tools/password_check.h"

#include "cipher/file_cipher.h"
#include "cipher/secure_bytes.h"
#include "common/settings.h"

namespace {

// Room for the first line and a little more; only the first line is used.
constexpr int32_t PLAIN_CAPACITY = 64;
uint8_t plain[PLAIN_CAPACITY];

constexpr uint8_t CR = 13;
constexpr uint8_t CTRL_Z = 26;

// The first line as the boot lock reads it: up to CR or Ctrl-Z, cut to 21 characters.
void take_first_line(int32_t size, PasswordText& into) {
    for (int32_t i = 0; i < size; ++i) {
        if (plain[i] == CR || plain[i] == CTRL_Z) break;
        into.push_back(static_cast<char>(plain[i]));
    }
}

}  // namespace

TextSpan password_file_name(KeySlot key) {
    return key == '2' ? "PW2.DAT" : "PW1.DAT";
}

PasswordCheck check_key_password(TextSpan password_file, TextSpan typed) {
    // A change of the password file that was cut off (by a power loss) is finished or undone
    // first, so that the file is whole under its name before it is read.
    recover_replacement(password_file, nullptr);
    Text255 key = password_file_key();
    int32_t plain_size = 0;
    CipherResult result =
        decipher_file_to_memory(password_file, key, plain, PLAIN_CAPACITY, &plain_size);
    key.wipe();
    if (result != CipherResult::deciphered) return PasswordCheck::unreadable;
    if (plain_size > PLAIN_CAPACITY) plain_size = PLAIN_CAPACITY;
    PasswordText stored;
    take_first_line(plain_size, stored);
    wipe_bytes(plain, PLAIN_CAPACITY);
    bool readable = !stored.empty();
    bool same = equal_in_constant_time(stored, typed);
    stored.wipe();
    if (!readable) return PasswordCheck::unreadable;
    return same ? PasswordCheck::matches : PasswordCheck::differs;
}
