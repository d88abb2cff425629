// The start-up files in the root directory of the boot drive. AUTOEXEC.BAT gets the lines that
// start the boot lock at its head, and, where DOS runs INSTALL= lines (4.00 and later), CONFIG.SYS
// gets the line that starts it before the command interpreter, with SWITCHES=/N so that F5 and
// F8 cannot pass it by. The user's own file is kept as AUTOEXEC.VDX (CONFIG.VDX).
//
// Nothing is changed in place: each new form is written under a work name, flushed, and only then
// takes the file's name (start_files.h). A run that finds the lock's lines at the head of the
// file, from an earlier installation, puts its own in their place; one that finds the file
// missing, or cut short by a crash, takes the user's lines from the saved file.
#include "common/command_runner.h"
#include "common/file_helpers.h"
#include "common/page_kit.h"
#include "common/platform.h"
#include "common/settings.h"
#include "common/types.h"
#include "settler/settler.h"
#include "settler/settler_state.h"
#include "settler/settler_texts.h"
#include "tools/common_tools/start_files.h"

namespace {

constexpr int BLOCK_SIZE = 512;
constexpr uint16_t FIRST_DOS_WITH_INSTALL = 400;
constexpr int MAX_PROGRAM_PATH = 79;
constexpr int MAX_COMMAND_TAIL = 126;

// A file read byte by byte through its own buffer; Ctrl-Z or a failed read ends it. A few bytes
// read ahead can be put back in front.
class ByteReader {
  public:
    bool open(TextSpan name) {
        close();
        handle_ = file_open(name, FileMode::read);
        used_ = pos_ = back_size_ = 0;
        ended_ = false;
        return handle_ != no_file;
    }
    // Afterwards the reader gives nothing until it is opened again.
    void close() {
        if (handle_ != no_file) file_close(handle_);
        handle_ = no_file;
        used_ = pos_ = back_size_ = 0;
        ended_ = true;
    }
    int peek() {
        if (back_size_ > 0) return back_[back_size_ - 1];
        if (pos_ == used_ && !fill()) return -1;
        return buffer_[pos_] == CTRL_Z ? -1 : buffer_[pos_];
    }
    int next() {
        int byte = peek();
        if (byte < 0) return byte;
        if (back_size_ > 0) {
            --back_size_;
        } else {
            ++pos_;
        }
        return byte;
    }
    // Puts bytes taken by next() back, the last one taken first.
    void put_back(uint8_t byte) {
        if (back_size_ < BACK_CAPACITY) back_[back_size_++] = byte;
    }
    // Reads one line: its first 255 bytes into `line`. False at the end of the file.
    bool read_line(Text255& line, bool& longer, bool& ended_by_cr) {
        line.clear();
        longer = ended_by_cr = false;
        if (peek() < 0) return false;
        for (int byte = next(); byte >= 0; byte = next()) {
            if (byte == CR) {
                if (peek() == LF) next();
                ended_by_cr = true;
                break;
            }
            if (line.full()) longer = true;
            line.push_back(static_cast<char>(byte));
        }
        return true;
    }
    void skip_lines(int count) {
        Text255 line;
        bool longer = false, ended = false;
        for (int i = 0; i < count && read_line(line, longer, ended); ++i) {
        }
    }

  private:
    static constexpr int BACK_CAPACITY = 16;
    bool fill() {
        if (handle_ == no_file || ended_) return false;
        int32_t got = file_read(handle_, buffer_, sizeof buffer_);
        if (got <= 0) {
            ended_ = true;
            return false;
        }
        used_ = static_cast<int>(got);
        pos_ = 0;
        return true;
    }

    uint8_t buffer_[BLOCK_SIZE] = {};
    uint8_t back_[BACK_CAPACITY] = {};
    int handle_ = no_file;
    int used_ = 0;
    int pos_ = 0;
    int back_size_ = 0;
    bool ended_ = false;
};

// Two readers, for the file and its saved copy side by side.
ByteReader first_reader;
ByteReader second_reader;

// Where the user's lines come from.
struct LineOrigin {
    const Text255* name = nullptr;  // none: there are no user lines
    int skip_lines = 0;             // the lock's lines at the head, left out
    bool user_file = false;         // the user's own file: an echo-off first line is left out
};

// The user's lines as the new file holds them: each ended by CR LF, up to Ctrl-Z; an echo-off
// first line of the user's own AUTOEXEC.BAT left out. Counts the lines of the origin.
class UserLines {
  public:
    UserLines(ByteReader& reader, StartFile file) : reader_(reader), file_(file) {}

    void open(const LineOrigin& origin) {
        in_line_ = false;
        pending_lf_ = false;
        lines_ = 0;
        if (origin.name == nullptr || !reader_.open(*origin.name)) {
            reader_.close();
            return;
        }
        reader_.skip_lines(origin.skip_lines);
        if (origin.user_file && file_ == StartFile::autoexec) drop_echo_off_line();
    }
    void close() { reader_.close(); }
    int next() {
        if (pending_lf_) {
            pending_lf_ = false;
            return LF;
        }
        int byte = reader_.next();
        if (byte < 0) {
            if (!in_line_) return -1;
            return end_line();
        }
        if (byte == CR) {
            if (reader_.peek() == LF) reader_.next();
            return end_line();
        }
        in_line_ = true;
        return byte;
    }
    int lines() const { return lines_; }

  private:
    int end_line() {
        in_line_ = false;
        pending_lf_ = true;
        ++lines_;
        return CR;
    }
    // Looks at the first line as far as an echo-off form could go; puts it back unless it is one.
    void drop_echo_off_line() {
        uint8_t taken[12];
        int size = 0;
        bool ended = false;
        while (size < 11) {
            int byte = reader_.next();
            if (byte < 0) {
                ended = size > 0;
                break;
            }
            taken[size++] = static_cast<uint8_t>(byte);
            if (byte == CR) {
                ended = true;
                if (reader_.peek() == LF) taken[size++] = static_cast<uint8_t>(reader_.next());
                break;
            }
        }
        // The line's text ends at its CR; a lone LF is part of the line, as for every other line.
        int text_size = 0;
        while (text_size < size && taken[text_size] != CR) ++text_size;
        if (ended && is_echo_off_line(TextSpan(reinterpret_cast<const char*>(taken), text_size))) {
            g_settler.drop_first_line = true;
            ++lines_;
            return;
        }
        while (size > 0) reader_.put_back(taken[--size]);
    }

    ByteReader& reader_;
    StartFile file_;
    bool in_line_ = false;
    bool pending_lf_ = false;
    int lines_ = 0;
};

// ---- The lock's lines at the head of a file from an earlier installation

enum class Head : uint8_t {
    none,       // the file starts with lines of the user's
    whole,      // the lock's lines, complete
    cut_short,  // the file ends inside the lock's lines: written by a run that a crash stopped
};
struct HeadFound {
    Head kind = Head::none;
    int lines = 0;
};

constexpr int MAX_HEAD_LINES = 6;
struct HeadLine {
    Text255 text;
    bool longer = false;
    bool ended_by_cr = false;
};
HeadLine head_lines[MAX_HEAD_LINES];

bool starts_with(TextSpan text, TextSpan start) {
    return text.size >= start.size && TextSpan(text.data, start.size).equals(start);
}

// What a line of the head may be, whole or, as the last line of a file cut short, begun.
enum class HeadPart : uint8_t { echo_off, drive, cd_dir, lock, cd_root, switches, install };

bool fits(HeadPart part, StartFile file, TextSpan line) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(line.data);
    switch (part) {
        case HeadPart::echo_off:
            return line.equals(settler_text::ECHO_OFF);
        case HeadPart::drive:
            if (line.size < 2 || line[line.size - 1] != ':') return false;
            for (int i = 0; i < line.size; ++i) {
                if (line[i] == ' ' || line[i] == '\\') return false;
            }
            return true;
        case HeadPart::cd_dir:
            return line.size > 3 && starts_with(line, settler_text::CD_ROOT);
        case HeadPart::cd_root:
            return line.equals(settler_text::CD_ROOT);
        case HeadPart::switches:
            return line.equals(settler_text::SWITCHES_LINE);
        case HeadPart::lock:
        case HeadPart::install:
            return start_line_kind(file, bytes, line.size) != LineKind::other;
    }
    return false;
}

bool begun(HeadPart part, TextSpan line) {
    switch (part) {
        case HeadPart::echo_off:
            return starts_with(settler_text::ECHO_OFF, line);
        case HeadPart::drive:
            return line.size <= 2;
        case HeadPart::cd_dir:
            return starts_with(settler_text::CD_ROOT, line) || starts_with(line, "CD\\");
        case HeadPart::cd_root:
            return starts_with(settler_text::CD_ROOT, line);
        case HeadPart::switches:
            return starts_with(settler_text::SWITCHES_LINE, line);
        case HeadPart::lock:
            return starts_with(settler_text::START_LOCK, line) || starts_with("REM VELDRIX", line);
        case HeadPart::install:
            return starts_with("INSTALL=", line) || starts_with(line, "INSTALL=") ||
                   starts_with("REM INSTALL=", line) || starts_with(line, "REM INSTALL=");
    }
    return false;
}

// Matches the lines read against one shape of the lock's lines.
HeadFound match_head(StartFile file, int lines_read, const HeadPart* parts, int part_count) {
    HeadFound found;
    for (int i = 0; i < part_count; ++i) {
        if (i == lines_read) {
            found.kind = Head::cut_short;  // an empty file counts too: nothing of it is lost
            return found;
        }
        const HeadLine& line = head_lines[i];
        if (line.longer) return found;
        if (fits(parts[i], file, line.text)) continue;
        bool last = i + 1 == lines_read && !line.ended_by_cr;
        if (last && begun(parts[i], line.text)) {
            found.kind = Head::cut_short;
        }
        return found;
    }
    found.kind = Head::whole;
    found.lines = part_count;
    return found;
}

constexpr HeadPart AUTOEXEC_SAME_DRIVE[] = {HeadPart::echo_off, HeadPart::cd_dir, HeadPart::lock,
                                            HeadPart::cd_root};
constexpr HeadPart AUTOEXEC_TWO_DRIVES[] = {HeadPart::echo_off, HeadPart::drive, HeadPart::cd_dir,
                                            HeadPart::lock,     HeadPart::drive, HeadPart::cd_root};
constexpr HeadPart CONFIG_WITH_SWITCHES[] = {HeadPart::switches, HeadPart::install};
constexpr HeadPart CONFIG_ALONE[] = {HeadPart::install};

HeadFound find_head(StartFile file, TextSpan name) {
    HeadFound found;
    if (!first_reader.open(name)) return found;
    int lines_read = 0;
    while (lines_read < MAX_HEAD_LINES) {
        HeadLine& line = head_lines[lines_read];
        if (!first_reader.read_line(line.text, line.longer, line.ended_by_cr)) break;
        ++lines_read;
    }
    first_reader.close();
    // The better of the two shapes: whole before cut short before none.
    HeadFound first = file == StartFile::config
                          ? match_head(file, lines_read, CONFIG_WITH_SWITCHES, 2)
                          : match_head(file, lines_read, AUTOEXEC_TWO_DRIVES, 6);
    HeadFound second = file == StartFile::config
                           ? match_head(file, lines_read, CONFIG_ALONE, 1)
                           : match_head(file, lines_read, AUTOEXEC_SAME_DRIVE, 4);
    if (first.kind == Head::whole) return first;
    if (second.kind == Head::whole) return second;
    return first.kind == Head::cut_short ? first : second;
}

// Whether the lines after the head of `names.file` are the first part (or all) of what the saved
// file gives: then the file was written from it, perhaps cut short.
bool rest_comes_from_saved(StartFile file, const StartFileNames& names, int head_lines_count) {
    LineOrigin saved{&names.saved, 0, true};
    UserLines expected(second_reader, file);
    expected.open(saved);
    bool same = first_reader.open(names.file);
    first_reader.skip_lines(head_lines_count);
    for (int byte = first_reader.next(); same && byte >= 0; byte = first_reader.next()) {
        same = expected.next() == byte;
    }
    first_reader.close();
    expected.close();
    return same;
}

bool has_lines_after(TextSpan name, int skip_lines) {
    bool any = first_reader.open(name);
    first_reader.skip_lines(skip_lines);
    any = any && first_reader.peek() >= 0;
    first_reader.close();
    return any;
}

// ---- Writing

uint8_t out_block[BLOCK_SIZE];

class BlockWriter {
  public:
    explicit BlockWriter(TextSpan name) : handle_(file_open(name, FileMode::create)) {
        ok_ = handle_ != no_file;
    }
    void put(uint8_t byte) {
        if (size_ == BLOCK_SIZE) flush();
        out_block[size_++] = byte;
    }
    void line(TextSpan text) {
        for (int i = 0; i < text.size; ++i) put(text[i]);
        put(CR);
        put(LF);
    }
    // Writes out the rest, flushes and closes; false unless every byte reached the disk.
    bool finish() {
        flush();
        if (handle_ == no_file) return false;
        ok_ = file_commit(handle_) && ok_;
        ok_ = file_close(handle_) && ok_;
        handle_ = no_file;
        return ok_;
    }

  private:
    void flush() {
        if (ok_ && size_ > 0) ok_ = file_write(handle_, out_block, size_) == size_;
        size_ = 0;
    }
    int handle_;
    int size_ = 0;
    bool ok_ = false;
};

uint8_t file_block[BLOCK_SIZE];

// Whether both files can be read and hold the same bytes.
bool same_bytes(TextSpan name, TextSpan copy_name) {
    return compare_files(name, copy_name) == FileComparison::same;
}

// Whether the lines after `skip_lines` lines of `name` are the bytes of `copy_name`.
bool same_rest(TextSpan name, int skip_lines, TextSpan copy_name) {
    bool same = first_reader.open(name) && second_reader.open(copy_name);
    first_reader.skip_lines(skip_lines);
    while (same) {
        int byte = first_reader.next();
        same = second_reader.next() == byte;
        if (byte < 0) break;
    }
    first_reader.close();
    second_reader.close();
    return same;
}

// The user's own file as the saved copy: written under its work name, flushed, then in the place
// of the earlier one, and read back. With `skip_lines` 0 every byte of the file (Ctrl-Z and what
// follows included), else what follows the lock's lines. The file itself is not touched.
bool save_user_file(const StartFileNames& names, int skip_lines) {
    BlockWriter copy(names.saved_fresh);
    bool read_ok = true;
    if (skip_lines == 0) {
        int handle = file_open(names.file, FileMode::read);
        read_ok = handle != no_file;
        while (read_ok) {
            int32_t got = read_fully(handle, file_block, BLOCK_SIZE);
            if (got < 0) read_ok = false;
            if (got <= 0) break;
            for (int32_t i = 0; i < got; ++i) copy.put(file_block[i]);
        }
        if (handle != no_file) file_close(handle);
    } else {
        read_ok = first_reader.open(names.file);
        first_reader.skip_lines(skip_lines);
        for (int byte = first_reader.next(); byte >= 0; byte = first_reader.next()) {
            copy.put(static_cast<uint8_t>(byte));
        }
        first_reader.close();
    }
    bool saved = copy.finish() && read_ok;
    if (saved) {
        file_delete(names.saved);
        saved = file_rename(names.saved_fresh, names.saved);
    }
    file_delete(names.saved_fresh);
    if (!saved) return false;
    return skip_lines == 0 ? same_bytes(names.file, names.saved)
                           : same_rest(names.file, skip_lines, names.saved);
}

// The lines the installer puts at the head.
void write_added_lines(StartFile file, BlockWriter& out) {
    if (file == StartFile::config) {
        if (g_settler.switches_added) out.line(settler_text::SWITCHES_LINE);
        out.line(g_settler.install_line);
        return;
    }
    bool drives_differ = !g_settler.target_drive.equals(g_settler.boot_drive);
    out.line(settler_text::ECHO_OFF);
    if (drives_differ) out.line(joined(g_settler.target_drive, ":"));
    out.line(joined(settler_text::CD_ROOT, g_settler.target_dir));
    out.line(settler_text::START_LOCK);
    if (drives_differ) out.line(joined(g_settler.boot_drive, ":"));
    out.line(settler_text::CD_ROOT);
}

// Whether the user's CONFIG.SYS lines hold a SWITCHES line with /N already.
bool switches_n_present(const LineOrigin& origin) {
    if (origin.name == nullptr || !first_reader.open(*origin.name)) return false;
    first_reader.skip_lines(origin.skip_lines);
    Text255 line;
    bool longer = false, ended = false, found = false;
    while (!found && first_reader.read_line(line, longer, ended)) {
        int at = 0;
        while (at < line.size() && line[at] == ' ') ++at;
        Text255 word;
        for (int i = at; i < line.size(); ++i) {
            uint8_t byte = line[i];
            word.push_back(static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 32 : byte));
        }
        if (!starts_with(word, "SWITCHES")) continue;
        int equals = 8;
        while (equals < word.size() && word[equals] == ' ') ++equals;
        if (equals == word.size() || word[equals] != '=') continue;
        for (int i = equals; i + 1 < word.size(); ++i) {
            if (word[i] == '/' && word[i + 1] == 'N') found = true;
        }
    }
    first_reader.close();
    return found;
}

struct FileTexts {
    const char* not_saved;
    const char* not_written;
};
constexpr FileTexts AUTOEXEC_TEXTS = {settler_text::AUTOEXEC_NOT_SAVED,
                                      settler_text::AUTOEXEC_NOT_WRITTEN};
constexpr FileTexts CONFIG_TEXTS = {settler_text::CONFIG_NOT_SAVED,
                                    settler_text::CONFIG_NOT_WRITTEN};

// Rewrites one start-up file in the current directory (the root of the boot drive). Gives the
// number of the user's lines; ends on an error page when the new form cannot be put in place,
// with the file as it was.
int rewrite_start_file(StartFile file) {
    const FileTexts& texts = file == StartFile::autoexec ? AUTOEXEC_TEXTS : CONFIG_TEXTS;
    StartFileNames names = start_file_names(file, "");
    finish_interrupted_rewrite(names);
    file_delete(names.saved_fresh);

    bool present = file_exists(names.file);
    bool saved_present = file_exists(names.saved);
    HeadFound head = present ? find_head(file, names.file) : HeadFound();
    if (head.kind == Head::cut_short && !saved_present) head = HeadFound();
    LineOrigin origin;
    bool save_first = false;  // the user's lines are saved before the file is replaced
    if (!present) {
        if (saved_present) origin = LineOrigin{&names.saved, 0, true};
    } else if (head.kind == Head::none) {
        origin = LineOrigin{&names.file, 0, true};
        save_first = true;
    } else if (saved_present &&
               (head.kind == Head::cut_short || rest_comes_from_saved(file, names, head.lines))) {
        origin = LineOrigin{&names.saved, 0, true};
    } else {
        origin = LineOrigin{&names.file, head.lines, false};
        save_first = !saved_present && has_lines_after(names.file, head.lines);
    }
    if (file == StartFile::config) g_settler.switches_added = !switches_n_present(origin);

    g_settler.drop_first_line = false;  // set again by the pass that writes the lines
    BlockWriter out(names.fresh);
    write_added_lines(file, out);
    UserLines user_lines(second_reader, file);
    user_lines.open(origin);
    for (int byte = user_lines.next(); byte >= 0; byte = user_lines.next()) {
        out.put(static_cast<uint8_t>(byte));
    }
    user_lines.close();
    if (!out.finish()) {
        file_delete(names.fresh);
        autoexec_error_page(texts.not_written);
    }
    if (save_first && !save_user_file(names, origin.skip_lines)) {
        file_delete(names.fresh);
        autoexec_error_page(texts.not_saved);
    }
    // A file that already holds the new form is left as it is: no moment without it.
    if (present && same_bytes(names.fresh, names.file)) {
        file_delete(names.fresh);
    } else if (!put_fresh_in_place(names)) {
        autoexec_error_page(texts.not_written);
    }
    return user_lines.lines();
}

// The INSTALL= line that starts the lock from CONFIG.SYS, with the directory and, when this run
// has one, the password-file key; false when it would not fit what DOS hands to a program or
// could not be parsed back (a blank in the directory).
bool make_install_line() {
    Text255 directory = joined(g_settler.target_drive, ":\\", g_settler.target_dir);
    Text255 program = joined(directory, "\\", settler_text::LOCK_PROGRAM);
    for (int i = 0; i < directory.size(); ++i) {
        if (directory[i] == ' ') return false;
    }
    int tail_size = 1 + TextSpan(settler_text::BOOT_SWITCH).size + 1 + directory.size();
    Text255 key = env_lookup(PASSWORD_FILE_KEY_VARIABLE);
    bool with_key = !key.empty() && cipher_key_usable(key);
    if (with_key) tail_size += 1 + TextSpan(PASSWORD_FILE_KEY_VARIABLE).size + 1 + key.size();
    if (program.size() > MAX_PROGRAM_PATH || tail_size > MAX_COMMAND_TAIL) return false;
    g_settler.install_line = joined(settler_text::INSTALL_WORD, program, " ");
    g_settler.install_line.append(settler_text::BOOT_SWITCH);
    g_settler.install_line.append(" ");
    g_settler.install_line.append(directory);
    g_settler.install_shown = g_settler.install_line;
    if (with_key) g_settler.install_line.append(joined(" ", PASSWORD_FILE_KEY_VARIABLE, "="));
    if (with_key) g_settler.install_line.append(key);
    key.wipe();
    return true;
}

}  // namespace

bool is_echo_off_line(TextSpan line) {
    for (const char* form : settler_text::ECHO_OFF_FORMS) {
        if (line.equals(form)) return true;
    }
    return false;
}

void rewrite_autoexec() {
    g_settler.drop_first_line = false;
    cursor_hide();
    text_at(settler_text::UPDATING);
    vectors_swap();

    run_dos_command(joined(settler_text::TAIL_START, g_settler.boot_drive, ":"));
    run_dos_command(settler_text::TAIL_CD_ROOT);
    // From here on the root directory of the boot drive is current.
    // CONFIG.SYS first: while AUTOEXEC.BAT is between its two renames, CONFIG.SYS starts the lock.
    g_settler.config_written = dos_version() >= FIRST_DOS_WITH_INSTALL && make_install_line();
    if (g_settler.config_written) rewrite_start_file(StartFile::config);
    int old_line_count = rewrite_start_file(StartFile::autoexec);  // last: it sets drop_first_line
    // A short old file ends the run here, without the way back to the installation directory.
    if (old_line_count < 20) finish_early();

    run_target_dir_commands();
    vectors_swap();
}

void autoexec_error_page(TextSpan message) {
    vectors_swap();
    show_banner();
    line_at(settler_text::ERROR_LINE);
    line_at(1, 12, colour::white, after_blanks(2, message));
    black_rest_of_row();
    cursor_to(1, 24);
    cursor_restore();
    wait_ms(3000);
    end_program(1);
}
