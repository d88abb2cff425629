// Configuration lines read as the FreeDOS kernel reads them (blanks, a prefix of choice digits and
// "?", "!", the word up to a blank or "="), and MS-DOS 6's block lines.
#include "start_files/boot_menu.h"

#include "common/text_chars.h"

namespace {

// The parts of one configuration line.
struct ConfigLine {
    uint16_t choices = 0;  // one bit per digit of a "12?" prefix; none: every choice
    int after_prefix = 0;  // where the line goes on after the prefix and its blanks
    int word_start = 0;    // after "!" and its blanks
    int word_end = 0;      // the word ends at a blank, "=" or the line's end
    bool block = false;    // "[name]": a block of MS-DOS 6's menu
};

ConfigLine read_line(TextSpan text) {
    ConfigLine line;
    int at = skip_blanks(text, 0);
    if (at < text.size && text[at] == '[') {
        line.block = true;
        return line;
    }
    // Digits are a prefix only when "?" follows them at once.
    int digits_end = at;
    uint16_t choices = 0;
    while (digits_end < text.size && is_digit(text[digits_end])) {
        choices = static_cast<uint16_t>(choices | 1u << (text[digits_end] - '0'));
        ++digits_end;
    }
    if (digits_end > at && digits_end < text.size && text[digits_end] == '?') {
        line.choices = choices;
        at = skip_blanks(text, digits_end + 1);
    }
    line.after_prefix = at;
    if (at < text.size && text[at] == '!') at = skip_blanks(text, at + 1);
    line.word_start = at;
    if (at < text.size && text[at] == ';') {
        line.word_end = at + 1;
        return line;
    }
    while (at < text.size && !is_blank(text[at]) && text[at] != '=') ++at;
    line.word_end = at;
    return line;
}

// Whether the line's word is `word`, in any letter case; a "?" in it (DEVICE?=) asks for the line
// and is no part of the word.
bool word_is(TextSpan text, const ConfigLine& line, const char* word) {
    int at = line.word_start;
    for (const char* wanted = word; *wanted != '\0'; ++wanted) {
        while (at < line.word_end && text[at] == '?') ++at;
        if (at == line.word_end || upper(text[at]) != static_cast<uint8_t>(*wanted)) return false;
        ++at;
    }
    while (at < line.word_end && text[at] == '?') ++at;
    return at == line.word_end;
}

// Whether the word holds "?" (DEVICE?=, ?DEVICE=): DOS asks before it runs the line.
bool asked_line(TextSpan text, const ConfigLine& line) {
    for (int at = line.word_start; at < line.word_end; ++at) {
        if (text[at] == '?') return true;
    }
    return false;
}

// MENUDEFAULT=n[,seconds]: the choice n, as FreeDOS reads it; a block name (MS-DOS) gives none.
bool default_choice_of(TextSpan text, const ConfigLine& line, uint8_t& choice) {
    int at = skip_blanks(text, line.word_end);
    if (at == text.size || text[at] != '=') return false;
    at = skip_blanks(text, at + 1);
    if (at == text.size || !is_digit(text[at])) return false;
    int value = 0;
    while (at < text.size && is_digit(text[at]) && value < 10)
        value = value * 10 + text[at++] - '0';
    if (value > 9) return false;
    choice = static_cast<uint8_t>(value);
    return true;
}

}  // namespace

void BootMenuScan::line(TextSpan text) {
    ConfigLine line = read_line(text);
    if (line.block) {
        blocks_ = true;
        return;
    }
    choices_ = static_cast<uint16_t>(choices_ | line.choices);
    if (word_is(text, line, "SWITCHES")) {
        // SWITCHES?= is asked for: answered N, its /N is never read, so it stands for no SWITCHES
        // line of the head's (the writers take its "?" out all the same). Nor does a line that
        // cannot take /N (SWITCHES X).
        bool needs_n = false;
        if (asked_line(text, line) ||
            !is_switches_line(reinterpret_cast<const uint8_t*>(text.data), text.size, needs_n))
            return;
        switches_ = true;
        if (!blocks_) switches_before_blocks_ = true;
    } else if (word_is(text, line, "MENUDEFAULT")) {
        uint8_t choice = 0;
        default_choice_ = default_choice_of(text, line, choice) ? choice : 0;
    }
}

LockLinePlan BootMenuScan::plan() const {
    LockLinePlan plan;
    if (choices_ != 0) {
        plan.menu = BootMenu::freedos;
        plan.safe = false;
        plan.default_choice = default_choice_;
        // The kernel reads the first SWITCHES line before the menu, whatever choice it belongs to.
        plan.head_switches = !switches_;
        return plan;
    }
    if (blocks_) {
        plan.menu = BootMenu::dos_blocks;
        // FreeDOS runs every block's lines; MS-DOS needs the line above the blocks.
        plan.head_switches =
            reader_ == ConfigReader::freedos ? !switches_ : !switches_before_blocks_;
        return plan;
    }
    plan.head_switches = !switches_;
    return plan;
}

MenuFreeLine line_without_menu(TextSpan text, uint8_t choice) {
    MenuFreeLine form;
    ConfigLine line = read_line(text);
    if (line.block) return form;
    bool draws_menu = word_is(text, line, "MENU") || word_is(text, line, "MENUDEFAULT") ||
                      word_is(text, line, "MENUCOLOR");
    if (draws_menu || (line.choices != 0 && (line.choices & 1u << choice) == 0)) {
        form.form = MenuFreeLine::Form::remark;
    } else if (line.choices != 0) {
        form.form = MenuFreeLine::Form::without_prefix;
        form.skip = line.after_prefix;
    }
    return form;
}

int config_word_start(TextSpan text) {
    return read_line(text).word_start;
}

AskedWord asked_switches_word(TextSpan text) {
    AskedWord asked;
    const ConfigLine line = read_line(text);
    if (!line.block && word_is(text, line, "SWITCHES") && asked_line(text, line)) {
        asked.from = line.word_start;
        asked.to = line.word_end;
    }
    return asked;
}

bool is_switches_line(const uint8_t* line, int size, bool& needs_n) {
    const TextSpan text(reinterpret_cast<const char*>(line), size);
    const TextSpan word("SWITCHES");
    // The menu's prefixes first, in the kernel's order.
    int at = config_word_start(text);
    // A "?" anywhere in the word (SWITCHES?=, SWI?TCHES=) makes the kernel ask for the line.
    for (int i = 0; i < word.size; ++i, ++at) {
        while (at < size && line[at] == '?') ++at;
        if (at == size || upper(line[at]) != word[i]) return false;
    }
    while (at < size && line[at] == '?') ++at;
    at = skip_blanks(text, at);
    if (at < size && line[at] != '=' && line[at] != '/') return false;
    uint8_t last = 0;
    for (int i = at; i + 1 < size; ++i) {
        if (line[i] == '/') last = upper(line[i + 1]);
    }
    needs_n = last != 'N';
    return true;
}
