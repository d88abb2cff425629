// Streaming through AUTOEXEC.BAT in fixed memory: each line is held only while it is short enough
// to be a VELDRIX line; everything else goes straight through.
#include "common/platform.h"
#include "tools/common_tools/boot_switch.h"

namespace {

constexpr uint8_t CR = 13;
constexpr uint8_t LF = 10;
constexpr uint8_t CTRL_Z = 26;  // the command interpreter reads no further
constexpr const char* RUNNING_NAMES[] = {"VELDRIX", "VELDRIX.EXE"};
constexpr char REMARK[] = "REM ";
constexpr int REMARK_SIZE = 4;
constexpr int HELD_CAPACITY = 32;  // longer lines are never VELDRIX lines
constexpr int BLOCK_SIZE = 512;

uint8_t in_block[BLOCK_SIZE];
uint8_t out_block[BLOCK_SIZE];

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

bool is_blank(uint8_t byte) {
    return byte == ' ' || byte == '\t';
}

// A line that starts the boot lock: "VELDRIX" or "VELDRIX.EXE" in any letter case, with blanks
// and an "@" before it and blanks after it as the command interpreter allows them.
bool starts_lock(const uint8_t* line, int size) {
    int first = 0;
    while (first < size && is_blank(line[first])) ++first;
    if (first < size && line[first] == '@') ++first;
    while (size > first && is_blank(line[size - 1])) --size;
    for (const char* name : RUNNING_NAMES) {
        if (same_letters(line + first, size - first, name)) return true;
    }
    return false;
}

enum class LineKind : uint8_t { other, running, remarked };

// A line that starts the lock, or such a line after "REM " as the switch writes it.
LineKind kind_of(const uint8_t* line, int size) {
    if (starts_lock(line, size)) return LineKind::running;
    if (size > REMARK_SIZE && same_letters(line, REMARK_SIZE, REMARK) &&
        starts_lock(line + REMARK_SIZE, size - REMARK_SIZE)) {
        return LineKind::remarked;
    }
    return LineKind::other;
}

class SwitchedCopy {
  public:
    SwitchedCopy(int to, BootSwitch direction, StartLines& found)
        : to_(to), direction_(direction), found_(found) {}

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
        held_[held_size_++] = byte;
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
            LineKind kind = kind_of(held_, held_size_);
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
        for (int i = from; i < held_size_; ++i) put(held_[i]);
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

    int to_;
    BootSwitch direction_;
    StartLines& found_;
    uint8_t held_[HELD_CAPACITY] = {};
    int held_size_ = 0;
    int out_size_ = 0;
    bool long_line_ = false;
    bool after_end_ = false;
    bool ok_ = true;
};

}  // namespace

bool copy_switched(int from, int to, BootSwitch direction, StartLines& found) {
    found = StartLines();
    SwitchedCopy copy(to, direction, found);
    bool read_ok = true;
    for (;;) {
        int32_t got = file_read(from, in_block, BLOCK_SIZE);
        if (got < 0) read_ok = false;
        if (got <= 0) break;
        for (int32_t i = 0; i < got; ++i) copy.take(in_block[i]);
    }
    return copy.finish() && read_ok;
}
