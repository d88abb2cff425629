// SETTLER's rewrite of a start-up file. The new form is written under its work name, flushed, and
// only then takes the file's name; the user's own file is saved first (and read back) when it has
// not been saved yet.
#include "start_files/start_rewrite.h"

#include "common/file_helpers.h"
#include "platform/platform.h"
#include "start_files/start_texts.h"

class StartFileRewrite::WriterSink final : public LineSink {
  public:
    explicit WriterSink(BlockWriter& out) : out_(out) {}
    void put(uint8_t byte) override { out_.put(byte); }
    using LineSink::put;

  private:
    BlockWriter& out_;
};

// Compares what it is given with the bytes of an open reader: `same` while the reader's bytes are
// the first part of (or all of) what was given.
class StartFileRewrite::CompareSink final : public LineSink {
  public:
    explicit CompareSink(ByteReader& file) : file_(file) {}
    void put(uint8_t byte) override {
        int found = file_.next();
        if (found >= 0 && found != byte) same = false;
    }
    using LineSink::put;
    bool same = true;

  private:
    ByteReader& file_;
};

void StartFileRewrite::copy_user_lines(StartRole role, const LineOrigin& origin, LineSink& out) {
    user_lines_ = 0;
    switches_given_n_ = 0;
    if (origin.name == nullptr || !second_.open(*origin.name)) {
        second_.close();
        return;
    }
    second_.skip_lines(origin.skip_lines);
    // Each line is written with CR LF, whatever ended it.
    bool first = true;
    while (second_.peek() >= 0) {
        // The line is held as far as a line of the lock's could go; a longer one goes through.
        held_.clear();
        bool ended = false;
        while (!held_.full()) {
            int byte = second_.next();
            if (byte < 0 || second_.ends_line(byte)) {
                ended = true;
                break;
            }
            held_.push_back(static_cast<char>(byte));
        }
        ++user_lines_;
        const bool was_first = first;
        first = false;
        if (ended && was_first && origin.user_file && role == StartRole::batch &&
            is_echo_off_line(held_)) {
            continue;
        }
        // Without the menu: the prefix and the menu's own lines are in the held part.
        MenuFreeLine form;
        if (role == StartRole::config && menu_out_) form = line_without_menu(held_, menu_choice_);
        if (form.form == MenuFreeLine::Form::remark) out.put(REMARK_START);
        const TextSpan line(held_.data() + form.skip, held_.size() - form.skip);
        AskedWord asked;
        if (role == StartRole::config && form.form != MenuFreeLine::Form::remark)
            asked = asked_switches_word(line);
        for (int i = 0; i < line.size; ++i) {
            if (i < asked.from || i >= asked.to || line[i] != '?') out.put(line[i]);
        }
        if (!ended) {
            for (int byte = second_.next(); byte >= 0 && !second_.ends_line(byte);
                 byte = second_.next())
                out.put(static_cast<uint8_t>(byte));
        } else if (role == StartRole::config && form.form != MenuFreeLine::Form::remark) {
            bool needs_n = false;
            if (is_switches_line(reinterpret_cast<const uint8_t*>(line.data), line.size, needs_n) &&
                needs_n) {
                out.put(SWITCH_N_ADDED);
                ++switches_given_n_;
            }
        }
        out.put(static_cast<uint8_t>(CR));
        out.put(static_cast<uint8_t>(LF));
    }
    second_.close();
}

// Feeds the user's lines to `scan` as the rewrite writes them: without the menu when it is taken
// out (its remarks left out: they are no lines for the kernel).
void StartFileRewrite::scan_user_lines(const LineOrigin& origin, BootMenuScan& scan) {
    if (origin.name == nullptr || !first_.open(*origin.name)) return;
    first_.skip_lines(origin.skip_lines);
    bool longer = false, ended = false;
    while (first_.read_line(held_, longer, ended)) {
        MenuFreeLine form;
        if (menu_out_) form = line_without_menu(held_, menu_choice_);
        if (form.form == MenuFreeLine::Form::remark) continue;
        scan.line(TextSpan(held_.data() + form.skip, held_.size() - form.skip));
    }
    first_.close();
}

// Settles how the configuration file's user lines are written: a FreeDOS menu, at which F5 would
// skip the lock's lines, is taken out for its default choice; then what the head needs in the
// lines as written.
LockLinePlan StartFileRewrite::plan_user_lines(const LineOrigin& origin) {
    menu_out_ = false;
    BootMenuScan as_found(reader_);
    scan_user_lines(origin, as_found);
    const LockLinePlan found = as_found.plan();
    if (found.safe) return found;
    menu_out_ = true;
    menu_choice_ = found.default_choice;
    BootMenuScan as_written(reader_);
    scan_user_lines(origin, as_written);
    return as_written.plan();
}

LockLinePlan StartFileRewrite::plan_of(TextSpan config_file, ConfigReader reader) {
    reader_ = reader;
    const PathText name(config_file);
    menu_out_ = false;
    BootMenuScan scan(reader_);
    scan_user_lines(LineOrigin{&name, 0, true}, scan);
    return scan.plan();
}

namespace {

// One shape the lock's lines of a role can have at the head of a file: with the two drive lines
// or without, with SETTLER's SWITCHES=/N or without.
struct HeadShape {
    bool two_drives;
    bool with_switches;
    int matched = 0;    // lines of the file that fitted so far
    bool alive = true;  // still fitting
    bool cut_short = false;
};

// The shape's `index`-th row for the role; nullptr past its last one.
const LockLineRow* shape_row(StartRole role, const HeadShape& shape, int index) {
    for (const LockLineRow& row : LOCK_LINES) {
        if (row.role != role) continue;
        if (!shape.two_drives && row.when == LineWritten::two_drives) continue;
        if (!shape.with_switches && row.when == LineWritten::own_switches) continue;
        if (index-- == 0) return &row;
    }
    return nullptr;
}

}  // namespace

// Reads the file's first lines one at a time against both shapes: the better one counts, whole
// before cut short (the file ends inside the lock's lines, as a run that a crash stopped left it)
// before none.
StartFileRewrite::HeadFound StartFileRewrite::find_head(StartRole role, TextSpan name) {
    const bool config = role == StartRole::config;
    HeadShape shapes[2] = {{!config, config}, {false, false}};
    if (!first_.open(name)) return HeadFound();
    bool longer = false, ended = false;
    bool more = first_.read_line(held_, longer, ended);
    for (int index = 0; shapes[0].alive || shapes[1].alive; ++index) {
        const bool last = more && first_.peek() < 0 && !ended;
        for (HeadShape& shape : shapes) {
            if (!shape.alive) continue;
            shape.alive = false;  // still fitting only when this line fits too
            const LockLineRow* row = shape_row(role, shape, index);
            if (row == nullptr) continue;
            if (!more) {
                shape.cut_short = true;  // an empty file counts too: nothing of it is lost
            } else if (!longer && head_line_fits(*row, held_, true)) {
                shape.alive = true;
                shape.matched = index + 1;
            } else if (!longer && last) {
                shape.cut_short = head_line_fits(*row, held_, false);
            }
        }
        if (!more) break;
        more = first_.read_line(held_, longer, ended);
    }
    first_.close();
    HeadFound found;
    for (const HeadShape& shape : shapes) {
        if (!shape.cut_short && shape_row(role, shape, shape.matched) == nullptr) {
            found.kind = Head::whole;
            found.lines = shape.matched;
            return found;
        }
    }
    if (shapes[0].cut_short || shapes[1].cut_short) found.kind = Head::cut_short;
    return found;
}

// Whether the lines after the head of `names.file` are the first part (or all) of what the saved
// file gives: then the file was written from it, perhaps cut short.
bool StartFileRewrite::rest_comes_from_saved(StartRole role, const StartFileNames& names,
                                             int head_lines) {
    if (role == StartRole::config) plan_user_lines(LineOrigin{&names.saved, 0, true});
    if (!first_.open(names.file)) return false;
    first_.skip_lines(head_lines);
    CompareSink compare(first_);
    copy_user_lines(role, LineOrigin{&names.saved, 0, true}, compare);
    const bool same = compare.same && first_.peek() < 0;
    first_.close();
    return same;
}

bool StartFileRewrite::has_lines_after(TextSpan name, int skip_lines) {
    bool any = first_.open(name);
    first_.skip_lines(skip_lines);
    any = any && first_.peek() >= 0;
    first_.close();
    return any;
}

// Whether the lines after `skip_lines` lines of `name` are the bytes of `copy_name`.
bool StartFileRewrite::same_rest(TextSpan name, int skip_lines, TextSpan copy_name) {
    bool same = first_.open(name) && second_.open(copy_name);
    first_.skip_lines(skip_lines);
    while (same) {
        int byte = first_.next();
        same = second_.next() == byte;
        if (byte < 0) break;
    }
    first_.close();
    second_.close();
    return same;
}

// The user's own file as the saved copy: written under its work name, flushed, then in the place
// of the earlier one, and read back. With `skip_lines` 0 every byte of the file (Ctrl-Z and what
// follows included), else what follows the lock's lines. The file itself is not touched.
bool StartFileRewrite::save_user_file(const StartFileNames& names, int skip_lines) {
    BlockWriter copy(names.saved_fresh);
    bool read_ok = true;
    if (skip_lines == 0) {
        int handle = file_open(names.file, FileMode::read);
        read_ok = handle != no_file;
        while (read_ok) {
            int32_t got = read_fully(handle, block_, sizeof block_);
            if (got < 0) read_ok = false;
            if (got <= 0) break;
            for (int32_t i = 0; i < got; ++i) copy.put(block_[i]);
        }
        if (handle != no_file) file_close(handle);
    } else {
        read_ok = first_.open(names.file);
        first_.skip_lines(skip_lines);
        for (int byte = first_.next(); byte >= 0; byte = first_.next()) {
            copy.put(static_cast<uint8_t>(byte));
        }
        first_.close();
    }
    bool saved = copy.finish() && read_ok;
    if (saved) {
        file_delete(names.saved);
        saved = file_rename(names.saved_fresh, names.saved);
    }
    file_delete(names.saved_fresh);
    if (!saved) return false;
    return skip_lines == 0 ? compare_files(names.file, names.saved) == FileComparison::same
                           : same_rest(names.file, skip_lines, names.saved);
}

RewriteOutcome StartFileRewrite::rewrite(StartRole role, const StartFileNames& names,
                                         LockLines& lines, ConfigReader reader) {
    reader_ = reader;
    menu_out_ = false;
    finish_interrupted_rewrite(names);
    file_delete(names.saved_fresh);

    const bool present = file_exists(names.file);
    const bool saved_present = file_exists(names.saved);
    HeadFound head = present ? find_head(role, names.file) : HeadFound();
    if (head.kind == Head::cut_short && !saved_present) head = HeadFound();
    LineOrigin origin;
    bool save_first = false;  // the user's lines are saved before the file is replaced
    if (!present) {
        if (saved_present) origin = LineOrigin{&names.saved, 0, true};
    } else if (head.kind == Head::none) {
        origin = LineOrigin{&names.file, 0, true};
        save_first = true;
    } else if (saved_present &&
               (head.kind == Head::cut_short || rest_comes_from_saved(role, names, head.lines))) {
        origin = LineOrigin{&names.saved, 0, true};
    } else {
        origin = LineOrigin{&names.file, head.lines, false};
        save_first = !saved_present && has_lines_after(names.file, head.lines);
    }
    if (role == StartRole::config) lines.own_switches = plan_user_lines(origin).head_switches;

    BlockWriter out(names.fresh);
    for (const LockLineRow& row : LOCK_LINES) {
        if (row.role == role && lock_line_written(lines, row)) {
            out.line(lock_line_text(lines, row));
        }
    }
    WriterSink sink(out);
    copy_user_lines(role, origin, sink);
    if (role == StartRole::config) lines.switches_given_n = switches_given_n_;
    if (!out.finish()) {
        file_delete(names.fresh);
        return RewriteOutcome::not_written;
    }
    if (save_first && !save_user_file(names, origin.skip_lines)) {
        file_delete(names.fresh);
        return RewriteOutcome::not_saved;
    }
    // A file that already holds the new form is left as it is: no moment without it.
    if (present && compare_files(names.fresh, names.file) == FileComparison::same) {
        file_delete(names.fresh);
    } else if (!put_fresh_in_place(names)) {
        return RewriteOutcome::not_written;
    }
    return RewriteOutcome::done;
}
