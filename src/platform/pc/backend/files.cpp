// The files of the platform: DOS file handles over host descriptors, on the PC's DOS drives.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/pc/backend/dos_services.h"
#include "platform/pc/dosfs/dosfs.h"
#include "platform/pc/dosfs/read_ahead.h"
#include "platform/pc/dosfs/write_behind.h"
#include "platform/pc/machine/machine.h"
#include "platform/platform.h"

namespace {

std::string as_string(TextSpan text) {
    return std::string(text.data, static_cast<size_t>(text.size));
}

// DOS file handles 5 and up (0 to 4 are the standard devices), each a host descriptor.
constexpr int FIRST_HANDLE = 5;
constexpr int HANDLE_COUNT = 15;
int host_fds[HANDLE_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
dosfs::WriteBehind write_outs[HANDLE_COUNT];

int* host_fd_of(int handle) {
    int index = handle - FIRST_HANDLE;
    if (index < 0 || index >= HANDLE_COUNT || host_fds[index] < 0) return nullptr;
    return &host_fds[index];
}

}  // namespace

int file_open(TextSpan name, FileMode mode) {
    int index = 0;
    while (index < HANDLE_COUNT && host_fds[index] >= 0) ++index;
    if (index == HANDLE_COUNT) return no_file;
    dosfs::FileSystem& files = pc::file_system();
    std::string host;
    std::string path = as_string(name);
    uint16_t error = mode == FileMode::create ? files.host_path_for_writing(path, host)
                                              : files.find_file(path, host);
    if (error != dosfs::ok) return no_file;
    // DOS opens a read-only file for reading only, whoever runs the host (root may write it).
    struct stat info;
    if (mode != FileMode::read && mode != FileMode::create && stat(host.c_str(), &info) == 0 &&
        (info.st_mode & S_IWUSR) == 0)
        return no_file;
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
    write_outs[index].forget();
    return FIRST_HANDLE + index;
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
    dosfs::read_ahead(*fd, total);
    return total;
}

int32_t file_write(int handle, const void* bytes, int32_t count) {
    int* fd = host_fd_of(handle);
    if (fd == nullptr || count < 0) return -1;
    int32_t total = 0;
    while (total < count) {
        ssize_t written =
            write(*fd, static_cast<const char*>(bytes) + total, static_cast<size_t>(count - total));
        if (written <= 0) break;
        total += static_cast<int32_t>(written);
    }
    write_outs[handle - FIRST_HANDLE].wrote(*fd, total);
    return total > 0 || count == 0 ? total : -1;
}

bool file_commit(int handle) {
    int* fd = host_fd_of(handle);
    return fd != nullptr && fsync(*fd) == 0;
}

int32_t file_seek(int handle, int32_t offset, SeekFrom from) {
    int* fd = host_fd_of(handle);
    if (fd == nullptr) return -1;
    const int whence = from == SeekFrom::start ? SEEK_SET
                       : from == SeekFrom::end ? SEEK_END
                                               : SEEK_CUR;
    const off_t position = lseek(*fd, offset, whence);
    if (position < 0 || position > 0x7FFFFFFF) return -1;
    write_outs[handle - FIRST_HANDLE].forget();
    return static_cast<int32_t>(position);
}

// The PC's disk cache is the host's: every handle's bytes are written out, then everything of the
// file system that holds the machine folder, also what COPY wrote (it commits nothing).
void disks_flush() {
    for (int index = 0; index < HANDLE_COUNT; ++index) {
        if (host_fds[index] >= 0) fsync(host_fds[index]);
    }
    const int folder =
        open(pc::file_system().machine_dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    (void)syncfs(folder);
    close(folder);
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

bool disk_room(char drive, DiskRoom* room) {
    const int number = dosfs::upper_case(static_cast<uint8_t>(drive)) - 'A';
    return pc::file_system().drive_room(number, &room->free_clusters, &room->cluster_bytes);
}

bool file_attributes(TextSpan name, uint8_t* attributes) {
    return pc::file_system().attributes(as_string(name), *attributes) == dosfs::ok;
}

bool file_set_attributes(TextSpan name, uint8_t attributes) {
    return pc::file_system().set_attributes(as_string(name), attributes) == dosfs::ok;
}
