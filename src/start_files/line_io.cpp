#include "start_files/line_io.h"

#include "platform/machine_contract.h"

bool ByteReader::open(TextSpan name) {
    close();
    handle_ = file_open(name, FileMode::read);
    ended_ = handle_ == no_file;
    return handle_ != no_file;
}

void ByteReader::close() {
    if (handle_ != no_file) file_close(handle_);
    handle_ = no_file;
    used_ = pos_ = 0;
    ended_ = true;
}

void ByteReader::forget() {
    handle_ = no_file;
    close();
}

bool ByteReader::fill() {
    if (handle_ == no_file || ended_) return false;
    int32_t got = file_read(handle_, buffer_, BLOCK_SIZE);
    if (got <= 0) {
        ended_ = true;
        return false;
    }
    used_ = static_cast<int>(got);
    pos_ = 0;
    return true;
}

int ByteReader::peek() {
    if (pos_ == used_ && !fill()) return -1;
    return buffer_[pos_] == CTRL_Z ? -1 : buffer_[pos_];
}

int ByteReader::next() {
    int byte = peek();
    if (byte >= 0) ++pos_;
    return byte;
}

bool ByteReader::ends_line(int byte) {
    if (byte == LF) return true;
    if (byte != CR) return false;
    if (peek() == LF) next();
    return true;
}

bool ByteReader::read_line(Text255& line, bool& longer, bool& ended) {
    line.clear();
    longer = ended = false;
    if (peek() < 0) return false;
    for (int byte = next(); byte >= 0; byte = next()) {
        if (ends_line(byte)) {
            ended = true;
            break;
        }
        if (line.full()) longer = true;
        line.push_back(static_cast<char>(byte));
    }
    return true;
}

void ByteReader::skip_lines(int count) {
    for (int i = 0; i < count;) {
        int byte = next();
        if (byte < 0) return;
        if (ends_line(byte)) ++i;
    }
}

BlockWriter::BlockWriter(TextSpan name) : handle_(file_open(name, FileMode::create)) {
    ok_ = handle_ != no_file;
}

BlockWriter::~BlockWriter() {
    if (handle_ != no_file) file_close(handle_);
}

void BlockWriter::put(uint8_t byte) {
    if (size_ == BLOCK_SIZE) flush();
    block_[size_++] = byte;
}

void BlockWriter::put(TextSpan text) {
    for (int i = 0; i < text.size; ++i) put(text[i]);
}

void BlockWriter::line(TextSpan text) {
    put(text);
    put(CR);
    put(LF);
}

void BlockWriter::flush() {
    if (ok_ && size_ > 0) ok_ = file_write(handle_, block_, size_) == size_;
    size_ = 0;
}

bool BlockWriter::finish() {
    flush();
    if (handle_ == no_file) return false;
    ok_ = file_commit(handle_) && ok_;
    ok_ = file_close(handle_) && ok_;
    handle_ = no_file;
    return ok_;
}
