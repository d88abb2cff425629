// The rewrite of AUTOEXEC.BAT in the root directory of the boot drive: the old file is kept as
// AUTOEXEC.VDX, and the new one starts the boot lock before it goes on with every old line.
#include "common/command_runner.h"
#include "common/platform.h"
#include "common/types.h"
#include "setup/page_tools.h"
#include "setup/settler.h"
#include "setup/settler_state.h"
#include "setup/settler_texts.h"

namespace {

// A file read byte by byte through one static buffer; Ctrl-Z or a failed read ends it.
class ByteReader {
  public:
    explicit ByteReader(TextSpan name) : handle_(file_open(name, FileMode::read)) {}
    ~ByteReader() {
        if (handle_ != no_file) file_close(handle_);
    }
    bool opened() const { return handle_ != no_file; }
    int peek() {
        if (pos_ == used_ && !fill()) return -1;
        return buffer_[pos_] == 0x1A ? -1 : buffer_[pos_];
    }
    int next() {
        int byte = peek();
        if (byte >= 0) ++pos_;
        return byte;
    }
    // Reads what is left of the current line into `piece`, as far as it holds. True when the
    // line has ended: CR LF, a lone CR, or the end of the file.
    bool read_piece(Text255& piece) {
        piece.clear();
        while (!piece.full()) {
            int byte = next();
            if (byte < 0) return true;
            if (byte == '\r') {
                if (peek() == '\n') next();
                return true;
            }
            piece.push_back(static_cast<char>(byte));
        }
        return false;
    }

  private:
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

    static uint8_t buffer_[512];
    int handle_;
    int used_ = 0;
    int pos_ = 0;
    bool ended_ = false;
};
uint8_t ByteReader::buffer_[512];

bool file_present(TextSpan name) {
    return !locate_file(name, TextSpan()).empty();
}

// Copies the file byte for byte; false unless every byte reached the new file.
bool copy_file(TextSpan from, TextSpan to) {
    static uint8_t buffer[512];
    int source = file_open(from, FileMode::read);
    if (source == no_file) return false;
    int target = file_open(to, FileMode::create);
    bool ok = target != no_file;
    while (ok) {
        int32_t got = file_read(source, buffer, sizeof buffer);
        if (got == 0) break;
        ok = got > 0 && file_write(target, buffer, got) == got;
    }
    file_close(source);
    if (target != no_file) {
        ok = file_commit(target) && ok;
        ok = file_close(target) && ok;
    }
    return ok;
}

// After the REN the old file must be in AUTOEXEC.VDX. When it is still AUTOEXEC.BAT (the command
// interpreter could not be started, or the REN failed) the installer saves it there itself.
bool old_file_is_safe() {
    if (!file_present(text::AUTOEXEC_BAT)) return true;
    return copy_file(text::AUTOEXEC_BAT, text::AUTOEXEC_VDX);
}

// False when a line did not go into the file.
bool write_added_lines() {
    TextFile& out = settler.autoexec_file;
    bool drives_differ = !settler.target_drive.equals(settler.boot_drive);
    bool written = out.write_line(text::ECHO_OFF);
    if (drives_differ) written = out.write_line(joined(settler.target_drive, ":")) && written;
    written = out.write_line(joined(text::CD_ROOT, settler.target_dir)) && written;
    written = out.write_line(text::START_LOCK) && written;
    if (drives_differ) written = out.write_line(joined(settler.boot_drive, ":")) && written;
    written = out.write_line(text::CD_ROOT) && written;
    return written;
}

// Every line of the saved old file, each whole, after the added lines; an echo-off first line is
// left out. Gives the number of old lines; `written` becomes false when a write fails.
int copy_old_lines(bool& written) {
    ByteReader old_file(text::AUTOEXEC_VDX);
    TextFile& out = settler.autoexec_file;
    int line_count = 0;
    Text255 piece;
    while (old_file.peek() >= 0) {
        ++line_count;
        bool ended = old_file.read_piece(piece);
        if (line_count == 1 && ended && is_echo_off_line(piece)) {
            settler.drop_first_line = true;
            continue;
        }
        written = out.write(piece) && written;
        while (!ended) {
            ended = old_file.read_piece(piece);
            written = out.write(piece) && written;
        }
        written = out.write_line() && written;
    }
    return line_count;
}

}  // namespace

bool is_echo_off_line(TextSpan line) {
    for (const char* form : text::ECHO_OFF_FORMS) {
        if (line.equals(form)) return true;
    }
    return false;
}

void rewrite_autoexec() {
    settler.drop_first_line = false;
    cursor_to(21, 12);
    set_fore(colour::white);
    cursor_hide();
    put_text(text::UPDATING);
    vectors_swap();

    run_dos_command(joined(text::TAIL_START, settler.boot_drive, ":"));
    run_dos_command(text::TAIL_CD_ROOT);
    // From here on the root directory of the boot drive is current.
    bool old_file_exists = file_present(text::AUTOEXEC_BAT);
    settler.autoexec_file.create(text::AUTOEXEC_VDX);
    settler.autoexec_file.close();
    run_dos_command(text::TAIL_DELETE_VDX);
    run_dos_command(text::TAIL_RENAME_BAT);
    if (!old_file_is_safe()) autoexec_error_page(text::AUTOEXEC_NOT_SAVED);

    bool written = settler.autoexec_file.create(text::AUTOEXEC_BAT);
    written = write_added_lines() && written;
    int old_line_count = old_file_exists ? copy_old_lines(written) : 0;
    written = settler.autoexec_file.close() && written;
    if (!written) put_old_file_back(old_file_exists);
    // A short old file ends the run here, without the way back to the installation directory.
    if (old_line_count < 20) finish_early();

    run_target_dir_commands();
    vectors_swap();
}

// A new AUTOEXEC.BAT that could not be written whole would start the machine without its old
// lines: the old file takes its name again, and the run ends on an error page.
void put_old_file_back(bool old_file_exists) {
    file_delete(text::AUTOEXEC_BAT);
    bool restored = old_file_exists ? file_rename(text::AUTOEXEC_VDX, text::AUTOEXEC_BAT)
                                    : !file_present(text::AUTOEXEC_BAT);
    autoexec_error_page(restored ? text::AUTOEXEC_NOT_WRITTEN : text::AUTOEXEC_KEPT_AS_VDX);
}

void autoexec_error_page(TextSpan message) {
    vectors_swap();
    show_banner();
    line_at(1, 10, colour::yellow + colour::blink, after_blanks(38, text::ERROR));
    line_at(1, 12, colour::white, after_blanks(2, message));
    blank_rest_of_row_black();
    cursor_to(1, 24);
    cursor_restore();
    wait_ms(3000);
    end_program(1);
}
