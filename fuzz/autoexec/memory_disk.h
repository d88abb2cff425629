// The test machine's file functions over files held in memory, for the start-up file fuzzer.
//
// The test machine keeps its drives in a host folder: every DOS file operation there is a path
// resolution with directory listings and several system calls, and a commit or rename an fsync.
// The installer's rewrite makes a few hundred of them per run and the fuzzer runs it four times
// per input, which held it to a few executions a second. This file defines the platform's file
// functions (file_open to disk_room, everything of the test machine's files.cpp) over a table of
// the files of C:'s root directory instead; the linker then takes these and leaves the test
// machine's own out (a duplicate symbol names a platform file function added there but not here).
// Everything else (the run, its end, the power loss after a count of file operations) is still
// the test machine's: each operation here is counted as it counts its own.
//
// As DOS, and the test machine's disk, behave: names without regard to letter case, relative to
// C:\ (the harness's current directory); an open of a missing file, a rename onto an existing
// name or of a missing file, and a delete of a missing file fail; each write reaches the disk at
// once, so that a power loss leaves what was written. Another directory or drive holds nothing:
// a lookup there finds no file, and a write there is a fault of the harness (it aborts), since the
// rewrite writes only the root's start-up files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace memory_disk {

// Removes every file and handle (the handles a run left open when its power failed too).
void clear();
void close_all();
void write(std::string_view dos_path, std::string_view bytes);
std::optional<std::string> read(std::string_view dos_path);  // none when missing

}  // namespace memory_disk
