// DIR: the entries of a directory, one a line (or five a line with /W), and their totals.
#include <sys/stat.h>
#include <time.h>

#include <cstdio>

#include "command_helpers.h"

namespace command {
namespace {

constexpr int SIZE_FIELD_WIDTH = 14;
constexpr int COUNT_WIDTH = 9;
// The free space stands right under the total of the sizes.
constexpr int FREE_WIDTH = COUNT_WIDTH + 9 /* " file(s) " */ + SIZE_FIELD_WIDTH;
constexpr int WIDE_COLUMNS = 5;
constexpr int WIDE_WIDTH = 16;

// 1234567 -> "1,234,567"
std::string with_thousands(uint64_t value) {
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

std::string padded_left(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string padded_right(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// "03-07-94   9:05a"
std::string date_time(int64_t unix_seconds) {
    const time_t seconds = static_cast<time_t>(unix_seconds);
    struct tm local {};
    localtime_r(&seconds, &local);
    int hour = local.tm_hour % 12;
    if (hour == 0) hour = 12;
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d  %2d:%02d%c", local.tm_mon + 1, local.tm_mday,
                  local.tm_year % 100, hour, local.tm_min, local.tm_hour < 12 ? 'a' : 'p');
    return text;
}

std::string entry_line(const dosfs::Entry& entry) {
    const bool dots = entry.name == "." || entry.name == "..";
    const size_t dot = dots ? std::string::npos : entry.name.find('.');
    const std::string base = entry.name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : entry.name.substr(dot + 1);
    std::string line = padded_right(base, 8) + " " + padded_right(extension, 3) + " ";
    line += entry.directory ? padded_right(message::DIR_ENTRY, SIZE_FIELD_WIDTH)
                            : padded_left(with_thousands(entry.size), SIZE_FIELD_WIDTH);
    return line + " " + date_time(entry.modified_unix_seconds);
}

std::string wide_name(const dosfs::Entry& entry) {
    return entry.directory ? "[" + entry.name + "]" : entry.name;
}

}  // namespace

int run_dir(Shell& shell, const Invocation& invocation) {
    dosfs::FileSystem& files = shell.files();
    std::vector<std::string> names, switches;
    separate_switches(invocation, names, switches);
    bool wide = false;
    for (const std::string& given : switches) {
        if (given != "/W") return report(shell, message::INVALID_SWITCH + given);
        wide = true;
    }
    if (names.size() > 1) return report(shell, message::TOO_MANY_PARAMETERS);
    std::string name_pattern = names.empty() ? std::string() : names[0];
    if (!check_drive(shell, name_pattern)) return 1;

    // A directory lists its entries; a name without a dot or wildcard stands for NAME.*.
    std::string host_path;
    if (name_pattern.empty() || names_directory_by_form(name_pattern)) {
        name_pattern += "*.*";
    } else if (!has_wildcard(name_pattern) &&
               files.find_directory(name_pattern, host_path) == dosfs::ok) {
        name_pattern += "\\*.*";
    } else {
        std::string directory, name;
        split_path(name_pattern, directory, name);
        if (name.find('.') == std::string::npos && !has_wildcard(name)) name_pattern += ".*";
    }
    std::string directory, pattern, full;
    split_path(name_pattern, directory, pattern);
    if (files.full_path(directory.empty() ? std::string(".") : directory + ".", full) != dosfs::ok)
        return report(shell, message::FILE_NOT_FOUND);
    const int drive = full[0] - 'A';

    std::vector<dosfs::Entry> entries;
    files.list(name_pattern, entries);
    // Below the root, "." and ".." stand first, as DOS keeps them.
    std::string directory_host;
    if (full.size() > 3 && files.find_directory(full, directory_host) == dosfs::ok) {
        for (const char* dots : {"..", "."}) {
            if (pattern != "*.*") continue;
            dosfs::Entry entry;
            entry.name = dots;
            entry.directory = true;
            struct stat info;
            if (stat(directory_host.c_str(), &info) == 0)
                entry.modified_unix_seconds = info.st_mtime;
            entries.insert(entries.begin(), entry);
        }
    }

    Output& out = shell.out();
    out.line(std::string(message::VOLUME_NO_LABEL_BEFORE) + full[0] +
             message::VOLUME_NO_LABEL_AFTER);
    out.line(std::string(message::DIRECTORY_OF) + full);
    out.line();
    if (entries.empty()) return report(shell, message::FILE_NOT_FOUND);

    uint64_t total = 0;
    std::string row;
    int in_row = 0;
    for (const dosfs::Entry& entry : entries) {
        total += entry.size;
        if (!wide) {
            out.line(entry_line(entry));
            continue;
        }
        row += padded_right(wide_name(entry), WIDE_WIDTH);
        if (++in_row == WIDE_COLUMNS || &entry == &entries.back()) {
            while (!row.empty() && row.back() == ' ') row.pop_back();
            out.line(row);
            row.clear();
            in_row = 0;
        }
    }
    out.line(padded_left(std::to_string(entries.size()), COUNT_WIDTH) + message::FILES_COUNT +
             padded_left(with_thousands(total), SIZE_FIELD_WIDTH) + message::BYTES);
    out.line(padded_left(with_thousands(shell.dos().free_bytes(drive)), FREE_WIDTH) +
             message::BYTES_FREE);
    return 0;
}

}  // namespace command
