// Command lines taken apart as DOS does it.
#include "line_parser.h"

#include "common/text_chars.h"

namespace command {
namespace {

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Characters that end a command word besides the delimiters.
bool ends_word(char c) {
    return is_delimiter(c) || c == '/' || c == '+' || c == '"' || c == '<' || c == '>' || c == '|';
}

// Characters that end a redirection target.
bool ends_target(char c) {
    return is_delimiter(c) || c == '<' || c == '>' || c == '|' || c == '"';
}

}  // namespace

bool is_delimiter(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '=';
}

CommandWord split_command_word(std::string_view line) {
    size_t at = 0;
    while (at < line.size() && is_delimiter(line[at])) ++at;
    size_t end = at;
    while (end < line.size() && !ends_word(line[end])) ++end;
    CommandWord result;
    result.word = std::string(line.substr(at, end - at));
    result.rest = std::string(line.substr(end));
    return result;
}

ParsedLine parse_line(std::string_view line) {
    ParsedLine parsed;
    std::string text;
    bool quoted = false;
    size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (c == '"') quoted = !quoted;
        if (c != '>' || quoted) {
            text.push_back(c);
            ++at;
            continue;
        }
        Redirection redirection;
        redirection.present = true;
        ++at;
        if (at < line.size() && line[at] == '>') {
            redirection.append = true;
            ++at;
        }
        while (at < line.size() && is_blank(line[at])) ++at;
        while (at < line.size() && !ends_target(line[at])) redirection.target.push_back(line[at++]);
        if (redirection.target.empty()) parsed.syntax_error = true;
        parsed.output = redirection;
    }
    CommandWord split = split_command_word(text);
    parsed.word = split.word;
    parsed.tail = split.rest;
    return parsed;
}

InternalName internal_name_of(std::string_view word) {
    InternalName result;
    size_t letters = 0;
    while (letters < word.size() && is_letter(word[letters])) ++letters;
    if (letters == 0) return result;
    if (letters < word.size() && word[letters] != '.' && word[letters] != '\\') return result;
    for (size_t i = 0; i < letters; ++i) result.name.push_back(static_cast<char>(upper(word[i])));
    result.rest = std::string(word.substr(letters));
    return result;
}

int drive_change_of(std::string_view word) {
    if (word.size() != 2 || word[1] != ':' || !is_letter(word[0])) return -1;
    return upper(word[0]) - 'A';
}

std::vector<std::string> split_arguments(std::string_view tail, bool switches) {
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    bool open = false;  // an argument has begun
    for (const char c : tail) {
        if (quoted) {
            current.push_back(c);
            if (c == '"') quoted = false;
            continue;
        }
        if (is_delimiter(c) || (switches && c == '/')) {
            if (open) arguments.push_back(current);
            current.clear();
            open = false;
            if (!is_delimiter(c)) {
                current.push_back(c);
                open = true;
            }
            continue;
        }
        if (c == '"') quoted = true;
        current.push_back(c);
        open = true;
    }
    if (open) arguments.push_back(current);
    return arguments;
}

StartMode parse_start_tail(std::string_view tail) {
    StartMode mode;
    size_t at = 0;
    while (at < tail.size()) {
        while (at < tail.size() && is_blank(tail[at])) ++at;
        if (at + 1 < tail.size() && tail[at] == '/' && upper(tail[at + 1]) == 'C') {
            at += 2;
            while (at < tail.size() && is_blank(tail[at])) ++at;
            mode.run_once = true;
            mode.line = std::string(tail.substr(at));
            return mode;
        }
        if (at + 1 < tail.size() && tail[at] == '/' && upper(tail[at + 1]) == 'P') {
            mode.permanent = true;
            at += 2;
            if (at < tail.size() && (tail[at] == '=' || tail[at] == ':')) {
                const size_t from = ++at;
                while (at < tail.size() && !is_blank(tail[at]) && tail[at] != '/') ++at;
                if (!mode.start_batch.empty())
                    mode.start_batch = std::string(tail.substr(from, at - from));
            }
            continue;
        }
        if (at + 1 < tail.size() && tail[at] == '/' && upper(tail[at + 1]) == 'D') {
            mode.start_batch.clear();
            at += 2;
            continue;
        }
        // Anything else (a directory for COMSPEC, other switches) is passed over.
        while (at < tail.size() && !is_blank(tail[at])) ++at;
    }
    return mode;
}

}  // namespace command
