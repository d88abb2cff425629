// The prompt text.
#include "prompt.h"

namespace command {

std::string expand_prompt(std::string_view prompt_format, char drive_letter,
                          std::string_view directory) {
    std::string text;
    for (size_t at = 0; at < prompt_format.size(); ++at) {
        if (prompt_format[at] != '$') {
            text.push_back(prompt_format[at]);
            continue;
        }
        if (++at >= prompt_format.size()) break;
        switch (prompt_format[at]) {
            case 'P':
            case 'p':
                text += std::string(1, drive_letter) + ":" + std::string(directory);
                break;
            case 'N':
            case 'n':
                text.push_back(drive_letter);
                break;
            case 'G':
            case 'g':
                text.push_back('>');
                break;
            case 'L':
            case 'l':
                text.push_back('<');
                break;
            case 'B':
            case 'b':
                text.push_back('|');
                break;
            case 'Q':
            case 'q':
                text.push_back('=');
                break;
            case '$':
                text.push_back('$');
                break;
            case '_':
                text += "\r\n";
                break;
            case 'E':
            case 'e':
                text.push_back('\x1B');
                break;
            case 'H':
            case 'h':
                text.push_back('\b');
                break;
            default:
                break;
        }
    }
    return text;
}

}  // namespace command
