// IF conditions.
#include "if_condition.h"

#include "platform/pc/dosfs/dosfs.h"

namespace command {
namespace {

constexpr int MAX_LEVEL = 255;

// The delimiters between IF's words: blanks, "," and ";".
bool is_delimiter(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == ';';
}

void skip_blanks(std::string_view text, size_t& at) {
    while (at < text.size() && is_delimiter(text[at])) ++at;
}

// A word up to the next blank (or, with `stop_at_equals`, up to "=="); double-quoted runs kept.
std::string word_at(std::string_view text, size_t& at, bool stop_at_equals) {
    std::string word;
    bool quoted = false;
    while (at < text.size()) {
        const char c = text[at];
        if (!quoted && is_delimiter(c)) break;
        if (!quoted && stop_at_equals && c == '=' && at + 1 < text.size() && text[at + 1] == '=')
            break;
        if (c == '"') quoted = !quoted;
        word.push_back(c);
        ++at;
    }
    return word;
}

}  // namespace

IfCondition parse_if(std::string_view rest) {
    IfCondition condition;
    IfCondition result;  // stays invalid until the end
    size_t at = 0;
    skip_blanks(rest, at);
    size_t probe = at;
    if (dosfs::upper_case(word_at(rest, probe, false)) == "NOT") {
        condition.negate = true;
        at = probe;
        skip_blanks(rest, at);
    }
    probe = at;
    const std::string keyword = dosfs::upper_case(word_at(rest, probe, false));
    if (keyword == "EXIST" || keyword == "ERRORLEVEL") {
        at = probe;
        skip_blanks(rest, at);
        condition.left = word_at(rest, at, false);
        if (condition.left.empty()) return result;
        if (keyword == "EXIST") {
            condition.kind = IfCondition::exist;
        } else {
            condition.kind = IfCondition::errorlevel;
            for (const char digit : condition.left) {
                if (digit < '0' || digit > '9') return result;
                condition.level = condition.level * 10 + (digit - '0');
                if (condition.level > MAX_LEVEL + 1) condition.level = MAX_LEVEL + 1;
            }
        }
    } else {
        condition.left = word_at(rest, at, true);
        skip_blanks(rest, at);
        if (condition.left.empty() || rest.substr(at, 2) != "==") return result;
        at += 2;
        skip_blanks(rest, at);
        condition.right = word_at(rest, at, false);
        if (condition.right.empty()) return result;
        condition.kind = IfCondition::equal;
    }
    skip_blanks(rest, at);
    condition.command = std::string(rest.substr(at));
    if (condition.command.empty()) return result;
    return condition;
}

}  // namespace command
