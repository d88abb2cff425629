// DOS paths over a host folder: drive letters, per-drive current directories, 8.3 names matched
// without regard to letter case.
#include "platform/pc/dosfs/dosfs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/machine_contract.h"

namespace dosfs {
namespace fs = std::filesystem;

namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool forbidden_in_name(uint8_t c) {
    if (c < 0x20 || c == ' ') return true;
    constexpr std::string_view FORBIDDEN = "\"*+,/:;<=>?[\\]|";
    return FORBIDDEN.find(static_cast<char>(c)) != std::string_view::npos;
}

// "FILE." is the name "FILE".
std::string normalised_name(std::string_view piece) {
    std::string name = upper_case(piece);
    if (name.size() > 1 && name.back() == '.' && name != "..") name.pop_back();
    return name;
}

// Pads a field of an 8.3 name (or pattern) to its fixed width the way DOS does in its FCB form:
// blanks after the text, and `*` turns into `?` up to the end of the field.
std::string field_of(std::string_view text, size_t width, bool pattern) {
    std::string field(width, ' ');
    for (size_t i = 0; i < text.size() && i < width; ++i) {
        if (pattern && text[i] == '*') {
            for (size_t j = i; j < width; ++j) field[j] = '?';
            break;
        }
        field[i] = text[i];
    }
    return field;
}

void split_name(std::string_view name, std::string_view& base, std::string_view& extension) {
    const size_t dot = name.find('.');
    base = name.substr(0, dot);
    extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// A DOS path taken apart: the drive and the upper-case names from its root down.
struct Resolved {
    int drive = 0;
    std::vector<std::string> names;
    bool ends_with_name = false;  // the path's last piece was a name (not "", "." or "..")
};

struct Child {
    bool exists = false;
    bool directory = false;
    std::string host_path;
};

// The entry `name` (upper case, CP437) of a host directory: the stored upper-case name, else any
// host name that reads the same without regard to case.
Child find_child(const std::string& host_directory, const std::string& name) {
    Child child;
    std::error_code error;
    const std::string exact = host_directory + "/" + cp437_to_utf8(name);
    fs::file_status status = fs::status(exact, error);
    if (!error && fs::exists(status)) {
        child.exists = true;
        child.directory = fs::is_directory(status);
        child.host_path = exact;
        return child;
    }
    for (fs::directory_iterator it(host_directory, error), end; !error && it != end;
         it.increment(error)) {
        std::string cp437;
        if (!utf8_to_cp437(it->path().filename().string(), cp437)) continue;
        if (upper_case(cp437) != name) continue;
        child.exists = true;
        child.directory = it->is_directory(error);
        child.host_path = it->path().string();
        return child;
    }
    return child;
}

}  // namespace

bool valid_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    std::string_view base, extension;
    split_name(name, base, extension);
    if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
    if (extension.find('.') != std::string_view::npos) return false;
    for (char c : base) {
        if (forbidden_in_name(static_cast<uint8_t>(c))) return false;
    }
    for (char c : extension) {
        if (forbidden_in_name(static_cast<uint8_t>(c))) return false;
    }
    return true;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
    std::string_view pattern_base, pattern_extension, name_base, name_extension;
    split_name(pattern, pattern_base, pattern_extension);
    split_name(name, name_base, name_extension);
    const std::string wanted = field_of(upper_case(pattern_base), 8, true) +
                               field_of(upper_case(pattern_extension), 3, true);
    const std::string have =
        field_of(upper_case(name_base), 8, false) + field_of(upper_case(name_extension), 3, false);
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i] != '?' && wanted[i] != have[i]) return false;
    }
    return true;
}

// ---- FileSystem ------------------------------------------------------------------------------

namespace {

std::string drive_folder(const std::string& machine_dir, int drive) {
    return machine_dir + "/" + static_cast<char>('A' + drive);
}

// Takes a DOS path apart against the current drive and directory. A last piece that is a
// wildcard pattern is allowed when `pattern_last` is set.
uint16_t resolve(const std::string& machine_dir, const DriveState& state, std::string_view path,
                 bool pattern_last, Resolved& resolved) {
    resolved = Resolved();
    resolved.drive = state.current_drive;
    if (path.size() >= 2 && path[1] == ':') {
        const uint8_t letter = upper_case(static_cast<uint8_t>(path[0]));
        if (letter < 'A' || letter > 'Z') return invalid_drive;
        resolved.drive = letter - 'A';
        path.remove_prefix(2);
    }
    std::error_code error;
    if (!fs::is_directory(drive_folder(machine_dir, resolved.drive), error)) return invalid_drive;

    if (!path.empty() && is_separator(path.front())) {
        path.remove_prefix(1);
    } else {
        std::string_view current = state.current_directory[resolved.drive];
        while (!current.empty()) {
            const size_t cut = current.find('\\');
            resolved.names.emplace_back(current.substr(0, cut));
            current = cut == std::string_view::npos ? std::string_view() : current.substr(cut + 1);
        }
    }
    while (!path.empty()) {
        size_t cut = 0;
        while (cut < path.size() && !is_separator(path[cut])) ++cut;
        const std::string_view piece = path.substr(0, cut);
        // The last piece, when nothing follows it; after a trailing "\" it names a directory.
        const bool last = cut == path.size();
        path.remove_prefix(cut < path.size() ? cut + 1 : cut);
        resolved.ends_with_name = false;
        if (piece.empty()) return path_not_found;  // "\\" inside a path
        if (piece == ".") continue;
        if (piece == "..") {
            if (!resolved.names.empty()) resolved.names.pop_back();
            continue;
        }
        const std::string name = normalised_name(piece);
        bool acceptable = valid_name(name);
        if (!acceptable && last && pattern_last) {
            std::string probe = name;
            std::replace(probe.begin(), probe.end(), '*', 'A');
            std::replace(probe.begin(), probe.end(), '?', 'A');
            acceptable = valid_name(probe);
        }
        if (!acceptable) return last ? file_not_found : path_not_found;
        resolved.names.push_back(name);
        resolved.ends_with_name = last;
    }
    return ok;
}

// The host folder of the directory made of the first `count` names; false when one is missing.
bool walk_directories(const std::string& machine_dir, const Resolved& resolved, size_t count,
                      std::string& host_directory) {
    host_directory = drive_folder(machine_dir, resolved.drive);
    for (size_t i = 0; i < count; ++i) {
        const Child child = find_child(host_directory, resolved.names[i]);
        if (!child.exists || !child.directory) return false;
        host_directory = child.host_path;
    }
    return true;
}

bool host_read_only(const std::string& host_path) {
    struct stat info;
    return stat(host_path.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0;
}

std::string joined(const std::vector<std::string>& names, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) text += '\\';
        text += names[i];
    }
    return text;
}

}  // namespace

FileSystem::FileSystem(std::string machine_dir, DriveState& state, bool floppy_a)
    : machine_dir_(std::move(machine_dir)), state_(state), floppy_a_(floppy_a) {}

bool FileSystem::drive_exists(int drive) const {
    std::error_code error;
    return drive >= 0 && drive < 26 && fs::is_directory(drive_folder(machine_dir_, drive), error);
}

bool FileSystem::drive_room(int drive, uint32_t* free_clusters, uint32_t* cluster_bytes) const {
    if (drive == 0 && floppy_a_ && drive_exists(drive)) {
        // Each file takes whole clusters, each directory below the root one.
        uint64_t used = 0;
        std::error_code error;
        for (fs::recursive_directory_iterator it(drive_folder(machine_dir_, drive), error), end;
             !error && it != end; it.increment(error)) {
            const bool directory = it->is_directory(error);
            const uint64_t bytes = directory || error ? 0 : it->file_size(error);
            used += directory ? 1 : (bytes + FLOPPY_CLUSTER_BYTES - 1) / FLOPPY_CLUSTER_BYTES;
        }
        *free_clusters = used < FLOPPY_CLUSTERS ? static_cast<uint32_t>(FLOPPY_CLUSTERS - used) : 0;
        *cluster_bytes = FLOPPY_CLUSTER_BYTES;
        return true;
    }
    struct statvfs host;
    if (!drive_exists(drive) || statvfs(drive_folder(machine_dir_, drive).c_str(), &host) != 0 ||
        host.f_frsize == 0) {
        return false;
    }
    const uint64_t most = uint64_t{0x7FFFFFFF} / host.f_frsize;
    *free_clusters = static_cast<uint32_t>(host.f_bavail < most ? host.f_bavail : most);
    *cluster_bytes = static_cast<uint32_t>(host.f_frsize);
    return true;
}

int FileSystem::current_drive() const {
    return state_.current_drive;
}

bool FileSystem::select_drive(int drive) {
    if (!drive_exists(drive)) return false;
    state_.current_drive = static_cast<uint8_t>(drive);
    return true;
}

std::string FileSystem::current_directory(int drive) const {
    if (drive < 0 || drive >= 26) return "\\";
    return "\\" + std::string(state_.current_directory[drive]);
}

uint16_t FileSystem::change_directory(std::string_view dos_path) {
    Resolved resolved;
    uint16_t error = resolve(machine_dir_, state_, dos_path, false, resolved);
    if (error != ok) return path_not_found;
    std::string host_directory;
    if (!walk_directories(machine_dir_, resolved, resolved.names.size(), host_directory))
        return path_not_found;
    const std::string directory = joined(resolved.names, resolved.names.size());
    if (directory.size() + 1 > static_cast<size_t>(MAX_DIRECTORY_LENGTH)) return path_not_found;
    char* stored = state_.current_directory[resolved.drive];
    for (size_t i = 0; i < directory.size(); ++i) stored[i] = directory[i];
    stored[directory.size()] = 0;
    return ok;
}

uint16_t FileSystem::change_drive_and_directory(std::string_view dos_path) {
    const bool has_drive = dos_path.size() >= 2 && dos_path[1] == ':';
    const int drive = has_drive ? upper_case(static_cast<uint8_t>(dos_path[0])) - 'A' : -1;
    if (has_drive && !drive_exists(drive)) return invalid_drive;
    const uint16_t error = change_directory(dos_path);
    if (error != ok) return error;
    if (has_drive) select_drive(drive);
    return ok;
}

std::string FileSystem::current_path() const {
    const int drive = current_drive();
    return std::string(1, static_cast<char>('A' + drive)) + ":" + current_directory(drive);
}

uint16_t FileSystem::full_path(std::string_view dos_path, std::string& full) const {
    Resolved resolved;
    full.clear();
    const uint16_t error = resolve(machine_dir_, state_, dos_path, false, resolved);
    if (error != ok) return error;
    full = std::string(1, static_cast<char>('A' + resolved.drive)) + ":\\" +
           joined(resolved.names, resolved.names.size());
    return ok;
}

uint16_t FileSystem::find_file(std::string_view dos_path, std::string& host_path) const {
    host_path.clear();
    Resolved resolved;
    const uint16_t error = resolve(machine_dir_, state_, dos_path, false, resolved);
    if (error != ok) return error;
    if (resolved.names.empty()) return file_not_found;
    std::string host_directory;
    if (!walk_directories(machine_dir_, resolved, resolved.names.size() - 1, host_directory))
        return path_not_found;
    const Child child = find_child(host_directory, resolved.names.back());
    if (!child.exists || child.directory) return file_not_found;
    host_path = child.host_path;
    return ok;
}

uint16_t FileSystem::find_directory(std::string_view dos_path, std::string& host_path) const {
    host_path.clear();
    Resolved resolved;
    if (resolve(machine_dir_, state_, dos_path, false, resolved) != ok) return path_not_found;
    std::string host_directory;
    if (!walk_directories(machine_dir_, resolved, resolved.names.size(), host_directory))
        return path_not_found;
    host_path = host_directory;
    return ok;
}

uint16_t FileSystem::host_path_for_writing(std::string_view dos_path,
                                           std::string& host_path) const {
    host_path.clear();
    Resolved resolved;
    const uint16_t error = resolve(machine_dir_, state_, dos_path, false, resolved);
    if (error != ok) return error;
    if (resolved.names.empty()) return access_denied;  // the root directory itself
    std::string host_directory;
    if (!walk_directories(machine_dir_, resolved, resolved.names.size() - 1, host_directory))
        return path_not_found;
    const Child child = find_child(host_directory, resolved.names.back());
    if (child.exists) {
        if (child.directory || host_read_only(child.host_path)) return access_denied;
        host_path = child.host_path;
        return ok;
    }
    host_path = host_directory + "/" + cp437_to_utf8(resolved.names.back());
    return ok;
}

uint16_t FileSystem::make_directory(std::string_view dos_path) {
    Resolved resolved;
    if (resolve(machine_dir_, state_, dos_path, false, resolved) != ok) return path_not_found;
    if (resolved.names.empty()) return access_denied;
    std::string host_directory;
    if (!walk_directories(machine_dir_, resolved, resolved.names.size() - 1, host_directory))
        return path_not_found;
    if (joined(resolved.names, resolved.names.size()).size() + 1 >
        static_cast<size_t>(MAX_DIRECTORY_LENGTH))
        return path_not_found;
    if (find_child(host_directory, resolved.names.back()).exists) return access_denied;
    std::error_code failure;
    if (!fs::create_directory(host_directory + "/" + cp437_to_utf8(resolved.names.back()), failure))
        return access_denied;
    return ok;
}

uint16_t FileSystem::remove_directory(std::string_view dos_path) {
    Resolved resolved;
    if (resolve(machine_dir_, state_, dos_path, false, resolved) != ok) return path_not_found;
    if (resolved.names.empty()) return access_denied;  // the root
    std::string host_directory;
    if (!walk_directories(machine_dir_, resolved, resolved.names.size(), host_directory))
        return path_not_found;
    // The current directory of its drive, or one above it, cannot go.
    const std::string directory = joined(resolved.names, resolved.names.size());
    const std::string current = state_.current_directory[resolved.drive];
    if (current == directory || current.rfind(directory + "\\", 0) == 0) return access_denied;
    std::error_code failure;
    if (!fs::is_empty(host_directory, failure) || failure) return access_denied;
    if (!fs::remove(host_directory, failure)) return access_denied;
    return ok;
}

uint16_t FileSystem::delete_file(std::string_view dos_path) {
    std::string host_path;
    const uint16_t error = find_file(dos_path, host_path);
    if (error != ok) return error;
    if (host_read_only(host_path)) return access_denied;
    std::error_code failure;
    if (!fs::remove(host_path, failure)) return access_denied;
    return ok;
}

namespace {

// A rename is an entry of its directory: flushing the directory makes it last through a power
// loss, as DOS's own directory write does, so that a change reported as done stays done (the
// cipher's new form of a file keeps its name). The rename itself has happened either way, so a
// flush that fails does not make it fail.
void flush_directory(const std::string& host_directory) {
    const int fd = open(host_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);
    close(fd);
}

}  // namespace

uint16_t FileSystem::rename_file(std::string_view old_path, std::string_view new_name) {
    std::string old_host;
    const uint16_t error = find_file(old_path, old_host);
    if (error != ok) return error;
    Resolved old_resolved;
    resolve(machine_dir_, state_, old_path, false, old_resolved);

    Resolved new_resolved = old_resolved;
    const bool has_path = new_name.find_first_of("\\/:") != std::string_view::npos;
    if (has_path) {
        // A path given with the new name must name the same directory of the same drive.
        const uint16_t new_error = resolve(machine_dir_, state_, new_name, false, new_resolved);
        if (new_error == invalid_drive) return invalid_drive;
        if (new_error != ok || new_resolved.names.empty()) return access_denied;
        if (new_resolved.drive != old_resolved.drive) return not_same_device;
        if (new_resolved.names.size() != old_resolved.names.size() ||
            !std::equal(old_resolved.names.begin(), old_resolved.names.end() - 1,
                        new_resolved.names.begin()))
            return access_denied;
    } else {
        const std::string name = normalised_name(new_name);
        if (!valid_name(name)) return access_denied;
        new_resolved.names.back() = name;
    }
    const std::string& target = new_resolved.names.back();
    if (target == old_resolved.names.back()) return ok;
    const std::string host_directory = fs::path(old_host).parent_path().string();
    if (find_child(host_directory, target).exists) return access_denied;
    std::error_code failure;
    fs::rename(old_host, host_directory + "/" + cp437_to_utf8(target), failure);
    if (failure) return access_denied;
    flush_directory(host_directory);
    return ok;
}

namespace {

constexpr const char* ATTRIBUTES_NAME = "user.dos.attributes";
constexpr uint8_t KEPT_IN_BYTE =
    file_attribute::hidden | file_attribute::system | file_attribute::archive;

}  // namespace

uint16_t FileSystem::attributes(std::string_view dos_path, uint8_t& attributes) const {
    std::string host_path;
    const uint16_t error = find_file(dos_path, host_path);
    if (error != ok) return error;
    uint8_t kept = file_attribute::archive;
    if (getxattr(host_path.c_str(), ATTRIBUTES_NAME, &kept, 1) != 1) kept = file_attribute::archive;
    attributes = static_cast<uint8_t>((kept & KEPT_IN_BYTE) |
                                      (host_read_only(host_path) ? file_attribute::read_only : 0));
    return ok;
}

uint16_t FileSystem::set_attributes(std::string_view dos_path, uint8_t attributes) {
    std::string host_path;
    const uint16_t error = find_file(dos_path, host_path);
    if (error != ok) return error;
    const uint8_t kept = attributes & KEPT_IN_BYTE;
    if (kept == file_attribute::archive) {
        removexattr(host_path.c_str(), ATTRIBUTES_NAME);  // none left is the same
    } else if (setxattr(host_path.c_str(), ATTRIBUTES_NAME, &kept, 1, 0) != 0) {
        return access_denied;
    }
    struct stat info;
    if (stat(host_path.c_str(), &info) != 0) return access_denied;
    const mode_t write = S_IWUSR | S_IWGRP | S_IWOTH;
    const mode_t mode = (attributes & file_attribute::read_only) != 0 ? info.st_mode & ~write
                                                                      : info.st_mode | S_IWUSR;
    if (chmod(host_path.c_str(), mode & 07777) != 0) return access_denied;
    return ok;
}

uint16_t FileSystem::list(std::string_view pattern, std::vector<Entry>& entries) const {
    entries.clear();
    Resolved resolved;
    const uint16_t error = resolve(machine_dir_, state_, pattern, true, resolved);
    if (error == invalid_drive) return invalid_drive;
    if (error != ok) return path_not_found;
    std::string name_pattern = "*.*";
    size_t directory_count = resolved.names.size();
    if (resolved.ends_with_name) {
        name_pattern = resolved.names.back();
        --directory_count;
    }
    std::string host_directory;
    if (!walk_directories(machine_dir_, resolved, directory_count, host_directory))
        return path_not_found;

    std::error_code failure;
    for (fs::directory_iterator it(host_directory, failure), end; !failure && it != end;
         it.increment(failure)) {
        std::string cp437;
        if (!utf8_to_cp437(it->path().filename().string(), cp437)) continue;
        cp437 = upper_case(cp437);
        if (!valid_name(cp437) || !wildcard_match(name_pattern, cp437)) continue;
        Entry entry;
        entry.name = cp437;
        std::error_code status_error;
        entry.directory = it->is_directory(status_error);
        const std::string host_path = it->path().string();
        entry.read_only = host_read_only(host_path);
        struct stat info;
        if (stat(host_path.c_str(), &info) == 0) {
            entry.size = entry.directory ? 0 : static_cast<uint64_t>(info.st_size);
            entry.modified_unix_seconds = static_cast<int64_t>(info.st_mtime);
        }
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries.empty() ? no_more_files : ok;
}

}  // namespace dosfs
