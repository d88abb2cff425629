// The DOS functions of the platform: environment, file lookup, program start and files.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "common/platform.h"
#include "platform/host/dos_services.h"
#include "platform/host/machine.h"

namespace {

std::string as_string(TextSpan text) {
    return std::string(text.data, static_cast<size_t>(text.size));
}

Text255 as_text(const std::string& text) {
    return Text255(TextSpan(text.data(), static_cast<int>(text.size() < 255 ? text.size() : 255)));
}

// DOS file handles 5 and up (0 to 4 are the standard devices), each a host descriptor.
constexpr int first_handle = 5;
constexpr int handle_count = 15;
int host_fds[handle_count] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

int* host_fd_of(int handle) {
    int index = handle - first_handle;
    if (index < 0 || index >= handle_count || host_fds[index] < 0) return nullptr;
    return &host_fds[index];
}

}  // namespace

Text255 env_lookup(TextSpan name) {
    return as_text(pc::env_get(as_string(name)));
}

Text255 locate_file(TextSpan name, TextSpan dirs) {
    dosfs::FileSystem& files = pc::file_system();
    std::string host;
    std::string wanted = as_string(name);
    if (!wanted.empty() && files.find_file(wanted, host) == dosfs::ok) return as_text(wanted);
    std::string list = as_string(dirs);
    size_t start = 0;
    while (!wanted.empty() && start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string dir = list.substr(start, end - start);
        start = end + 1;
        if (dir.empty()) continue;
        std::string path = dir;
        if (path.back() != ':' && path.back() != '\\') path += '\\';
        path += wanted;
        if (files.find_file(path, host) == dosfs::ok) return as_text(path);
    }
    return Text255();
}

uint16_t run_command(TextSpan program, TextSpan tail) {
    std::string path = as_string(program).substr(0, 79);
    std::string arguments = as_string(tail).substr(0, 126);
    pc::check_break();
    int exit_code = 0;
    return pc::exec_program(path, arguments, exit_code);
}

Text255 command_tail() {
    return as_text(pc::machine().command_tail);
}

// The simulated PC starts from C: and answers as DOS 6.22.
uint8_t dos_boot_drive() {
    return 3;
}

uint16_t dos_version() {
    return 622;
}

Text255 current_directory() {
    return as_text((pc::file_system()).current_path());
}

bool set_current_directory(TextSpan path) {
    return (pc::file_system()).change_drive_and_directory(as_string(path)) == dosfs::ok;
}

int file_open(TextSpan name, FileMode mode) {
    int index = 0;
    while (index < handle_count && host_fds[index] >= 0) ++index;
    if (index == handle_count) return no_file;
    dosfs::FileSystem& files = pc::file_system();
    std::string host;
    std::string path = as_string(name);
    uint16_t error = mode == FileMode::create ? files.host_path_for_writing(path, host)
                                              : files.find_file(path, host);
    if (error != dosfs::ok) return no_file;
    int flags = O_CLOEXEC;
    switch (mode) {
        case FileMode::read:
            flags |= O_RDONLY;
            break;
        case FileMode::create:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case FileMode::append:
            flags |= O_WRONLY;
            break;
        case FileMode::read_write:
            flags |= O_RDWR;
            break;
    }
    int fd = open(host.c_str(), flags, 0644);
    if (fd < 0) return no_file;
    if (mode == FileMode::append && lseek(fd, 0, SEEK_END) < 0) {
        close(fd);
        return no_file;
    }
    host_fds[index] = fd;
    return first_handle + index;
}

int32_t file_read(int handle, void* into, int32_t max_bytes) {
    int* fd = host_fd_of(handle);
    if (fd == nullptr || max_bytes < 0) return -1;
    int32_t total = 0;
    while (total < max_bytes) {
        ssize_t count =
            read(*fd, static_cast<char*>(into) + total, static_cast<size_t>(max_bytes - total));
        if (count < 0) return total > 0 ? total : -1;
        if (count == 0) break;
        total += static_cast<int32_t>(count);
    }
    return total;
}

int32_t file_write(int handle, const void* bytes, int32_t count) {
    int* fd = host_fd_of(handle);
    if (fd == nullptr || count < 0) return -1;
    int32_t total = 0;
    while (total < count) {
        ssize_t written =
            write(*fd, static_cast<const char*>(bytes) + total, static_cast<size_t>(count - total));
        if (written <= 0) return total > 0 ? total : -1;
        total += static_cast<int32_t>(written);
    }
    return total;
}

bool file_commit(int handle) {
    int* fd = host_fd_of(handle);
    return fd != nullptr && fsync(*fd) == 0;
}

bool file_close(int handle) {
    int* fd = host_fd_of(handle);
    if (fd == nullptr) return false;
    bool closed = close(*fd) == 0;
    *fd = -1;
    return closed;
}

bool file_delete(TextSpan name) {
    return pc::file_system().delete_file(as_string(name)) == dosfs::ok;
}

bool file_rename(TextSpan old_name, TextSpan new_name) {
    return pc::file_system().rename_file(as_string(old_name), as_string(new_name)) == dosfs::ok;
}
