// Reading a large file from its start to its end as the host's disk does it fastest: after each
// large read the disk is asked at once for the bytes that the next reads will want, so that they
// come in while the program works on what it has and writes it out. Without it the next read
// waits for the disk each time, and a program that reads one file while it writes another (the
// cipher deciphering) waits for both in turn. Used by the simulated PC and the scripted test
// machine for their DOS file handles; what a read gives is unchanged.
#pragma once

#include <sys/types.h>

namespace dosfs {

// Notes `count` bytes just read through `fd`; a read of a large piece has the disk fetch the two
// pieces after it.
void read_ahead(int fd, ssize_t count);

}  // namespace dosfs
