// The lock taken out of a start-up file: the walk that matches its lines with the saved file's,
// once to count, once to write.
#include "start_files/start_removal.h"

#include "common/file_helpers.h"
#include "platform/platform.h"
#include "start_files/lock_lines.h"

namespace {

const uint8_t* bytes_of(const Text255& line) {
    return reinterpret_cast<const uint8_t*>(line.data());
}

// The rows of one shape the lock's lines of a role can have at the head of a file: the batch's
// with the two drive lines or without (`variant`), the configuration file's with SETTLER's
// SWITCHES=/N or without.
int shape_rows(StartRole role, bool variant, const LockLineRow* (&rows)[LOCK_LINE_COUNT]) {
    int count = 0;
    for (const LockLineRow& row : LOCK_LINES) {
        if (row.role != role) continue;
        const bool optional =
            row.when == LineWritten::two_drives || row.when == LineWritten::own_switches;
        if (!variant && optional) continue;
        rows[count++] = &row;
    }
    return count;
}

}  // namespace

bool StartRemoval::LineCursor::open(TextSpan name) {
    at_ = 0;
    valid_[0] = valid_[1] = false;
    if (!reader_.open(name)) return false;
    read_into(0);
    read_into(1);
    return true;
}

void StartRemoval::LineCursor::read_into(int slot) {
    Text255& line = lines_[slot];
    line.clear();
    longer_[slot] = lf_end_[slot] = false;
    valid_[slot] = reader_.peek() >= 0;
    for (int byte = reader_.next(); byte >= 0; byte = reader_.next()) {
        if (byte == CR) {
            if (reader_.peek() == LF) reader_.next();
            return;
        }
        if (byte == LF) {
            lf_end_[slot] = true;
            return;
        }
        if (line.full()) longer_[slot] = true;
        line.push_back(static_cast<char>(byte));
    }
}

void StartRemoval::LineCursor::advance() {
    if (!valid_[at_]) return;
    const int used = at_;
    at_ = 1 - at_;
    read_into(used);
}

// The longest shape of the lock's lines that the file's first lines fit whole; 0 for none.
int StartRemoval::head_lines(StartRole role, TextSpan name) {
    int best = 0;
    constexpr bool VARIANTS[] = {true, false};
    for (const bool variant : VARIANTS) {
        const LockLineRow* rows[LOCK_LINE_COUNT];
        const int count = shape_rows(role, variant, rows);
        if (count <= best || !file_.open(name)) continue;
        int matched = 0;
        while (matched < count && file_.has() && !file_.longer() &&
               head_line_fits(*rows[matched], file_.line(), true)) {
            ++matched;
            file_.advance();
        }
        file_.close();
        if (matched == count) best = count;
    }
    return best;
}

// The saved line as the installation (or LOCKON) wrote it into the file: in the configuration
// file without FreeDOS's menu, SWITCHES?= without "?", a SWITCHES line with /N at its end.
Text255 StartRemoval::as_installed(StartRole role, const Text255& saved_line) const {
    if (role != StartRole::config) return saved_line;
    MenuFreeLine form;
    if (menu_out_) form = line_without_menu(saved_line, menu_choice_);
    Text255 text;
    if (form.form == MenuFreeLine::Form::remark) {
        text.assign(REMARK_START);
        text.append(saved_line);
        return text;
    }
    const TextSpan line(saved_line.data() + form.skip, saved_line.size() - form.skip);
    const AskedWord asked = asked_switches_word(line);
    for (int i = 0; i < line.size; ++i) {
        if (i < asked.from || i >= asked.to || line[i] != '?') text.push_back(line.data[i]);
    }
    bool needs_n = false;
    if (is_switches_line(reinterpret_cast<const uint8_t*>(line.data), line.size, needs_n) &&
        needs_n) {
        text.append(SWITCH_N_ADDED);
    }
    return text;
}

bool StartRemoval::is_menu_line(const Text255& saved_line) const {
    return menu_out_ &&
           line_without_menu(saved_line, menu_choice_).form != MenuFreeLine::Form::as_it_is;
}

bool StartRemoval::made_from(StartRole role, const Text255& line, bool longer,
                             const Text255& saved) const {
    return !longer && as_installed(role, saved).equals(line);
}

// A saved line that the installation changed and the owner changed again since (to `now`): what
// of the installation's change stays.
void StartRemoval::note_stays(StartRole role, const Text255& saved, const Text255& now,
                              Walk& walk) const {
    if (role != StartRole::config) return;
    if (is_menu_line(saved)) {
        ++walk.plan.menu_stays_out;
        return;
    }
    bool saved_needs_n = false, now_needs_n = false;
    if (!is_switches_line(bytes_of(saved), saved.size(), saved_needs_n)) return;
    const AskedWord asked = asked_switches_word(saved);
    if (!saved_needs_n && asked.from == asked.to) return;
    if (is_switches_line(bytes_of(now), now.size(), now_needs_n) && !now_needs_n) {
        ++walk.plan.switches_keep_n;
    }
}

void StartRemoval::walk(StartRole role, const StartFileNames& names, ConfigReader reader,
                        Walk& walk) {
    walk.plan = RemovalPlan();
    walk.changed = false;
    RemovalPlan& plan = walk.plan;
    if (!file_exists(names.file)) return;
    const bool config = role == StartRole::config;
    const int head = head_lines(role, names.file);
    const bool saved_there = file_exists(names.saved);

    // The menu that the installation took out of the saved file, for its default choice.
    menu_out_ = false;
    menu_choice_ = 0;
    if (config && saved_there && saved_.open(names.saved)) {
        BootMenuScan scan(reader);
        for (; saved_.has(); saved_.advance()) scan.line(saved_.line());
        saved_.close();
        const LockLinePlan found = scan.plan();
        menu_out_ = !found.safe;
        menu_choice_ = found.default_choice;
    }

    int32_t written = 0;
    auto emit = [&](const Text255& line) {
        ++written;
        if (walk.out != nullptr) walk.out->line(line);
    };
    if (!file_.open(names.file)) return;
    for (int i = 0; i < head; ++i) file_.advance();
    plan.lock_lines = head;
    const bool with_saved = saved_there && saved_.open(names.saved);
    // The owner's echo-off first line, which the lock's own @ECHO OFF stood for (unless the
    // installation kept it: a batch whose lines end at a lone LF is one line to it).
    if (with_saved && !config && head > 0 && saved_.has() && !saved_.longer() &&
        is_echo_off_line(saved_.line()) && !(file_.has() && file_.line().equals(saved_.line()))) {
        emit(saved_.line());
        saved_.advance();
    }
    // The installation ends the batch's last line with CR LF where the saved file's ends with a
    // lone LF: an empty line to this reading, which goes with the saved file's end.
    bool after_lf_end = false;
    while (file_.has()) {
        const Text255& line = file_.line();
        if (after_lf_end && line.empty() && !file_.lf_end()) {
            after_lf_end = false;
            file_.advance();
            continue;
        }
        after_lf_end = false;
        if (file_.longer()) {
            plan.too_long = true;
            walk.changed = true;
            file_.advance();
            continue;
        }
        if (start_line_kind(role, bytes_of(line), line.size()) != LineKind::other) {
            ++plan.lock_lines;
            walk.changed = true;
            if (with_saved && saved_.has() && made_from(role, line, false, saved_.line()))
                saved_.advance();
            file_.advance();
            continue;
        }
        if (with_saved && saved_.has() && !saved_.longer() &&
            made_from(role, line, false, saved_.line())) {
            // The installation's line, as it wrote it: back to the owner's form, except a line
            // of a menu that stays out.
            if (keep_menu_out_ && is_menu_line(saved_.line())) {
                ++plan.menu_stays_out;
                walk.changed = true;
                emit(line);
            } else {
                if (!saved_.line().equals(line)) ++plan.restored;
                emit(saved_.line());
            }
            const bool lf_end = saved_.lf_end();
            saved_.advance();
            after_lf_end = !config && lf_end && !saved_.has();
            file_.advance();
            continue;
        }
        walk.changed = true;
        if (with_saved && saved_.has_next() && !saved_.next_longer() &&
            made_from(role, line, false, saved_.next_line())) {
            if (is_menu_line(saved_.line())) ++plan.menu_stays_out;
            saved_.advance();  // a line the owner deleted since
            continue;
        }
        ++plan.owner_lines;
        const bool added = with_saved && saved_.has() && !saved_.longer() && file_.has_next() &&
                           made_from(role, file_.next_line(), file_.next_longer(), saved_.line());
        if (with_saved && saved_.has() && !added) {
            // The owner changed the saved line into this one.
            note_stays(role, saved_.line(), line, walk);
            saved_.advance();
        }
        emit(line);
        file_.advance();
    }
    file_.close();
    // Lines the owner deleted at the end.
    for (; with_saved && saved_.has(); saved_.advance()) {
        walk.changed = true;
        if (is_menu_line(saved_.line())) ++plan.menu_stays_out;
    }
    saved_.close();
    plan.lock_found = plan.lock_lines > 0;
    plan.whole_back = with_saved && !walk.changed;
    plan.file_goes = !saved_there && written == 0;
}

// The menu comes back as a whole or not at all: once the owner changed one of its lines, every one
// stays as it is now (a menu with half its lines back would run neither choice as it did).
void StartRemoval::settle(StartRole role, const StartFileNames& names, ConfigReader reader,
                          Walk& walk) {
    keep_menu_out_ = false;
    this->walk(role, names, reader, walk);
    if (walk.plan.menu_stays_out == 0) return;
    keep_menu_out_ = true;
    this->walk(role, names, reader, walk);
}

RemovalPlan StartRemoval::plan(StartRole role, const StartFileNames& names, ConfigReader reader) {
    Walk counted;
    settle(role, names, reader, counted);
    return counted.plan;
}

bool StartRemoval::remove(StartRole role, const StartFileNames& names, ConfigReader reader) {
    Walk counted;
    settle(role, names, reader, counted);
    const RemovalPlan& plan = counted.plan;
    if (!plan.lock_found) return true;
    if (plan.too_long) return false;
    if (plan.file_goes) {
        // Only the lock's lines: the file goes, as it was before the installation. A read-only
        // attribute would keep DOS from deleting it.
        uint8_t attributes = 0;
        if (file_attributes(names.file, &attributes) && (attributes & file_attribute::read_only)) {
            file_set_attributes(names.file,
                                static_cast<uint8_t>(attributes & ~file_attribute::read_only));
        }
        const bool gone = file_delete(names.file);
        disks_flush();
        return gone;
    }
    BlockWriter out(names.fresh);
    bool read_ok = true;
    if (plan.whole_back) {
        // Every byte of the saved file, Ctrl-Z and what follows it too.
        const int handle = file_open(names.saved, FileMode::read);
        read_ok = handle != no_file;
        uint8_t block[128];
        int32_t got = 0;
        while (read_ok && (got = file_read(handle, block, sizeof block)) > 0) {
            for (int32_t i = 0; i < got; ++i) out.put(block[i]);
        }
        if (got < 0) read_ok = false;
        if (handle != no_file) file_close(handle);
    } else {
        Walk written;
        written.out = &out;
        walk(role, names, reader, written);
    }
    if (!out.finish() || !read_ok) {
        file_delete(names.fresh);
        return false;
    }
    return put_fresh_in_place(names);
}
