// REN (RENAME): new names for files, within their directory. The new name is a name only: a
// drive or directory in it is refused.
#include "command_helpers.h"

namespace command {

int run_ren(Shell& shell, const Invocation& invocation) {
    std::vector<std::string> names, switches;
    separate_switches(invocation, names, switches);
    if (!switches.empty()) return report(shell, message::INVALID_SWITCH + switches[0]);
    if (names.size() < 2) return report(shell, message::REQUIRED_PARAMETER_MISSING);
    if (names.size() > 2) return report(shell, message::TOO_MANY_PARAMETERS);
    const std::string& old_spec = names[0];
    const std::string& new_pattern = names[1];
    if (new_pattern.find_first_of(":\\/") != std::string::npos)
        return report(shell, message::INVALID_PARAMETER);
    if (!check_drive(shell, old_spec)) return 1;

    std::string directory, old_name;
    split_path(old_spec, directory, old_name);
    std::vector<std::string> sources;
    if (has_wildcard(old_name)) {
        std::vector<dosfs::Entry> entries;
        shell.files().list(old_spec, entries);
        for (const dosfs::Entry& entry : entries) {
            if (!entry.directory) sources.push_back(entry.name);
        }
    } else {
        std::string host_path;
        if (shell.files().find_file(old_spec, host_path) == dosfs::ok) sources.push_back(old_name);
    }
    if (sources.empty()) return report(shell, message::DUPLICATE_OR_NOT_FOUND);
    int result = 0;
    for (const std::string& source : sources) {
        const std::string new_name =
            has_wildcard(new_pattern) ? rename_by_pattern(new_pattern, source) : new_pattern;
        if (shell.files().rename_file(directory + source, new_name) != dosfs::ok)
            result = report(shell, message::DUPLICATE_OR_NOT_FOUND);
    }
    return result;
}

}  // namespace command
