// TYPE: a file's bytes to the output, up to its first Ctrl-Z.
#include <fstream>
#include <sstream>

#include "command_helpers.h"

namespace command {

int run_type(Shell& shell, const Invocation& invocation) {
    std::vector<std::string> names, switches;
    separate_switches(invocation, names, switches);
    if (!switches.empty()) return report(shell, message::INVALID_SWITCH + switches[0]);
    if (names.empty()) return report(shell, message::REQUIRED_PARAMETER_MISSING);
    if (names.size() > 1) return report(shell, message::TOO_MANY_PARAMETERS);
    if (!check_drive(shell, names[0])) return 1;
    if (device_of(names[0]) == Device::null) return 0;  // the null device holds nothing
    std::string host_path;
    if (has_wildcard(names[0]) || shell.files().find_file(names[0], host_path) != dosfs::ok)
        return report(shell, message::FILE_NOT_FOUND);
    std::ifstream file(host_path, std::ios::binary);
    if (!file) return report(shell, message::ACCESS_DENIED);
    std::ostringstream whole;  // the file's buffer at once, not a character at a time
    whole << file.rdbuf();
    std::string bytes = whole.str();
    const size_t end = bytes.find('\x1A');
    if (end != std::string::npos) bytes.resize(end);
    shell.out().write(bytes);
    return 0;
}

}  // namespace command
