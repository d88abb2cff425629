// Text files with the DOS reading rules, through the machine's file handles.
#include "common/text_file.h"

#include "platform/machine_contract.h"

namespace {
constexpr int BLANK = 0x20;
constexpr int MAX_NUMBER_CHARACTERS = 32;
}  // namespace

bool TextFile::open_read(TextSpan name) {
    close();
    handle_ = file_open(name, FileMode::read);
    writing_ = false;
    return is_open();
}

bool TextFile::create(TextSpan name) {
    close();
    handle_ = file_open(name, FileMode::create);
    writing_ = true;
    return is_open();
}

bool TextFile::open_append(TextSpan name) {
    close();
    handle_ = file_open(name, FileMode::append);
    writing_ = true;
    return is_open();
}

bool TextFile::close() {
    if (!is_open()) return false;
    bool closed = !writing_ || flush_writes();
    closed = file_close(handle_) && closed;
    handle_ = no_file;
    writing_ = false;
    at_end_ = false;
    failed_ = false;
    pushed_back_ = -1;
    buffer_used_ = 0;
    buffer_pos_ = 0;
    volatile uint8_t* buffer = buffer_;  // wiped: it may have held a password
    for (unsigned i = 0; i < sizeof buffer_; ++i) buffer[i] = 0;
    return closed;
}

int TextFile::next_byte() {
    if (pushed_back_ >= 0) {
        const int byte = pushed_back_;
        pushed_back_ = -1;
        return byte;
    }
    if (at_end_ || !is_open() || writing_) return -1;
    if (buffer_pos_ >= buffer_used_) {
        const int32_t got = file_read(handle_, buffer_, static_cast<int32_t>(sizeof buffer_));
        buffer_pos_ = 0;
        buffer_used_ = 0;
        if (got < 0) {  // this read fails; a later one may try again
            failed_ = true;
            return -1;
        }
        if (got == 0) {
            at_end_ = true;
            return -1;
        }
        buffer_used_ = static_cast<int16_t>(got);
    }
    const int byte = buffer_[buffer_pos_++];
    if (byte == CTRL_Z) {  // the DOS end-of-file mark: nothing after it is read
        at_end_ = true;
        return -1;
    }
    return byte;
}

// A line ends with CR LF, a lone CR or a lone LF.
bool TextFile::read_line_into(Text255& into, int capacity) {
    into.clear();
    int byte = next_byte();
    if (byte < 0) return false;
    while (byte >= 0 && byte != CR && byte != LF) {
        if (into.size() < capacity) into.push_back(static_cast<char>(byte));
        byte = next_byte();
    }
    if (byte == CR) {
        const int after = next_byte();
        if (after >= 0 && after != LF) put_back(after);
    }
    return true;
}

void TextFile::skip_line() {
    Text255 rest;
    read_line_into(rest, 0);
}

int16_t TextFile::read_number() {
    int byte = next_byte();
    while (byte >= 0 && byte <= BLANK) byte = next_byte();
    if (byte < 0) return 0;

    char word[MAX_NUMBER_CHARACTERS];
    int length = 0;
    while (byte > BLANK && length < MAX_NUMBER_CHARACTERS) {
        word[length++] = static_cast<char>(byte);
        if (length < MAX_NUMBER_CHARACTERS) byte = next_byte();
    }
    if (length < MAX_NUMBER_CHARACTERS && byte >= 0) put_back(byte);

    // An optional sign, then decimal digits only, within the range of a 16-bit number.
    int at = 0;
    const bool negative = word[0] == '-';
    if (word[0] == '-' || word[0] == '+') at = 1;
    if (at >= length) return 0;
    int32_t value = 0;
    for (; at < length; ++at) {
        if (word[at] < '0' || word[at] > '9') return 0;
        value = value * 10 + (word[at] - '0');
        if (value > 32768) return 0;
    }
    if (negative) value = -value;
    if (value > 32767) return 0;
    return static_cast<int16_t>(value);
}

bool TextFile::write(TextSpan text) {
    if (!is_open() || !writing_) return false;
    bool written = true;
    for (int i = 0; i < text.size; ++i) {
        buffer_[buffer_used_++] = text[i];
        if (buffer_used_ == static_cast<int16_t>(sizeof buffer_) && !flush_writes()) {
            written = false;
        }
    }
    return written;
}

bool TextFile::write_line(TextSpan text) {
    const bool written = write(text);
    return write("\r\n") && written;
}

// Hands what is buffered to DOS; on a failure those bytes are lost and only this write fails.
bool TextFile::flush_writes() {
    if (buffer_used_ == 0) return true;
    const int32_t count = buffer_used_;
    buffer_used_ = 0;
    if (file_write(handle_, buffer_, count) != count) {
        failed_ = true;
        return false;
    }
    return true;
}
