// The start-up files of the boot drive, as DOS reads them, and the lock's lines in them. SETTLER,
// LOCKON, LOCKOFF and the boot lock all go through this module.
//
// Which files: the configuration file is FDCONFIG.SYS when the boot drive's root holds one (the
// FreeDOS kernel then reads it instead of CONFIG.SYS), else CONFIG.SYS. The start batch is the one
// that file's last SHELL= line names with /P= (any drive and directory), else AUTOEXEC.BAT; a
// SHELL= line without /P, or with /D, runs none.
//
// What goes into them: the lines of LOCK_LINES (lock_lines.h), built once from the answers: the
// batch changes to the installation directory, starts VELDRIX and changes back; the configuration
// file starts VELDRIX.EXE /BOOT from an INSTALL= line (DOS 4.00 and later) and switches F5 and F8
// off with /N in every SWITCHES line (SETTLER's own SWITCHES=/N when none is read before every
// choice of a menu). A FreeDOS menu, at which F5 would skip every line, is taken out for its
// default choice (boot_menu.h); SETTLER asks before it does that.
//
// How: never in place. The new form is written under a work name (FDAUTO.LKN), flushed and closed;
// then the old file is renamed to FDAUTO.LKO, the work file takes the file's name, and FDAUTO.LKO
// is deleted. DOS cannot rename over a file, so the only moment without the file is between the
// two renames; the next run of any of the programs finishes what was begun
// (finish_interrupted_rewrite). For that moment of FDCONFIG.SYS, when the FreeDOS kernel would
// read CONFIG.SYS instead, a stand-in CONFIG.SYS holds the new form (the user's own CONFIG.SYS
// waits as CONFIG.LKU). The user's own file is kept as FDAUTO.VDX (CONFIG.VDX, ...).
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "start_files/boot_menu.h"

enum class StartRole : uint8_t { batch, config };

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
// The root directory of a drive letter, "C:\".
Text255 drive_root(char drive);

enum class BatchStart : uint8_t {
    runs,        // the shell runs the start batch
    none,        // the SHELL= line runs none: no /P, or /D
    unwritable,  // the SHELL= line names a batch on a drive that is not there
};

// The start-up files of one boot drive.
struct StartLayout {
    StartFileNames config;
    ConfigReader config_reader = ConfigReader::any_dos;  // FDCONFIG.SYS: the FreeDOS kernel alone
    StartFileNames batch;
    BatchStart batch_start = BatchStart::runs;
    bool named_batch = false;  // the batch comes from a SHELL= line's /P=
};

// Finds the files DOS reads at start on the drive whose root is `root` ("C:\"), after finishing
// any rewrite of the configuration file that a power loss interrupted (its name decides the rest).
void find_start_layout(TextSpan root, StartLayout& layout);

// Puts the work file `names.fresh`, written, flushed and closed, in the place of `names.file`.
// False, with the file as it was and no work file left, when a rename fails.
bool put_fresh_in_place(const StartFileNames& names);
// After a power loss in a rewrite: finishes it when the new form is whole (the old one is only
// renamed once the new one is flushed), else keeps the old form; removes the work files.
void finish_interrupted_rewrite(const StartFileNames& names);
// Both start-up files of the drive: the configuration file first (which of them is read depends
// on it), then the batch its last SHELL= line names, whatever menu choice that line belongs to
// (the boot lock's way: find_start_layout gives the batch of a FreeDOS menu's default choice).
// Gives the layout found.
void finish_interrupted_rewrites(TextSpan root, StartLayout& layout);
