#include "cipher/password_file.h"

#include "cipher/file_cipher.h"
#include "cipher/secure_bytes.h"
#include "common/platform.h"

namespace {

// Room for the first line and a little more; only the first line is used.
constexpr int32_t PLAIN_CAPACITY = 64;
uint8_t plain[PLAIN_CAPACITY];

// The first line: up to CR or Ctrl-Z (a LF after the CR belongs to the line end), cut to 21.
void take_first_line(int32_t size, PasswordText& into) {
    for (int32_t i = 0; i < size; ++i) {
        if (plain[i] == CR || plain[i] == CTRL_Z) break;
        into.push_back(static_cast<char>(plain[i]));
    }
}

// The first bytes of a file in the clear; -1 when it cannot be opened or read.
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
    } else if (result == CipherResult::not_enciphered) {
        size = read_plain_start(file_name);
        if (size >= 0) form = PasswordFileForm::plain;
    }
    if (form != PasswordFileForm::unreadable) {
        take_first_line(size < PLAIN_CAPACITY ? size : PLAIN_CAPACITY, into);
    }
    wipe_bytes(plain, PLAIN_CAPACITY);
    return form;
}
