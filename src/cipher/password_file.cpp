#include "cipher/password_file.h"

#include "cipher/file_cipher.h"
#include "cipher/secure_bytes.h"
#include "platform/platform.h"

namespace {

// Room for the first line and a little more; only the first line is used.
constexpr int32_t PLAIN_CAPACITY = 64;
uint8_t plain[PLAIN_CAPACITY];

// A byte a password box can give as a character of a password: any but NUL and the line and file
// ends (Enter ends the entry; Ctrl-J and Ctrl-Z would read as a line or file end here).
bool password_byte(uint8_t byte) {
    return byte != 0 && byte != CR && byte != LF && byte != CTRL_Z;
}

// A file in the clear is a password only when it is nothing else: 1 to 21 password bytes, then
// CR LF, a lone CR or a lone LF, then at most a Ctrl-Z, then its end. Anything longer, shorter or
// with bytes behind the line is damage, not a password. The length of the line, 0 for none.
int32_t plain_password_length(int32_t size) {
    int32_t length = 0;
    while (length < size && password_byte(plain[length])) ++length;
    if (length == 0 || length > PasswordText::capacity || length == size) return 0;
    int32_t at = length;
    if (plain[at] == CR) {
        ++at;
        if (at < size && plain[at] == LF) ++at;
    } else if (plain[at] == LF) {
        ++at;
    } else {
        return 0;
    }
    if (at < size && plain[at] == CTRL_Z) ++at;
    return at == size ? length : 0;
}

// The first line: up to CR or Ctrl-Z (a LF after the CR belongs to the line end), cut to 21.
void take_first_line(int32_t size, PasswordText& into) {
    for (int32_t i = 0; i < size; ++i) {
        if (plain[i] == CR || plain[i] == CTRL_Z) break;
        into.push_back(static_cast<char>(plain[i]));
    }
}

// The first bytes of a file in the clear; -1 when it cannot be opened or read, PLAIN_CAPACITY
// when it holds that many or more.
int32_t read_plain_start(TextSpan file_name) {
    const int handle = file_open(file_name, FileMode::read);
    if (handle == no_file) return -1;
    int32_t size = 0;
    while (size < PLAIN_CAPACITY) {
        const int32_t got = file_read(handle, plain + size, PLAIN_CAPACITY - size);
        if (got < 0) size = -1;
        if (got <= 0) break;
        size += got;
    }
    file_close(handle);
    return size;
}

}  // namespace

PasswordFileForm read_password_file(TextSpan file_name, TextSpan key_text, PasswordText& into) {
    into.wipe();
    int32_t size = 0;
    PasswordFileForm form = PasswordFileForm::unreadable;
    const CipherResult result =
        decipher_file_to_memory(file_name, key_text, plain, PLAIN_CAPACITY, &size);
    if (result == CipherResult::deciphered) {
        form = PasswordFileForm::enciphered;
        take_first_line(size < PLAIN_CAPACITY ? size : PLAIN_CAPACITY, into);
    } else if (result == CipherResult::not_enciphered) {
        size = read_plain_start(file_name);
        const int32_t length = size > 0 ? plain_password_length(size) : 0;
        if (length > 0) {
            form = PasswordFileForm::plain;
            for (int32_t i = 0; i < length; ++i) into.push_back(static_cast<char>(plain[i]));
        }
    }
    wipe_bytes(plain, PLAIN_CAPACITY);
    return form;
}
