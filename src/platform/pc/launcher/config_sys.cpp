#include "platform/pc/launcher/config_sys.h"

#include <initializer_list>

#include "common/text_chars.h"

namespace launcher {

namespace {

constexpr size_t LONGEST_TAIL = 126;  // DOS's command tail

size_t skip_blanks(std::string_view line, size_t at) {
    while (at < line.size() && is_blank(line[at])) ++at;
    return at;
}

bool same_letters(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

// Past a FreeDOS menu prefix ("!" or the choices' digits and "?"): the PC has no menu, so every
// choice's lines count.
size_t skip_menu_prefix(std::string_view line, size_t at) {
    at = skip_blanks(line, at);
    if (at < line.size() && line[at] == '!') return at + 1;
    size_t digits = at;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    return digits > at && digits < line.size() && line[digits] == '?' ? digits + 1 : at;
}

// A line "KEYWORD=value" with one of `keywords`: the value's start, or npos.
size_t value_of(std::string_view line, std::initializer_list<std::string_view> keywords) {
    size_t at = skip_blanks(line, skip_menu_prefix(line, 0));
    const size_t keyword_start = at;
    while (at < line.size() && !is_blank(line[at]) && line[at] != '=') ++at;
    const std::string_view keyword = line.substr(keyword_start, at - keyword_start);
    at = skip_blanks(line, at);
    if (at >= line.size() || line[at] != '=') return std::string_view::npos;
    for (std::string_view wanted : keywords) {
        if (same_letters(keyword, wanted)) return skip_blanks(line, at + 1);
    }
    return std::string_view::npos;
}

// Each line of the file, as DOS reads it.
template <typename Each>
void for_each_line(std::string_view config_sys, Each each) {
    config_sys = config_sys.substr(0, config_sys.find('\x1A'));
    size_t at = 0;
    while (at < config_sys.size()) {
        size_t end = at;
        while (end < config_sys.size() && config_sys[end] != '\r' && config_sys[end] != '\n') ++end;
        each(config_sys.substr(at, end - at));
        at = end;
        if (at < config_sys.size() && config_sys[at] == '\r') ++at;
        if (at < config_sys.size() && config_sys[at] == '\n') ++at;
    }
}

// An INSTALL= line gives its program and tail; any other line gives false.
bool parse_install(std::string_view line, InstallLine& install) {
    size_t at = value_of(line, {"INSTALL"});
    if (at == std::string_view::npos) return false;
    const size_t program_start = at;
    while (at < line.size() && !is_blank(line[at])) ++at;
    if (at == program_start) return false;
    install.program = std::string(line.substr(program_start, at - program_start));
    install.tail = std::string(line.substr(at, LONGEST_TAIL));
    return true;
}

}  // namespace

std::vector<InstallLine> install_lines(std::string_view config_sys) {
    std::vector<InstallLine> found;
    for_each_line(config_sys, [&found](std::string_view line) {
        InstallLine install;
        if (parse_install(line, install)) found.push_back(install);
    });
    return found;
}

std::string shell_tail(std::string_view config_sys) {
    std::string tail = " /P";
    for_each_line(config_sys, [&tail](std::string_view line) {
        size_t at = value_of(line, {"SHELL", "SHELLHIGH"});
        if (at == std::string_view::npos) return;
        while (at < line.size() && !is_blank(line[at])) ++at;  // the program
        tail = std::string(line.substr(at, LONGEST_TAIL));
    });
    return tail;
}

}  // namespace launcher
