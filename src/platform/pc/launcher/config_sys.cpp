#include "platform/pc/launcher/config_sys.h"

namespace launcher {

namespace {

constexpr size_t LONGEST_TAIL = 126;  // DOS's command tail

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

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

// An INSTALL= line gives its program and tail; any other line gives false.
bool parse_install(std::string_view line, InstallLine& install) {
    size_t at = skip_blanks(line, 0);
    const size_t keyword_start = at;
    while (at < line.size() && !is_blank(line[at]) && line[at] != '=') ++at;
    const std::string_view keyword = line.substr(keyword_start, at - keyword_start);
    at = skip_blanks(line, at);
    if (!same_letters(keyword, "INSTALL") || at >= line.size() || line[at] != '=') return false;
    at = skip_blanks(line, at + 1);
    const size_t program_start = at;
    while (at < line.size() && !is_blank(line[at])) ++at;
    if (at == program_start) return false;
    install.program = std::string(line.substr(program_start, at - program_start));
    install.tail = std::string(line.substr(at, LONGEST_TAIL));
    return true;
}

}  // namespace

std::vector<InstallLine> install_lines(std::string_view config_sys) {
    config_sys = config_sys.substr(0, config_sys.find('\x1A'));
    std::vector<InstallLine> found;
    size_t at = 0;
    while (at < config_sys.size()) {
        size_t end = at;
        while (end < config_sys.size() && config_sys[end] != '\r' && config_sys[end] != '\n') ++end;
        InstallLine install;
        if (parse_install(config_sys.substr(at, end - at), install)) found.push_back(install);
        at = end;
        if (at < config_sys.size() && config_sys[at] == '\r') ++at;
        if (at < config_sys.size() && config_sys[at] == '\n') ++at;
    }
    return found;
}

}  // namespace launcher
