// The crash-safe replacement of a start-up file, and the names beside it that it works with.
//
// Never in place: the new form is written under a work name (FDAUTO.LKN), flushed and closed;
// then the old file is renamed to FDAUTO.LKO, the work file takes the file's name, and FDAUTO.LKO
// is deleted. DOS cannot rename over a file, so the only moment without the file is between the
// two renames. A cut at any step leaves one of the states of the recovery's table
// (safe_replace.cpp), which the next run of any of the programs finishes
// (finish_interrupted_rewrite) before it reads the file.
//
// A configuration file that a kernel reads instead of CONFIG.SYS (FDCONFIG.SYS, DCONFIG.SYS) is
// covered for that moment: the kernel would read CONFIG.SYS, so a stand-in CONFIG.SYS holds the new
// form meanwhile, the user's own CONFIG.SYS kept aside as CONFIG.LKU (or, without one, an empty
// CONFIG.LKS marking the stand-in).
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"

// A DOS path: a drive, at most 64 characters of directories and an 8.3 name.
using PathText = BoundedString<79>;

struct StartFileNames {
    PathText file;         // C:\AUTOEXEC.BAT, C:\FDAUTO.BAT, C:\CONFIG.SYS, C:\FDCONFIG.SYS
    PathText fresh;        // the new form while it is written: .LKN
    PathText old;          // the old form between the renames: .LKO
    PathText saved;        // the user's own file from before the installation: .VDX
    PathText saved_fresh;  // the new saved file while it is written: .LKV
};
// The names that belong to the file at `path`: the same directory and base name.
StartFileNames start_file_names(TextSpan path);

// Puts the work file `names.fresh`, written, flushed and closed, in the place of `names.file`.
// False, with the file as it was and no work file left, when a rename fails.
bool put_fresh_in_place(const StartFileNames& names);
// After a power loss in a replacement: finishes it when the new form is whole (the old one is only
// renamed once the new one is flushed), else keeps the old form; removes the work files (a saved
// copy being written too) and a stand-in CONFIG.SYS.
void finish_interrupted_rewrite(const StartFileNames& names);
