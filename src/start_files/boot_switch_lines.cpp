#include "start_files/boot_switch_lines.h"

#include "common/settings.h"
#include "platform/platform.h"
#include "start_files/start_texts.h"

void BootLineSwitch::take(uint8_t byte) {
    if (after_end_) return put(byte);
    if (byte == CR || byte == LF || byte == CTRL_Z) {
        end_line();
        after_end_ = byte == CTRL_Z;
        return put(byte);
    }
    if (long_line_) return put(byte);
    if (held_size_ == HELD_CAPACITY) {
        // Longer than any line of the lock's: only its beginning counts, for the menu's form.
        if (role_ == StartRole::config) {
            put_config_line(config_form());
        } else {
            put_held(0);
        }
        long_line_ = true;
        return put(byte);
    }
    held_[held_size_++] = byte;
}

void BootLineSwitch::set_config_form(ConfigReader reader, bool menu_out, uint8_t choice,
                                     bool head_switches) {
    reader_ = reader;
    menu_out_ = menu_out;
    menu_choice_ = choice;
    head_switches_ = head_switches;
}

// How the held line of the user's is written with the menu taken out (as it is without); counted
// when that changes it.
MenuFreeLine BootLineSwitch::config_form() {
    MenuFreeLine form;
    if (menu_out_)
        form = line_without_menu(TextSpan(reinterpret_cast<const char*>(held_), held_size_),
                                 menu_choice_);
    if (form.form != MenuFreeLine::Form::as_it_is) ++found_->menu_lines;
    return form;
}

// Writes the held line in its form; the scan reads it as the kernel will (a remark it passes by).
// LOCKON writes a SWITCHES?= line without its "?".
void BootLineSwitch::put_config_line(const MenuFreeLine& form) {
    AskedWord asked;
    if (form.form == MenuFreeLine::Form::remark) {
        put_text(REMARK_START);
    } else {
        const TextSpan line(reinterpret_cast<const char*>(held_ + form.skip),
                            held_size_ - form.skip);
        scan_.line(line);
        if (direction_ == BootSwitch::on) asked = asked_switches_word(line);
        if (asked.from != asked.to) ++found_->asked_switches;
    }
    for (int i = form.skip; i < held_size_; ++i) {
        const int at = i - form.skip;
        if (at < asked.from || at >= asked.to || held_[i] != '?') put(held_[i]);
    }
    held_size_ = 0;
}

void BootLineSwitch::put_text(const char* text) {
    for (const char* at = text; *at != 0; ++at) put(static_cast<uint8_t>(*at));
}

void BootLineSwitch::set_install_key(TextSpan key, bool wanted) {
    key_.assign(key);
    set_key_ = wanted;
}

// Gives the held INSTALL= line the key word of key_: the word from " VELDRIX_PWKEY=" on is taken
// away and the new one put at the end. False, with the line as it was, when that is the line
// already or the result would not fit in what DOS hands to a program.
bool BootLineSwitch::give_install_key() {
    const TextSpan held(reinterpret_cast<const char*>(held_), held_size_);
    // The tail DOS hands over starts at the blank after the program's path.
    int tail_from = 0;
    while (tail_from < held.size && held[tail_from] != '=') ++tail_from;
    while (tail_from < held.size && held[tail_from] != ' ') ++tail_from;
    Text255 line;
    if (!with_install_key(held, tail_from, key_, line) || line.equals(held)) return false;
    for (int i = 0; i < line.size(); ++i) held_[i] = static_cast<uint8_t>(line[i]);
    held_size_ = line.size();
    return true;
}

void BootLineSwitch::end_line() {
    if (!long_line_ && !after_end_) {
        const LineKind kind = start_line_kind(role_, held_, held_size_);
        const bool config = role_ == StartRole::config;
        MenuFreeLine form;
        if (config && kind == LineKind::other) form = config_form();
        bool needs_n = false;
        const bool switches =
            config && form.form != MenuFreeLine::Form::remark &&
            is_switches_line(held_ + form.skip, held_size_ - form.skip, needs_n) && needs_n;
        if (kind == LineKind::running) ++found_->running;
        if (kind == LineKind::remarked) ++found_->remarked;
        if (switches) ++found_->switches_without_n;
        // A line of the lock's that runs after this switch gets the key given.
        const bool runs_after = kind == LineKind::running || kind == LineKind::remarked;
        if (set_key_ && role_ == StartRole::config && runs_after && direction_ != BootSwitch::off) {
            const int remark = kind == LineKind::remarked ? TextSpan(start_text::REMARK).size : 0;
            if (remark > 0) {
                for (int i = remark; i < held_size_; ++i) held_[i - remark] = held_[i];
                held_size_ -= remark;
            }
            if (give_install_key()) ++found_->install_keys_to_set;
            if (remark > 0) {
                // Put back what was taken: the remark goes away below, as for every remarked line.
                for (int i = held_size_ - 1; i >= 0; --i) held_[i + remark] = held_[i];
                for (int i = 0; i < remark; ++i)
                    held_[i] = static_cast<uint8_t>(start_text::REMARK[i]);
                held_size_ += remark;
            }
        }
        if (kind == LineKind::running && direction_ == BootSwitch::off) {
            put_text(start_text::REMARK);
            put_held(0);
        } else if (kind == LineKind::remarked && direction_ == BootSwitch::on) {
            put_held(TextSpan(start_text::REMARK).size);
        } else if (config && kind == LineKind::other) {
            put_config_line(form);
            if (switches && direction_ == BootSwitch::on) put_text(SWITCH_N_ADDED);
        } else {
            put_held(0);
        }
    }
    held_size_ = 0;
    long_line_ = false;
}

void BootLineSwitch::put_held(int from) {
    for (int i = from; i < held_size_; ++i) put(held_[i]);
    held_size_ = 0;
}

void BootLineSwitch::put(uint8_t byte) {
    if (to_ == no_file) return;
    if (out_size_ == BLOCK_SIZE) flush();
    out_block_[out_size_++] = byte;
}

void BootLineSwitch::flush() {
    if (to_ != no_file && out_size_ > 0 && file_write(to_, out_block_, out_size_) != out_size_) {
        ok_ = false;
    }
    out_size_ = 0;
}

bool BootLineSwitch::copy(StartRole role, int from, int to, BootSwitch direction,
                          StartLines& found) {
    found = StartLines();
    role_ = role;
    to_ = to;
    direction_ = direction;
    found_ = &found;
    held_size_ = out_size_ = 0;
    long_line_ = after_end_ = false;
    ok_ = true;
    scan_ = BootMenuScan(reader_);
    if (role == StartRole::config && head_switches_ && direction == BootSwitch::on) {
        put_text(start_text::SWITCHES_LINE);
        put(CR);
        put(LF);
        ++found.head_lines;
    }
    bool read_ok = true;
    for (;;) {
        int32_t got = file_read(from, in_block_, BLOCK_SIZE);
        if (got < 0) read_ok = false;
        if (got <= 0) break;
        for (int32_t i = 0; i < got; ++i) take(in_block_[i]);
    }
    end_line();
    flush();
    found.plan = scan_.plan();
    return ok_ && read_ok;
}

bool BootLineSwitch::count(StartRole role, TextSpan file, BootSwitch direction, StartLines& found) {
    int handle = file_open(file, FileMode::read);
    if (handle == no_file) return false;
    bool read_ok = copy(role, handle, no_file, direction, found);
    file_close(handle);
    return read_ok;
}

bool BootLineSwitch::switch_file(StartRole role, const StartFileNames& names,
                                 BootSwitch direction) {
    file_delete(names.fresh);
    int from = file_open(names.file, FileMode::read);
    if (from == no_file) return false;
    int to = file_open(names.fresh, FileMode::create);
    if (to == no_file) {
        file_close(from);
        return false;
    }
    StartLines found;
    bool ok = copy(role, from, to, direction, found);
    file_close(from);
    ok = file_commit(to) && ok;
    ok = file_close(to) && ok;
    if (!ok) {
        file_delete(names.fresh);
        return false;
    }
    return put_fresh_in_place(names);
}
