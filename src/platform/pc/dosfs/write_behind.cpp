#include "platform/pc/dosfs/write_behind.h"

#include <fcntl.h>
#include <unistd.h>

namespace dosfs {

namespace {

// Large enough that a small file never sees it, small enough that the disk always has work.
constexpr off_t START_EVERY_BYTES = off_t{8} << 20;

}  // namespace

void WriteBehind::wrote(int fd, ssize_t count) {
    if (count <= 0) return;
    pending_ += count;
    if (pending_ < START_EVERY_BYTES) return;
    const off_t position = lseek(fd, 0, SEEK_CUR);
    if (position < 0) return;
    const off_t from = started_to_ < position ? started_to_ : 0;  // a seek back starts afresh
    // Only a hint: where it fails, the flush writes the bytes as it would without it.
    (void)sync_file_range(fd, from, position - from, SYNC_FILE_RANGE_WRITE);
    started_to_ = position;
    pending_ = 0;
}

}  // namespace dosfs
