// MSDOS.SYS of Windows 95 and 98: read line by line, every byte kept but the values of BootKeys
// and BootMenu in [Options].
#include "start_files/msdos_sys.h"

#include "common/file_helpers.h"
#include "common/text_chars.h"
#include "platform/machine_contract.h"
#include "platform/platform.h"
#include "start_files/line_io.h"

namespace {

constexpr const char* MSDOS_SYS_NAME = "MSDOS.SYS";
constexpr const char* OPTIONS_SECTION = "OPTIONS";
constexpr const char* PATHS_SECTION = "PATHS";
constexpr const char* BOOT_KEYS = "BOOTKEYS";
constexpr const char* BOOT_MENU = "BOOTMENU";
constexpr const char* OPTIONS_HEADER = "[Options]";
constexpr const char* BOOT_KEYS_OFF = "BootKeys=0";
// IO.SYS wants the file at least this long; Windows pads it with comment lines of x's.
constexpr int32_t LEAST_BYTES = 1024;
constexpr const char* PADDING_LINE =
    ";xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";

// Whether bytes [from, to) of `line` are `word` in any letter case.
bool is_word(const Text255& line, int from, int to, const char* word) {
    int i = 0;
    for (; word[i] != 0; ++i) {
        if (from + i >= to || upper(line[from + i]) != static_cast<uint8_t>(word[i])) return false;
    }
    return from + i == to;
}

// Every byte of a file, Ctrl-Z and what follows it included.
class RawReader {
  public:
    bool open(TextSpan name) {
        close();
        handle_ = file_open(name, FileMode::read);
        failed_ = handle_ == no_file;
        return !failed_;
    }
    void close() {
        if (handle_ != no_file) file_close(handle_);
        handle_ = no_file;
        used_ = pos_ = 0;
    }
    int peek() {
        if (pos_ == used_) {
            if (handle_ == no_file) return -1;
            const int32_t got = file_read(handle_, buffer_, sizeof buffer_);
            if (got < 0) failed_ = true;
            if (got <= 0) {
                close();
                return -1;
            }
            used_ = static_cast<int>(got);
            pos_ = 0;
        }
        return buffer_[pos_];
    }
    int next() {
        const int byte = peek();
        if (byte >= 0) ++pos_;
        return byte;
    }
    bool failed() const { return failed_; }

  private:
    uint8_t buffer_[512] = {};
    int handle_ = no_file;
    int used_ = 0;
    int pos_ = 0;
    bool failed_ = false;
};

// What a pass over the file found.
struct Found {
    bool text = true;        // no NUL byte
    bool windows = false;    // an [Options] or [Paths] section
    bool options = false;    // an [Options] section
    bool keys_line = false;  // a BootKeys line in [Options]
    bool keys_open = false;  // BootKeys not 0 (1 when there is no line)
    bool menu_open = false;  // BootMenu not 0
};

// A pass over the file: what it holds, and (with `out`) the new form written.
class Pass {
  public:
    Pass(RawReader& in, BlockWriter* out, const Found& first) : in_(in), out_(out), first_(first) {}

    Found run() {
        while (in_.peek() >= 0 && in_.peek() != CTRL_Z) line();
        if (!found_.options && first_.windows) {
            if (!ended_) put_end(true);
            put(OPTIONS_HEADER);
            put_end(true);
            put(BOOT_KEYS_OFF);
            put_end(true);
        }
        while (written_ < LEAST_BYTES && first_.windows) {
            if (!ended_) put_end(true);
            put(PADDING_LINE);
            put_end(true);
        }
        for (int byte = in_.next(); byte >= 0; byte = in_.next()) {
            if (byte == 0) found_.text = false;
            put(static_cast<uint8_t>(byte));
        }
        return found_;
    }

  private:
    void put(uint8_t byte) {
        if (out_ != nullptr) out_->put(byte);
        ++written_;
    }
    void put(TextSpan text) {
        for (int i = 0; i < text.size; ++i) put(static_cast<uint8_t>(text[i]));
    }
    void put_end(bool cr_lf) {
        if (cr_lf) put(CR);
        put(LF);
        ended_ = true;
    }

    // One line: held as far as 255 bytes, the rest and its end passed through.
    void line() {
        held_.clear();
        while (!held_.full()) {
            const int byte = in_.peek();
            if (byte < 0 || byte == CTRL_Z || byte == CR || byte == LF) break;
            if (byte == 0) found_.text = false;
            held_.push_back(static_cast<char>(in_.next()));
        }
        const bool whole = !held_.full();
        const int value = whole ? changed_value() : -1;
        put(TextSpan(held_.data(), value < 0 ? held_.size() : value));
        if (value >= 0) put('0');
        for (int byte = in_.peek(); byte >= 0 && byte != CTRL_Z && byte != CR && byte != LF;
             byte = in_.peek()) {
            if (byte == 0) found_.text = false;
            in_.next();
            if (value < 0) put(static_cast<uint8_t>(byte));
        }
        ended_ = false;
        bool cr_lf = true;
        if (in_.peek() == CR) {
            put(static_cast<uint8_t>(in_.next()));
            cr_lf = in_.peek() == LF;
            if (cr_lf) put(static_cast<uint8_t>(in_.next()));
            ended_ = true;
        } else if (in_.peek() == LF) {
            put(static_cast<uint8_t>(in_.next()));
            cr_lf = false;
            ended_ = true;
        }
        if (entered_options_ && !first_.keys_line) {
            // The first [Options] lacks BootKeys: it follows the header, with the header's end.
            if (!ended_) put_end(true);
            put(BOOT_KEYS_OFF);
            put_end(cr_lf);
        }
        entered_options_ = false;
    }

    // Reads the held line; gives where its value starts when that value becomes "0", else -1.
    int changed_value() {
        int at = 0;
        while (at < held_.size() && is_blank(held_[at])) ++at;
        if (at < held_.size() && held_[at] == '[') {
            int end = at + 1;
            while (end < held_.size() && held_[end] != ']') ++end;
            const bool options = is_word(held_, at + 1, end, OPTIONS_SECTION);
            if (options || is_word(held_, at + 1, end, PATHS_SECTION)) found_.windows = true;
            entered_options_ = options && !found_.options;
            if (options) found_.options = true;
            in_options_ = options;
            return -1;
        }
        if (!in_options_) return -1;
        int equals = at;
        while (equals < held_.size() && held_[equals] != '=') ++equals;
        if (equals == held_.size()) return -1;
        int key_end = equals;
        while (key_end > at && is_blank(held_[key_end - 1])) --key_end;
        const bool keys = is_word(held_, at, key_end, BOOT_KEYS);
        if (!keys && !is_word(held_, at, key_end, BOOT_MENU)) return -1;
        int value = equals + 1;
        while (value < held_.size() && is_blank(held_[value])) ++value;
        int value_end = held_.size();
        while (value_end > value && is_blank(held_[value_end - 1])) --value_end;
        const bool open = !(value_end == value + 1 && held_[value] == '0');
        if (keys) {
            found_.keys_line = true;
            found_.keys_open = open;  // the last line counts
        } else {
            found_.menu_open = found_.menu_open || open;
        }
        return open ? value : -1;
    }

    RawReader& in_;
    BlockWriter* out_;
    const Found& first_;
    Found found_;
    Text255 held_;
    int32_t written_ = 0;
    bool ended_ = true;  // the last byte put ended a line (or nothing was put)
    bool in_options_ = false;
    bool entered_options_ = false;
};

RawReader g_reader;  // static storage: the programs' stacks are small

Found scan(TextSpan name) {
    const Found none;
    Found found;
    if (!g_reader.open(name)) return found;
    Pass pass(g_reader, nullptr, none);
    found = pass.run();
    if (g_reader.failed()) found = Found();
    found.keys_open = found.keys_open || !found.keys_line;
    found.windows = found.windows && found.text;
    g_reader.close();
    return found;
}

// A copy of every byte under `to`, flushed and closed.
bool copy_file(TextSpan from, TextSpan to) {
    BlockWriter out(to);
    if (!g_reader.open(from)) return false;
    for (int byte = g_reader.next(); byte >= 0; byte = g_reader.next()) {
        out.put(static_cast<uint8_t>(byte));
    }
    const bool read = !g_reader.failed();
    g_reader.close();
    return out.finish() && read;
}

}  // namespace

StartFileNames msdos_sys_names(TextSpan root) {
    Text255 path(root);
    path.append(MSDOS_SYS_NAME);
    return start_file_names(path);
}

MsdosSysKeys msdos_sys_keys(TextSpan root) {
    const StartFileNames names = msdos_sys_names(root);
    finish_interrupted_rewrite(names);
    file_delete(names.saved_fresh);
    const Found found = scan(names.file);
    if (!found.windows) return MsdosSysKeys::none;
    return found.keys_open || found.menu_open ? MsdosSysKeys::open : MsdosSysKeys::closed;
}

bool close_msdos_sys_keys(TextSpan root) {
    const StartFileNames names = msdos_sys_names(root);
    const Found found = scan(names.file);
    if (!found.windows) return false;
    if (!found.keys_open && !found.menu_open) return true;
    {
        BlockWriter out(names.fresh);
        bool read = g_reader.open(names.file);
        Pass pass(g_reader, &out, found);
        pass.run();
        read = read && !g_reader.failed();
        g_reader.close();
        if (!out.finish() || !read) {
            file_delete(names.fresh);
            return false;
        }
    }
    if (!file_exists(names.saved)) {
        const bool saved =
            copy_file(names.file, names.saved_fresh) && file_rename(names.saved_fresh, names.saved);
        file_delete(names.saved_fresh);
        if (!saved) {
            file_delete(names.fresh);
            return false;
        }
    }
    return put_fresh_in_place(names);
}
