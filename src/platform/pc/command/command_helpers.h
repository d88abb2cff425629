// Pieces the internal commands share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos_names.h"
#include "internal_commands.h"
#include "messages.h"
#include "shell.h"

namespace command {

// The command's output (redirected when the line says so): a line of text.
inline int report(Shell& shell, std::string_view text) {
    shell.out().line(text);
    return 1;
}

// A path that names a drive that does not exist: reported, false.
inline bool check_drive(Shell& shell, std::string_view path) {
    if (path.size() < 2 || path[1] != ':') return true;
    const uint8_t letter = dosfs::upper_case(static_cast<uint8_t>(path[0]));
    if (letter >= 'A' && letter <= 'Z' && shell.files().drive_exists(letter - 'A')) return true;
    report(shell, message::INVALID_DRIVE);
    return false;
}

// The arguments that are not switches, and the switches (upper case, "/W").
inline void separate_switches(const Invocation& invocation, std::vector<std::string>& names,
                              std::vector<std::string>& switches) {
    for (const std::string& argument : invocation.arguments) {
        if (!argument.empty() && argument[0] == '/')
            switches.push_back(dosfs::upper_case(argument));
        else
            names.push_back(argument);
    }
}

// The files (never directories) that a name or a pattern names; a name of a directory stands for
// all its files. `directory` gets the directory part to put before each name.
inline std::vector<std::string> matching_files(Shell& shell, std::string_view name_pattern,
                                               std::string& directory) {
    std::string pattern(name_pattern);
    std::string host_path;
    if (!has_wildcard(name_pattern) &&
        (names_directory_by_form(name_pattern) ||
         shell.files().find_directory(name_pattern, host_path) == dosfs::ok)) {
        if (!names_directory_by_form(name_pattern)) pattern += "\\";
        pattern += "*.*";
    }
    std::string name;
    split_path(pattern, directory, name);
    std::vector<dosfs::Entry> entries;
    std::vector<std::string> names;
    if (shell.files().list(pattern, entries) != dosfs::ok) return names;
    for (const dosfs::Entry& entry : entries) {
        if (!entry.directory) names.push_back(entry.name);
    }
    return names;
}

}  // namespace command
