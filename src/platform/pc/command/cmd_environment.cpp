// SET, PATH and PROMPT: the environment.
#include "command_helpers.h"

namespace command {
namespace {

std::string without_leading_blanks(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    return std::string(text.substr(at));
}

std::string without_trailing_blanks(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

}  // namespace

int run_set(Shell& shell, const Invocation& invocation) {
    const std::string text = without_leading_blanks(invocation.tail);
    if (without_trailing_blanks(text).empty()) {
        for (const auto& [name, value] : shell.dos().env_all())
            shell.out().line(name + "=" + value);
        return 0;
    }
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) return report(shell, message::SYNTAX_ERROR);
    const std::string name = dosfs::upper_case(without_trailing_blanks(text.substr(0, equals)));
    shell.dos().env_set(name, text.substr(equals + 1));
    return 0;
}

int run_path(Shell& shell, const Invocation& invocation) {
    std::string text = without_leading_blanks(invocation.tail);
    if (!text.empty() && text[0] == '=') text = without_leading_blanks(text.substr(1));
    text = without_trailing_blanks(text);
    if (text.empty()) {
        const std::string path = shell.dos().env_get("PATH");
        shell.out().line(path.empty() ? std::string(message::NO_PATH) : "PATH=" + path);
        return 0;
    }
    shell.dos().env_set("PATH", text == ";" ? std::string() : dosfs::upper_case(text));
    return 0;
}

int run_prompt(Shell& shell, const Invocation& invocation) {
    std::string text = without_leading_blanks(invocation.tail);
    if (!text.empty() && text[0] == '=') text = text.substr(1);
    shell.dos().env_set("PROMPT", without_trailing_blanks(text));
    return 0;
}

}  // namespace command
