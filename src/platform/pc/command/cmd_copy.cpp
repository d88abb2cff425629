// COPY: one file or a pattern of files to a file, a directory or a device. A destination that is
// an existing directory takes the files under their own names; several files copied to one file
// name are joined into it, as are the files of a "+" list ("COPY A+B C"; without a destination
// the others are appended to the first).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "command_helpers.h"

namespace command {
namespace {

constexpr const char* ACCEPTED_SWITCHES[] = {"/A", "/B", "/V", "/Y", "/-Y"};
constexpr int COUNT_WIDTH = 9;

bool read_all(const std::string& host_path, std::string& bytes) {
    std::ifstream file(host_path, std::ios::binary);
    if (!file) return false;
    std::ostringstream whole;  // the file's buffer at once, not a character at a time
    whole << file.rdbuf();
    bytes = whole.str();
    return true;
}

const char* write_error_message(uint16_t error) {
    if (error == dosfs::access_denied) return message::ACCESS_DENIED;
    if (error == dosfs::path_not_found) return message::PATH_NOT_FOUND;
    return message::FILE_CREATION_ERROR;
}

struct Destination {
    Device device = Device::none;
    bool directory = false;  // files go in under their own names
    bool pattern = false;    // names made by a pattern: "*.BAK"
    std::string prefix;      // directory part to put before a name
    std::string name;        // the file name, or the pattern
};

Destination destination_of(Shell& shell, const std::string& dest) {
    Destination destination;
    std::string host_path;
    if (dest.empty()) {
        destination.directory = true;
        return destination;
    }
    destination.device = device_of(dest);
    if (destination.device != Device::none) return destination;
    if (names_directory_by_form(dest) ||
        (!has_wildcard(dest) && shell.files().find_directory(dest, host_path) == dosfs::ok)) {
        destination.directory = true;
        destination.prefix = names_directory_by_form(dest) ? dest : dest + "\\";
        return destination;
    }
    split_path(dest, destination.prefix, destination.name);
    destination.pattern = has_wildcard(destination.name);
    return destination;
}

std::string count_line(int copied) {
    std::string count = std::to_string(copied);
    if (count.size() < static_cast<size_t>(COUNT_WIDTH))
        count.insert(0, COUNT_WIDTH - count.size(), ' ');
    return count + message::FILES_COPIED;
}

// Copies one file; false (reported) when it could not.
bool copy_one(Shell& shell, const std::string& source, const std::string& target, bool append) {
    dosfs::FileSystem& files = shell.files();
    std::string source_host, source_full, target_full, target_host;
    files.find_file(source, source_host);
    files.full_path(source, source_full);
    if (files.full_path(target, target_full) == dosfs::ok && target_full == source_full) {
        report(shell, message::COPIED_ONTO_ITSELF);
        return false;
    }
    const uint16_t error = files.host_path_for_writing(target, target_host);
    if (error != dosfs::ok) {
        report(shell, write_error_message(error));
        return false;
    }
    std::string bytes;
    if (!read_all(source_host, bytes)) {
        report(shell, message::ACCESS_DENIED);
        return false;
    }
    std::ofstream file(target_host, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    if (!file || !file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        report(shell, message::FILE_CREATION_ERROR);
        return false;
    }
    file.close();
    std::error_code ignored;
    if (!append)  // as DOS does, the copy keeps the date and time of its source
        std::filesystem::last_write_time(
            target_host, std::filesystem::last_write_time(source_host, ignored), ignored);
    return true;
}

// The names of the line with the blanks around a "+" taken out: "A + B C" gives "A+B" and "C".
std::vector<std::string> joined_by_plus(const std::vector<std::string>& names) {
    std::vector<std::string> joined;
    for (const std::string& name : names) {
        bool continues = !joined.empty() && (joined.back().back() == '+' || name.front() == '+');
        if (continues)
            joined.back() += name;
        else
            joined.push_back(name);
    }
    return joined;
}

struct Source {
    std::string path;  // as DOS finds it
    std::string name;  // as COPY shows it
};

// The files that a source names: each part of a "+" list, each pattern with its matches.
std::vector<Source> sources_of(Shell& shell, const std::string& source_spec) {
    std::vector<Source> sources;
    size_t start = 0;
    while (start <= source_spec.size()) {
        size_t end = source_spec.find('+', start);
        if (end == std::string::npos) end = source_spec.size();
        const std::string part = source_spec.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        std::string directory;
        for (const std::string& name : matching_files(shell, part, directory))
            sources.push_back({directory + name, name});
    }
    return sources;
}

bool copy_to_device(Shell& shell, Device device, const std::string& source) {
    std::string host_path, bytes;
    shell.files().find_file(source, host_path);
    if (!read_all(host_path, bytes)) {
        report(shell, message::ACCESS_DENIED);
        return false;
    }
    if (device == Device::console) shell.out().write(bytes);
    if (device == Device::printer) {
        std::ofstream printer(printer_host_path(shell.files()), std::ios::binary | std::ios::app);
        printer.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return true;
}

}  // namespace

int run_copy(Shell& shell, const Invocation& invocation) {
    std::vector<std::string> names, switches;
    separate_switches(invocation, names, switches);
    for (const std::string& given : switches) {
        bool accepted = false;
        for (const char* known : ACCEPTED_SWITCHES) accepted = accepted || given == known;
        if (!accepted) return report(shell, message::INVALID_SWITCH + given);
    }
    names = joined_by_plus(names);
    if (names.empty()) return report(shell, message::REQUIRED_PARAMETER_MISSING);
    if (names.size() > 2) return report(shell, message::TOO_MANY_PARAMETERS);
    const std::string& source_spec = names[0];
    const bool plus_list = source_spec.find('+') != std::string::npos;
    std::string dest = names.size() > 1 ? names[1] : std::string();
    if (!check_drive(shell, source_spec) || !check_drive(shell, dest)) return 1;

    const std::vector<Source> sources = sources_of(shell, source_spec);
    if (sources.empty()) {
        report(shell, message::FILE_NOT_FOUND);
        shell.out().line(count_line(0));
        return 1;
    }
    // "COPY A+B" (or "COPY A+B A"): B is appended to A, which stays where it is.
    std::string first_full, dest_full;
    const bool onto_first =
        plus_list &&
        (dest.empty() || (shell.files().full_path(dest, dest_full) == dosfs::ok &&
                          shell.files().full_path(sources[0].path, first_full) == dosfs::ok &&
                          dest_full == first_full));
    if (onto_first) dest = sources[0].path;
    const bool several = sources.size() > 1 || has_wildcard(source_spec) || plus_list;
    const Destination destination = destination_of(shell, dest);
    const bool joining = several && destination.device == Device::none && !destination.directory &&
                         !destination.pattern;

    int copied = 0;
    int result = 0;
    for (size_t i = 0; i < sources.size(); ++i) {
        const std::string& source = sources[i].path;
        if (several) shell.out().line(sources[i].name);
        bool done;
        if (onto_first && i == 0) {
            done = true;
        } else if (destination.device != Device::none) {
            done = copy_to_device(shell, destination.device, source);
        } else {
            std::string target = destination.prefix;
            if (destination.directory)
                target += sources[i].name;
            else if (destination.pattern)
                target += rename_by_pattern(destination.name, sources[i].name);
            else
                target += destination.name;
            done = copy_one(shell, source, target, joining && i > 0);
        }
        if (!done) {
            result = 1;
            if (joining) break;
            continue;
        }
        if (!joining || i == 0) ++copied;
    }
    shell.out().line(count_line(copied));
    return result;
}

}  // namespace command
