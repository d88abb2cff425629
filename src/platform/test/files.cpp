// DOS file handles of the test machine: host file descriptors over the machine's drives, with the
// faults that tests arrange (opens that fail, a power loss, a full disk).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/pc/dosfs/read_ahead.h"
#include "platform/test/machine_state.h"

using testpc::machine;

namespace {

std::string string_of(TextSpan text) {
    return std::string(text.data, text.size);
}

bool open_is_made_to_fail(const std::string& dos_path) {
    auto& state = machine();
    std::string full;
    return state.files->full_path(dos_path, full) == dosfs::ok && state.failing_opens.count(full);
}

bool known_handle(int handle) {
    return machine().open_handles.count(handle) != 0;
}

bool host_read_only(const std::string& host_path) {
    struct stat info;
    return stat(host_path.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0;
}

}  // namespace

int file_open(TextSpan name, FileMode mode) {
    testpc::count_file_operation();
    auto& state = machine();
    const std::string dos_path = string_of(name);
    if (state.open_hook) {
        std::string full;
        if (state.files->full_path(dos_path, full) == dosfs::ok) state.open_hook(full, mode);
    }
    if (open_is_made_to_fail(dos_path)) return no_file;
    std::string host;
    int flags = 0;
    if (mode == FileMode::create) {
        if (state.files->host_path_for_writing(dos_path, host) != dosfs::ok) return no_file;
        flags = O_WRONLY | O_CREAT | O_TRUNC;
    } else {
        if (state.files->find_file(dos_path, host) != dosfs::ok) return no_file;
        if (mode != FileMode::read && host_read_only(host)) return no_file;
        flags = mode == FileMode::read     ? O_RDONLY
                : mode == FileMode::append ? O_WRONLY | O_APPEND
                                           : O_RDWR;
    }
    if (mode == FileMode::create) testpc::note_write(state, host);
    const int handle = ::open(host.c_str(), flags | O_CLOEXEC, 0644);
    if (handle < 0) return no_file;
    state.open_handles[handle] = dosfs::WriteBehind();
    state.handle_paths[handle] = host;
    return handle;
}

int32_t file_read(int handle, void* into, int32_t max_bytes) {
    testpc::count_file_operation();
    if (!known_handle(handle) || max_bytes < 0) return -1;
    const ssize_t got = ::read(handle, into, static_cast<size_t>(max_bytes));
    dosfs::read_ahead(handle, got);
    return got < 0 ? -1 : static_cast<int32_t>(got);
}

int32_t file_write(int handle, const void* bytes, int32_t count) {
    testpc::count_file_operation();
    auto& state = machine();
    if (!known_handle(handle) || count < 0) return -1;
    int32_t allowed = count;
    if (state.disk_space_left >= 0 && allowed > state.disk_space_left) {
        allowed = static_cast<int32_t>(state.disk_space_left);  // DOS writes what fits
    }
    if (allowed == 0) return 0;
    testpc::note_write(state, state.handle_paths[handle]);
    const ssize_t written = ::write(handle, bytes, static_cast<size_t>(allowed));
    if (written < 0) return -1;
    if (state.disk_space_left >= 0) state.disk_space_left -= written;
    state.open_handles[handle].wrote(handle, written);
    return static_cast<int32_t>(written);
}

bool file_commit(int handle) {
    testpc::count_file_operation();
    if (!known_handle(handle) || ::fsync(handle) != 0) return false;
    testpc::note_commit(machine(), machine().handle_paths[handle]);
    return true;
}

int32_t file_seek(int handle, int32_t offset, SeekFrom from) {
    testpc::count_file_operation();
    if (!known_handle(handle)) return -1;
    const int whence = from == SeekFrom::start ? SEEK_SET
                       : from == SeekFrom::end ? SEEK_END
                                               : SEEK_CUR;
    const off_t position = ::lseek(handle, offset, whence);
    if (position < 0 || position > 0x7FFFFFFF) return -1;
    machine().open_handles[handle].forget();
    return static_cast<int32_t>(position);
}

void disks_flush() {
    testpc::count_file_operation();
    auto& state = machine();
    ++state.disk_flushes;
    state.changed_since_flush = false;
    state.uncommitted.clear();
}

bool file_close(int handle) {
    testpc::count_file_operation();
    auto& state = machine();
    if (!known_handle(handle)) return false;
    state.open_handles.erase(handle);
    state.handle_paths.erase(handle);
    return ::close(handle) == 0;
}

bool file_delete(TextSpan name) {
    testpc::count_file_operation();
    auto& state = machine();
    std::string host;
    if (state.files->find_file(string_of(name), host) != dosfs::ok) return false;
    if (state.files->delete_file(string_of(name)) != dosfs::ok) return false;
    testpc::note_delete(state, host);
    return true;
}

bool file_rename(TextSpan old_name, TextSpan new_name) {
    testpc::count_file_operation();
    auto& state = machine();
    const std::string from_path = string_of(old_name);
    std::string to_path = string_of(new_name);
    std::string from;
    if (state.files->find_file(from_path, from) != dosfs::ok) return false;
    if (state.files->rename_file(from_path, to_path) != dosfs::ok) return false;
    // A bare new name stays in the old one's directory.
    if (to_path.find_first_of("\\/:") == std::string::npos) {
        to_path = from_path.substr(0, from_path.find_last_of("\\/:") + 1) + to_path;
    }
    std::string to;
    if (state.files->find_file(to_path, to) == dosfs::ok) testpc::note_rename(state, from, to);
    return true;
}

// Clusters of one byte: the room is exactly what a test's full disk leaves (2 GiB otherwise).
bool disk_room(char drive, DiskRoom* room) {
    auto& state = machine();
    if (!state.files->drive_exists(dosfs::upper_case(static_cast<uint8_t>(drive)) - 'A')) {
        return false;
    }
    room->cluster_bytes = 1;
    room->free_clusters =
        state.disk_space_left < 0 ? 0x7FFFFFFFu : static_cast<uint32_t>(state.disk_space_left);
    return true;
}

bool file_attributes(TextSpan name, uint8_t* attributes) {
    testpc::count_file_operation();
    return machine().files->attributes(string_of(name), *attributes) == dosfs::ok;
}

bool file_set_attributes(TextSpan name, uint8_t attributes) {
    testpc::count_file_operation();
    return machine().files->set_attributes(string_of(name), attributes) == dosfs::ok;
}
