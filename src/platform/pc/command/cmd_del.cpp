// DEL (ERASE): deletes files; all files of a directory only after a Y.
#include "command_helpers.h"

namespace command {
namespace {

// "*.*" or a directory: every name of the directory.
bool deletes_all(Shell& shell, std::string_view name_pattern) {
    std::string host_path;
    if (!has_wildcard(name_pattern))
        return names_directory_by_form(name_pattern) ||
               shell.files().find_directory(name_pattern, host_path) == dosfs::ok;
    std::string directory, name;
    split_path(name_pattern, directory, name);
    return matches_every_name(name);
}

bool confirmed(Shell& shell) {
    shell.out().write(message::CONFIRM_DELETE_ALL);
    for (;;) {
        const uint8_t key = dosfs::upper_case(shell.dos().read_key());
        if (shell.dos().halting()) return false;
        if (key == 'Y' || key == 'N') {
            shell.out().line(std::string(1, static_cast<char>(key)));
            return key == 'Y';
        }
    }
}

}  // namespace

int run_del(Shell& shell, const Invocation& invocation) {
    std::vector<std::string> names, switches;
    separate_switches(invocation, names, switches);
    if (!switches.empty()) return report(shell, message::INVALID_SWITCH + switches[0]);
    if (names.empty()) return report(shell, message::REQUIRED_PARAMETER_MISSING);
    if (names.size() > 1) return report(shell, message::TOO_MANY_PARAMETERS);
    const std::string& name_pattern = names[0];
    if (!check_drive(shell, name_pattern)) return 1;
    std::string directory;
    const std::vector<std::string> files = matching_files(shell, name_pattern, directory);
    if (files.empty()) return report(shell, message::FILE_NOT_FOUND);
    if (deletes_all(shell, name_pattern) && !confirmed(shell)) return 0;
    int result = 0;
    for (const std::string& name : files) {
        if (shell.files().delete_file(directory + name) != dosfs::ok)
            result = report(shell, message::ACCESS_DENIED);
    }
    return result;
}

}  // namespace command
