#include "start_files/lock_lines.h"

#include "common/package_files.h"
#include "common/settings.h"
#include "common/text_chars.h"
#include "start_files/boot_menu.h"
#include "start_files/start_texts.h"

namespace {

constexpr int REMARK_SIZE = 4;
constexpr const char* RUNNING_NAMES[] = {"VELDRIX", "VELDRIX.EXE"};
constexpr const char* CONFIG_PROGRAMS[] = {start_text::LOCK_PROGRAM, VELDRIX_STANDBY};
constexpr const char* INSTALL_NAME = "INSTALL";

// Whether bytes[0, size) are `word` without regard to letter case.
bool same_letters(const uint8_t* bytes, int size, TextSpan word) {
    if (size != word.size) return false;
    for (int i = 0; i < size; ++i) {
        if (upper(bytes[i]) != word[i]) return false;
    }
    return true;
}

// Whether `word` stands at bytes[at] (letter case aside).
bool word_at(const uint8_t* bytes, int size, int at, TextSpan word) {
    return at + word.size <= size && same_letters(bytes + at, word.size, word);
}

int skip_blanks(const uint8_t* line, int size, int at) {
    while (at < size && is_blank(line[at])) ++at;
    return at;
}

// "VELDRIX" or "VELDRIX.EXE" in any letter case, with blanks and an "@" before it and blanks after
// it as the command interpreter allows them.
bool starts_lock_from_batch(const uint8_t* line, int size) {
    int first = skip_blanks(line, size, 0);
    if (first < size && line[first] == '@') ++first;
    while (size > first && is_blank(line[size - 1])) --size;
    for (const char* name : RUNNING_NAMES) {
        if (same_letters(line + first, size - first, name)) return true;
    }
    return false;
}

// "INSTALL=" (blanks allowed around the word, and a "!" before it as FreeDOS's menus allow) and a
// program path ending in VELDRIX.EXE, or in the lock's standby name VELDRIX.COM that an
// installation gives the line while it replaces VELDRIX.EXE, followed by " /BOOT": the line the
// installer writes into the configuration file.
bool starts_lock_from_config(const uint8_t* line, int size) {
    int at = skip_blanks(line, size, 0);
    if (at < size && line[at] == '!') at = skip_blanks(line, size, at + 1);
    if (!word_at(line, size, at, INSTALL_NAME)) return false;
    at = skip_blanks(line, size, at + TextSpan(INSTALL_NAME).size);
    if (at == size || line[at] != '=') return false;
    for (const char* program : CONFIG_PROGRAMS) {
        Text255 boot_run(program);
        boot_run.append(" ");
        boot_run.append(start_text::BOOT_SWITCH);
        for (int from = at + 1; from < size; ++from) {
            if (word_at(line, size, from, boot_run)) {
                uint8_t before = line[from - 1];
                return before == '=' || before == '\\' || before == ':';
            }
        }
    }
    return false;
}

bool starts_lock(StartRole role, const uint8_t* line, int size) {
    return role == StartRole::batch ? starts_lock_from_batch(line, size)
                                    : starts_lock_from_config(line, size);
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
    const TextSpan variable(PASSWORD_FILE_KEY_VARIABLE);
    int tail_size = 1 + TextSpan(start_text::BOOT_SWITCH).size + 1 + directory.size();
    const bool with_key = !key.empty() && cipher_key_usable(key);
    if (with_key) tail_size += 1 + variable.size + 1 + key.size;
    if (program.size() > MAX_INSTALL_PROGRAM || tail_size > MAX_INSTALL_TAIL) return false;
    lines.install.assign(start_text::INSTALL_WORD);
    lines.install.append(program);
    lines.install.append(" ");
    lines.install.append(start_text::BOOT_SWITCH);
    lines.install.append(" ");
    lines.install.append(directory);
    lines.install_shown = lines.install;
    if (with_key) {
        lines.install.append(" ");
        lines.install.append(variable);
        lines.install.append("=");
        lines.install.append(key);
    }
    return true;
}

bool lock_line_written(const LockLines& lines, const LockLineRow& row) {
    switch (row.part) {
        case LinePart::target_drive:
        case LinePart::boot_drive:
            return !lines.target_drive.equals(lines.boot_drive);
        case LinePart::switches:
            return lines.with_install && lines.own_switches;
        case LinePart::install:
            return lines.with_install;
        default:
            return true;
    }
}

Text255 lock_line_text(const LockLines& lines, LinePart part, bool shown) {
    Text255 text;
    switch (part) {
        case LinePart::echo_off:
            text.assign(start_text::ECHO_OFF);
            break;
        case LinePart::target_drive:
            text.assign(lines.target_drive);
            text.append(":");
            break;
        case LinePart::cd_target:
            text.assign(start_text::CD_ROOT);
            text.append(lines.target_dir);
            break;
        case LinePart::start_lock:
            text.assign(start_text::START_LOCK);
            break;
        case LinePart::boot_drive:
            text.assign(lines.boot_drive);
            text.append(":");
            break;
        case LinePart::cd_root:
            text.assign(start_text::CD_ROOT);
            break;
        case LinePart::switches:
            text.assign(start_text::SWITCHES_LINE);
            break;
        case LinePart::install:
            text = shown ? lines.install_shown : lines.install;
            break;
    }
    return text;
}

LineKind start_line_kind(StartRole role, const uint8_t* line, int size) {
    if (starts_lock(role, line, size)) return LineKind::running;
    if (size > REMARK_SIZE && same_letters(line, REMARK_SIZE, start_text::REMARK) &&
        starts_lock(role, line + REMARK_SIZE, size - REMARK_SIZE)) {
        return LineKind::remarked;
    }
    return LineKind::other;
}

bool head_line_fits(LinePart part, StartRole role, TextSpan line, bool whole) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(line.data);
    if (!whole) {
        // The last line of a file cut short: what it holds may be the beginning of the row's line.
        switch (part) {
            case LinePart::echo_off:
                return starts_with(start_text::ECHO_OFF, line);
            case LinePart::target_drive:
            case LinePart::boot_drive:
                return line.size <= 2;
            case LinePart::cd_target:
                return starts_with(start_text::CD_ROOT, line) || starts_with(line, "CD\\");
            case LinePart::cd_root:
                return starts_with(start_text::CD_ROOT, line);
            case LinePart::switches:
                return starts_with(start_text::SWITCHES_LINE, line);
            case LinePart::start_lock:
                return starts_with(start_text::START_LOCK, line) ||
                       starts_with("REM VELDRIX", line);
            case LinePart::install:
                return starts_with(start_text::INSTALL_WORD, line) ||
                       starts_with(line, start_text::INSTALL_WORD) ||
                       starts_with("REM INSTALL=", line) || starts_with(line, "REM INSTALL=");
        }
        return false;
    }
    switch (part) {
        case LinePart::echo_off:
            return line.equals(start_text::ECHO_OFF);
        case LinePart::target_drive:
        case LinePart::boot_drive:
            if (line.size < 2 || line[line.size - 1] != ':') return false;
            for (int i = 0; i < line.size; ++i) {
                if (line[i] == ' ' || line[i] == '\\') return false;
            }
            return true;
        case LinePart::cd_target:
            return line.size > 3 && starts_with(line, start_text::CD_ROOT);
        case LinePart::cd_root:
            return line.equals(start_text::CD_ROOT);
        case LinePart::switches:
            return line.equals(start_text::SWITCHES_LINE);
        case LinePart::start_lock:
        case LinePart::install:
            return start_line_kind(role, bytes, line.size) != LineKind::other;
    }
    return false;
}

bool is_echo_off_line(TextSpan line) {
    for (const char* form : start_text::ECHO_OFF_FORMS) {
        if (line.equals(form)) return true;
    }
    return false;
}
