// ECHO: a message, an empty line ("ECHO."), the echo state, or ECHO ON / ECHO OFF.
#include "command_helpers.h"

namespace command {
namespace {

std::string trimmed(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace

int run_echo(Shell& shell, const Invocation& invocation) {
    const std::string& tail = invocation.tail;
    // "ECHO." and the like: the character right after the name is dropped, the rest is shown.
    if (!tail.empty() && tail[0] != ' ' && tail[0] != '\t') {
        shell.out().line(tail.substr(1));
        return 0;
    }
    const std::string text = trimmed(tail);
    const std::string word = dosfs::upper_case(text);
    if (word == "ON" || word == "OFF") {
        shell.set_echo(word == "ON");
        return 0;
    }
    if (text.empty()) {
        shell.out().line(shell.echo_on() ? message::ECHO_IS_ON : message::ECHO_IS_OFF);
        return 0;
    }
    size_t begin = 0;
    while (tail[begin] == ' ' || tail[begin] == '\t') ++begin;
    shell.out().line(tail.substr(begin));
    return 0;
}

}  // namespace command
