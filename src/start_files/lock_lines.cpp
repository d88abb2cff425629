#include "start_files/lock_lines.h"

#include "common/package_files.h"
#include "common/settings.h"
#include "common/text_chars.h"
#include "start_files/boot_menu.h"
#include "start_files/start_texts.h"

namespace {

// The programs an INSTALL= line of the lock's may start: the lock, or its standby name that an
// installation gives the line while it replaces the lock.
constexpr const char* CONFIG_PROGRAMS[] = {start_text::LOCK_PROGRAM, VELDRIX_STANDBY};
constexpr const char* INSTALL_NAME = "INSTALL";

TextSpan span_of(const uint8_t* line, int size) {
    return TextSpan(reinterpret_cast<const char*>(line), size);
}

// Whether `word` (in capitals) stands at text[at], letter case aside.
bool word_at(TextSpan text, int at, TextSpan word) {
    return at + word.size <= text.size && same_letters(TextSpan(text.data + at, word.size), word);
}

// The row's command, or the lock's program name, in any letter case, with blanks and an "@"
// before it and blanks after it as the command interpreter allows them.
bool is_lock_command(const LockLineRow& row, TextSpan line) {
    int first = skip_blanks(line, 0);
    if (first < line.size && line[first] == '@') ++first;
    int end = line.size;
    while (end > first && is_blank(line[end - 1])) --end;
    const TextSpan command(line.data + first, end - first);
    return same_letters(command, row.text) || same_letters(command, start_text::LOCK_PROGRAM);
}

// "INSTALL=" (blanks allowed around the word, and a menu's prefix "12?", "!" or both before it, as
// the kernel reads them) and a program path ending in one of CONFIG_PROGRAMS, then " /BOOT".
bool is_install_line(TextSpan line) {
    int at = config_word_start(line);
    if (!word_at(line, at, INSTALL_NAME)) return false;
    at = skip_blanks(line, at + TextSpan(INSTALL_NAME).size);
    if (at == line.size || line[at] != '=') return false;
    for (const char* program : CONFIG_PROGRAMS) {
        Text255 boot_run(program);
        boot_run.append(" ");
        boot_run.append(start_text::BOOT_SWITCH);
        for (int from = at + 1; from < line.size; ++from) {
            if (word_at(line, from, boot_run)) {
                uint8_t before = line[from - 1];
                return before == '=' || before == '\\' || before == ':';
            }
        }
    }
    return false;
}

// Whether the line is the row's line as it is written (for a switched row: as it runs).
bool fits_whole(const LockLineRow& row, TextSpan line) {
    switch (row.shape) {
        case LineShape::exact:
            return line.equals(row.text);
        case LineShape::drive:
            if (line.size < 2 || line[line.size - 1] != ':') return false;
            for (int i = 0; i < line.size; ++i) {
                if (line[i] == ' ' || line[i] == '\\') return false;
            }
            return true;
        case LineShape::directory:
            return line.size > TextSpan(row.text).size && starts_with(line, row.text);
        case LineShape::lock_command:
            return is_lock_command(row, line);
        case LineShape::install_line:
            return is_install_line(line);
    }
    return false;
}

// Whether the line may be the beginning of the row's line, as the last line of a file cut short.
bool fits_begun(const LockLineRow& row, TextSpan line) {
    switch (row.shape) {
        case LineShape::drive:
            return line.size <= 2;
        case LineShape::exact:
        case LineShape::lock_command:
            return starts_with(row.text, line);
        case LineShape::directory:
        case LineShape::install_line:
            return starts_with(row.text, line) || starts_with(line, row.text);
    }
    return false;
}

// The line after LOCKOFF's "REM " (in any letter case); false for a line without it.
bool after_remark(TextSpan line, TextSpan& rest) {
    const TextSpan remark(start_text::REMARK);
    if (line.size <= remark.size || !same_letters(TextSpan(line.data, remark.size), remark))
        return false;
    rest = TextSpan(line.data + remark.size, line.size - remark.size);
    return true;
}

}  // namespace

bool make_install_line(LockLines& lines, TextSpan key) {
    Text255 directory(lines.target_drive);
    directory.append(":\\");
    directory.append(lines.target_dir);
    Text255 program(directory);
    program.append("\\");
    program.append(start_text::LOCK_PROGRAM);
    for (int i = 0; i < directory.size(); ++i) {
        if (directory[i] == ' ') return false;
    }
    if (program.size() > MAX_INSTALL_PROGRAM) return false;
    Text255 command(program);
    command.append(" ");
    command.append(start_text::BOOT_SWITCH);
    command.append(" ");
    command.append(directory);
    const bool with_key = !key.empty() && cipher_key_usable(key);
    if (!with_install_key(command, program.size(), with_key ? key : TextSpan(), lines.install))
        return false;
    lines.install_shown = command;
    return true;
}

int install_key_word_at(const uint8_t* line, int size) {
    const TextSpan name(PASSWORD_FILE_KEY_VARIABLE);
    const TextSpan text = span_of(line, size);
    for (int at = 0; at + name.size + 1 < size; ++at) {
        if (line[at] == ' ' && line[at + name.size + 1] == '=' && word_at(text, at + 1, name))
            return at;
    }
    return size;
}

bool with_install_key(TextSpan line, int tail_from, TextSpan key, Text255& into) {
    const int cut = install_key_word_at(reinterpret_cast<const uint8_t*>(line.data), line.size);
    Text255 result(TextSpan(line.data, cut));
    if (!key.empty()) {
        result.append(" ");
        result.append(PASSWORD_FILE_KEY_VARIABLE);
        result.append("=");
        result.append(key);
    }
    if (result.full() || result.size() - tail_from > MAX_INSTALL_TAIL) return false;
    into = result;
    return true;
}

bool lock_line_written(const LockLines& lines, const LockLineRow& row) {
    switch (row.when) {
        case LineWritten::always:
            return true;
        case LineWritten::two_drives:
            return !lines.target_drive.equals(lines.boot_drive);
        case LineWritten::own_switches:
            return lines.with_install && lines.own_switches;
        case LineWritten::with_install:
            return lines.with_install;
    }
    return false;
}

Text255 lock_line_text(const LockLines& lines, const LockLineRow& row, bool shown) {
    Text255 text(row.text);
    Text255 LockLines::*answer = shown ? row.shown : row.answer;
    if (answer != nullptr) text.append(lines.*answer);
    text.append(row.after);
    return text;
}

LineKind start_line_kind(StartRole role, const uint8_t* line, int size) {
    const TextSpan text = span_of(line, size);
    TextSpan rest;
    const bool remarked = after_remark(text, rest);
    for (const LockLineRow& row : LOCK_LINES) {
        if (row.role != role || !row.switched) continue;
        if (fits_whole(row, text)) return LineKind::running;
        if (remarked && fits_whole(row, rest)) return LineKind::remarked;
    }
    return LineKind::other;
}

bool head_line_fits(const LockLineRow& row, TextSpan line, bool whole) {
    // A switched row's line as LOCKOFF leaves it too: after "REM ", or as its beginning.
    TextSpan rest;
    const bool remarked = row.switched && after_remark(line, rest);
    if (whole) return fits_whole(row, line) || (remarked && fits_whole(row, rest));
    return fits_begun(row, line) || (remarked && fits_begun(row, rest)) ||
           (row.switched && starts_with(start_text::REMARK, line));
}

bool is_echo_off_line(TextSpan line) {
    for (const char* form : start_text::ECHO_OFF_FORMS) {
        if (line.equals(form)) return true;
    }
    return false;
}
