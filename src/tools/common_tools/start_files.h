// The start-up files in the root directory of the boot drive (AUTOEXEC.BAT, CONFIG.SYS): the lines
// that start the boot lock, and the one crash-safe rewrite that the installer and the boot
// switches share.
//
// A rewrite never changes a start-up file in place. The new form is written to a work file
// (AUTOEXEC.LKN), flushed and closed; then the old file is renamed to AUTOEXEC.LKO, the work file
// takes the name AUTOEXEC.BAT, and AUTOEXEC.LKO is deleted. DOS cannot rename over a file, so the
// only moment without the file is between the two renames; the next run of any tool that rewrites
// it finishes what was begun (finish_interrupted_rewrite).
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "common/file_helpers.h"

enum class StartFile : uint8_t { autoexec, config };

struct StartFileNames {
    Text255 file;         // AUTOEXEC.BAT, CONFIG.SYS
    Text255 fresh;        // the new form while it is written: AUTOEXEC.LKN, CONFIG.LKN
    Text255 old;          // the old form between the renames: AUTOEXEC.LKO, CONFIG.LKO
    Text255 saved;        // the user's own file from before the installation: AUTOEXEC.VDX
    Text255 saved_fresh;  // the new AUTOEXEC.VDX while it is written: AUTOEXEC.LKV
};
// The names in `root`: "" for the current directory, or a root such as "C:\".
StartFileNames start_file_names(StartFile file, TextSpan root);
// The root directory of a drive letter, "C:\".
Text255 drive_root(char drive);

// Puts the work file `names.fresh`, written, flushed and closed, in the place of `names.file`.
// False, with the file as it was and no work file left, when a rename fails.
bool put_fresh_in_place(const StartFileNames& names);
// After a power loss in a rewrite: finishes it when the new form is whole (the old one is only
// renamed once the new one is flushed), else keeps the old form; removes the work files.
void finish_interrupted_rewrite(const StartFileNames& names);

// ---- The lines that start the boot lock

// "VELDRIX" in AUTOEXEC.BAT; "INSTALL=...\VELDRIX.EXE /BOOT ..." in CONFIG.SYS. `remarked` is such
// a line after "REM ", as LOCKOFF leaves it.
enum class LineKind : uint8_t { other, running, remarked };
LineKind start_line_kind(StartFile file, const uint8_t* line, int size);
// The part of a line that holds no line end, as DOS reads it: CR, LF and Ctrl-Z end it.
bool is_line_end(uint8_t byte);

enum class BootSwitch : uint8_t {
    off,  // "VELDRIX" becomes "REM VELDRIX"
    on,   // "REM VELDRIX" becomes "VELDRIX"
};

struct StartLines {
    int32_t running = 0;
    int32_t remarked = 0;
};

// Copies the open file `from` to the open file `to` (or, with no_file, only reads it), every byte
// as it is except the lines that start the lock, which the switch turns. False on a read or
// write error.
bool copy_switched(StartFile file, int from, int to, BootSwitch direction, StartLines& found);
