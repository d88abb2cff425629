// Writing a large file, then flushing it, as the host's disk does it fastest: the written bytes
// are handed to the disk in the background every few MiB, so that the flush at the end (DOS's
// commit) has less left to wait for. Used by the simulated PC and the scripted test machine for
// their DOS file handles; what reaches the disk, and when the commit returns, is unchanged.
#pragma once

#include <sys/types.h>

namespace dosfs {

class WriteBehind {
  public:
    // Notes `count` bytes just written through `fd` at its current position, and starts the
    // disk's write-out of what was written since the last start once that is a few MiB.
    void wrote(int fd, ssize_t count);
    // Forgets the descriptor (closed, or reused by another file).
    void forget() { started_to_ = pending_ = 0; }

  private:
    off_t started_to_ = 0;  // the write-out of the bytes before this offset has been started
    off_t pending_ = 0;     // bytes written since then
};

}  // namespace dosfs
