// The start-up file fuzzer's disk: C:'s root directory in memory, under the platform's file
// functions (memory_disk.h says why and how far it goes).
#include "memory_disk.h"

#include <stdint.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "platform/platform.h"
#include "platform/test/machine_state.h"

namespace {

using Bytes = std::shared_ptr<std::string>;  // a file's contents, shared by its open handles

struct Handle {
    Bytes bytes;
    size_t position = 0;
    bool writes = false;
};

std::map<std::string, Bytes>& files() {
    static auto* table = new std::map<std::string, Bytes>;
    return *table;
}

std::map<int, Handle>& handles() {
    static auto* table = new std::map<int, Handle>;
    return *table;
}

constexpr int FIRST_HANDLE = 5;  // after the standard handles, as DOS gives them
int next_handle = FIRST_HANDLE;

// "C:\NAME.EXT", from a name as DOS takes it: any letter case, with or without the drive and the
// root's backslash; "" for a name outside C:\, where the disk holds nothing (SETTLER looks for the
// lock's standby in the installation directory as it ends).
std::string full_name(std::string_view dos_path) {
    std::string name(dos_path);
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (name.rfind("C:", 0) == 0) name.erase(0, 2);
    if (!name.empty() && name[0] == '\\') name.erase(0, 1);
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos) return "";
    return "C:\\" + name;
}

std::string full_name(TextSpan name) {
    return full_name(std::string_view(name.data, static_cast<size_t>(name.size)));
}

Handle* handle_of(int handle) {
    auto found = handles().find(handle);
    return found == handles().end() ? nullptr : &found->second;
}

}  // namespace

namespace memory_disk {

void clear() {
    close_all();
    files().clear();
}

void close_all() {
    handles().clear();
    next_handle = FIRST_HANDLE;
}

void write(std::string_view dos_path, std::string_view bytes) {
    files()[full_name(dos_path)] = std::make_shared<std::string>(bytes);
}

std::optional<std::string> read(std::string_view dos_path) {
    auto found = files().find(full_name(dos_path));
    if (found == files().end()) return std::nullopt;
    return *found->second;
}

}  // namespace memory_disk

int file_open(TextSpan name, FileMode mode) {
    testpc::count_file_operation();
    const std::string full = full_name(name);
    if (full.empty() && mode != FileMode::read) {
        std::fprintf(stderr, "memory disk: a write outside C:\\ (%.*s)\n", name.size, name.data);
        std::abort();  // the rewrite writes only the root's start-up files
    }
    auto found = files().find(full);
    Handle handle;
    if (mode == FileMode::create) {
        // A new file, or the old one cut to nothing (its open handles see it so).
        if (found == files().end())
            found = files().emplace(full, std::make_shared<std::string>()).first;
        found->second->clear();
    } else if (found == files().end()) {
        return no_file;
    }
    handle.bytes = found->second;
    handle.writes = mode != FileMode::read;
    if (mode == FileMode::append) handle.position = handle.bytes->size();
    const int number = next_handle++;
    handles()[number] = handle;
    return number;
}

int32_t file_read(int handle, void* into, int32_t max_bytes) {
    testpc::count_file_operation();
    Handle* open = handle_of(handle);
    if (open == nullptr || max_bytes < 0) return -1;
    const std::string& bytes = *open->bytes;
    const size_t count = std::min(static_cast<size_t>(max_bytes),
                                  bytes.size() - std::min(open->position, bytes.size()));
    if (count > 0) std::memcpy(into, bytes.data() + open->position, count);
    open->position += count;
    return static_cast<int32_t>(count);
}

int32_t file_write(int handle, const void* data, int32_t count) {
    testpc::count_file_operation();
    Handle* open = handle_of(handle);
    if (open == nullptr || !open->writes || count < 0) return -1;
    std::string& bytes = *open->bytes;
    if (bytes.size() < open->position) bytes.resize(open->position, '\0');
    bytes.replace(open->position, std::min(bytes.size() - open->position, size_t(count)),
                  static_cast<const char*>(data), static_cast<size_t>(count));
    open->position += static_cast<size_t>(count);
    return count;
}

bool file_commit(int handle) {
    testpc::count_file_operation();
    return handle_of(handle) != nullptr;
}

int32_t file_seek(int handle, int32_t offset, SeekFrom from) {
    testpc::count_file_operation();
    Handle* open = handle_of(handle);
    if (open == nullptr) return -1;
    const int64_t base = from == SeekFrom::start ? 0
                         : from == SeekFrom::end ? static_cast<int64_t>(open->bytes->size())
                                                 : static_cast<int64_t>(open->position);
    const int64_t position = base + offset;
    if (position < 0 || position > 0x7FFFFFFF) return -1;
    open->position = static_cast<size_t>(position);
    return static_cast<int32_t>(position);
}

void disks_flush() {
    testpc::count_file_operation();
    ++testpc::machine().disk_flushes;
}

bool file_close(int handle) {
    testpc::count_file_operation();
    return handles().erase(handle) == 1;
}

bool file_delete(TextSpan name) {
    testpc::count_file_operation();
    return files().erase(full_name(name)) == 1;
}

bool file_rename(TextSpan old_name, TextSpan new_name) {
    testpc::count_file_operation();
    const std::string from = full_name(old_name);
    const std::string to = full_name(new_name);
    if (to.empty()) return false;
    auto found = files().find(from);
    if (found == files().end()) return false;
    if (from == to) return true;
    if (files().count(to) != 0) return false;
    Bytes bytes = found->second;
    files().erase(found);
    files()[to] = bytes;
    return true;
}

// Every file of the memory disk is an ordinary one: the archive bit alone, and a change of the
// attributes is taken and forgotten.
bool file_attributes(TextSpan name, uint8_t* attributes) {
    testpc::count_file_operation();
    if (files().count(full_name(name)) == 0) return false;
    *attributes = file_attribute::archive;
    return true;
}

bool file_set_attributes(TextSpan name, uint8_t) {
    testpc::count_file_operation();
    return files().count(full_name(name)) != 0;
}

// As the test machine answers when no test fills its disk: 2 GiB of one-byte clusters on its
// drives A: and C:.
bool disk_room(char drive, DiskRoom* room) {
    const char letter = static_cast<char>(drive >= 'a' && drive <= 'z' ? drive - 32 : drive);
    if (letter != 'A' && letter != 'C') return false;
    room->cluster_bytes = 1;
    room->free_clusters = 0x7FFFFFFFu;
    return true;
}
