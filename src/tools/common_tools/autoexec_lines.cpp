// The lines of the start-up files that start the boot lock, and the switch that turns them, by
// streaming through the file in fixed memory: each line is held only while it is short enough
// to be such a line; everything else goes straight through.
#include "common/platform.h"
#include "tools/common_tools/start_files.h"

namespace {

constexpr const char* RUNNING_NAMES[] = {"VELDRIX", "VELDRIX.EXE"};
constexpr char REMARK[] = "REM ";
constexpr int REMARK_SIZE = 4;
constexpr char INSTALL_WORD[] = "INSTALL";
constexpr char BOOT_RUN[] = "VELDRIX.EXE /BOOT";
constexpr int HELD_CAPACITY = 256;  // longer lines are never lines that start the lock
constexpr int BLOCK_SIZE = 512;

uint8_t in_block[BLOCK_SIZE];
uint8_t out_block[BLOCK_SIZE];
uint8_t held[HELD_CAPACITY];

uint8_t upper(uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') ? static_cast<uint8_t>(byte - 'a' + 'A') : byte;
}

// Whether bytes[0, size) are `word` without regard to letter case.
bool same_letters(const uint8_t* bytes, int size, const char* word) {
    int i = 0;
    for (; i < size && word[i] != 0; ++i) {
        if (upper(bytes[i]) != static_cast<uint8_t>(word[i])) return false;
    }
    return i == size && word[i] == 0;
}

// Whether `word` stands at bytes[at] (letter case aside).
bool word_at(const uint8_t* bytes, int size, int at, const char* word) {
    int length = TextSpan(word).size;
    return at + length <= size && same_letters(bytes + at, length, word);
}

bool is_blank(uint8_t byte) {
    return byte == ' ' || byte == '\t';
}

// "VELDRIX" or "VELDRIX.EXE" in any letter case, with blanks and an "@" before it and blanks after
// it as the command interpreter allows them.
bool starts_lock_from_autoexec(const uint8_t* line, int size) {
    int first = 0;
    while (first < size && is_blank(line[first])) ++first;
    if (first < size && line[first] == '@') ++first;
    while (size > first && is_blank(line[size - 1])) --size;
    for (const char* name : RUNNING_NAMES) {
        if (same_letters(line + first, size - first, name)) return true;
    }
    return false;
}

// "INSTALL=" (blanks allowed around the word) and a program path ending in VELDRIX.EXE followed
// by " /BOOT": the line the installer writes into CONFIG.SYS.
bool starts_lock_from_config(const uint8_t* line, int size) {
    int at = 0;
    while (at < size && is_blank(line[at])) ++at;
    if (!word_at(line, size, at, INSTALL_WORD)) return false;
    at += TextSpan(INSTALL_WORD).size;
    while (at < size && is_blank(line[at])) ++at;
    if (at == size || line[at] != '=') return false;
    for (int from = at + 1; from < size; ++from) {
        if (word_at(line, size, from, BOOT_RUN)) {
            uint8_t before = line[from - 1];
            return before == '=' || before == '\\' || before == ':';
        }
    }
    return false;
}

bool starts_lock(StartFile file, const uint8_t* line, int size) {
    return file == StartFile::autoexec ? starts_lock_from_autoexec(line, size)
                                       : starts_lock_from_config(line, size);
}

class SwitchedCopy {
  public:
    SwitchedCopy(StartFile file, int to, BootSwitch direction, StartLines& found)
        : file_(file), to_(to), direction_(direction), found_(found) {}

    void take(uint8_t byte) {
        if (after_end_) return put(byte);
        if (byte == CR || byte == LF || byte == CTRL_Z) {
            end_line();
            after_end_ = byte == CTRL_Z;
            return put(byte);
        }
        if (long_line_) return put(byte);
        if (held_size_ == HELD_CAPACITY) {
            put_held(0);
            long_line_ = true;
            return put(byte);
        }
        held[held_size_++] = byte;
    }

    // Ends the last line and writes out what is buffered.
    bool finish() {
        end_line();
        flush();
        return ok_;
    }

  private:
    void end_line() {
        if (!long_line_ && !after_end_) {
            LineKind kind = start_line_kind(file_, held, held_size_);
            if (kind == LineKind::running) ++found_.running;
            if (kind == LineKind::remarked) ++found_.remarked;
            if (kind == LineKind::running && direction_ == BootSwitch::off) {
                for (int i = 0; i < REMARK_SIZE; ++i) put(static_cast<uint8_t>(REMARK[i]));
                put_held(0);
            } else if (kind == LineKind::remarked && direction_ == BootSwitch::on) {
                put_held(REMARK_SIZE);
            } else {
                put_held(0);
            }
        }
        held_size_ = 0;
        long_line_ = false;
    }
    void put_held(int from) {
        for (int i = from; i < held_size_; ++i) put(held[i]);
        held_size_ = 0;
    }
    void put(uint8_t byte) {
        if (to_ == no_file) return;
        if (out_size_ == BLOCK_SIZE) flush();
        out_block[out_size_++] = byte;
    }
    void flush() {
        if (to_ != no_file && out_size_ > 0 && file_write(to_, out_block, out_size_) != out_size_) {
            ok_ = false;
        }
        out_size_ = 0;
    }

    StartFile file_;
    int to_;
    BootSwitch direction_;
    StartLines& found_;
    int held_size_ = 0;
    int out_size_ = 0;
    bool long_line_ = false;
    bool after_end_ = false;
    bool ok_ = true;
};

}  // namespace

bool is_line_end(uint8_t byte) {
    return byte == CR || byte == LF || byte == CTRL_Z;
}

LineKind start_line_kind(StartFile file, const uint8_t* line, int size) {
    if (starts_lock(file, line, size)) return LineKind::running;
    if (size > REMARK_SIZE && same_letters(line, REMARK_SIZE, REMARK) &&
        starts_lock(file, line + REMARK_SIZE, size - REMARK_SIZE)) {
        return LineKind::remarked;
    }
    return LineKind::other;
}

bool copy_switched(StartFile file, int from, int to, BootSwitch direction, StartLines& found) {
    found = StartLines();
    SwitchedCopy copy(file, to, direction, found);
    bool read_ok = true;
    for (;;) {
        int32_t got = file_read(from, in_block, BLOCK_SIZE);
        if (got < 0) read_ok = false;
        if (got <= 0) break;
        for (int32_t i = 0; i < got; ++i) copy.take(in_block[i]);
    }
    return copy.finish() && read_ok;
}
