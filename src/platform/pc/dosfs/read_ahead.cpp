#include "platform/pc/dosfs/read_ahead.h"

#include <fcntl.h>
#include <unistd.h>

namespace dosfs {

namespace {

// The cipher's pieces (1 MiB) and other large reads; a text file's small reads ask for nothing.
constexpr ssize_t LARGE_READ_BYTES = ssize_t{256} << 10;
constexpr off_t PIECES_AHEAD = 2;

}  // namespace

void read_ahead(int fd, ssize_t count) {
    if (count < LARGE_READ_BYTES) return;
    const off_t position = lseek(fd, 0, SEEK_CUR);
    if (position < 0) return;
    // Only a hint: where it fails, the next read waits for the disk as it would without it.
    (void)posix_fadvise(fd, position, PIECES_AHEAD * count, POSIX_FADV_WILLNEED);
}

}  // namespace dosfs
