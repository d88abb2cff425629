// The start-up files of the boot drive, as DOS reads them, and the lock's lines in them. SETTLER,
// LOCKON, LOCKOFF and the boot lock all go through this module.
//
// Which files: the configuration file is the first of CONFIG_FILES that the boot drive's root
// holds: FDCONFIG.SYS (the FreeDOS kernel then reads it instead of CONFIG.SYS), DCONFIG.SYS
// (DR-DOS's), else CONFIG.SYS. The start batch is the one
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
// (safe_replace.h). For that moment of FDCONFIG.SYS (or DCONFIG.SYS), when the kernel would read
// CONFIG.SYS instead, a stand-in CONFIG.SYS holds the new form (the user's own CONFIG.SYS waits
// as CONFIG.LKU). The user's own file is kept as FDAUTO.VDX (CONFIG.VDX, ...).
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "start_files/boot_menu.h"
#include "start_files/safe_replace.h"

enum class StartRole : uint8_t { batch, config };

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

// The configuration files of a boot drive's root, in the order the kernels look for them: each
// kernel reads its own file when it is there, else CONFIG.SYS, which every DOS reads. The first row
// present is the one taken (a drive holds the files of one DOS). One more DOS's file is one more
// row above CONFIG.SYS.
struct ConfigFileRow {
    const char* name;
    ConfigReader reader;
};
constexpr ConfigFileRow CONFIG_FILES[] = {
    {"FDCONFIG.SYS", ConfigReader::freedos},  // the FreeDOS kernel
    {"DCONFIG.SYS", ConfigReader::dr_dos},    // DR-DOS (from 3.31 on)
    {"CONFIG.SYS", ConfigReader::any_dos},    // every DOS, the last one looked for
};
constexpr int CONFIG_FILE_COUNT = sizeof CONFIG_FILES / sizeof CONFIG_FILES[0];
// The one every kernel reads when its own file is missing: the last row.
constexpr int FALLBACK_CONFIG = CONFIG_FILE_COUNT - 1;
// The other start-up file that a DOS reads, MS-DOS 7's MSDOS.SYS, has a reader of its own
// (msdos_sys.h).

// Finds the files DOS reads at start on the drive whose root is `root` ("C:\"), after finishing
// any rewrite of the configuration file that a power loss interrupted (its name decides the rest).
void find_start_layout(TextSpan root, StartLayout& layout);

// Both start-up files of the drive: the configuration file first (which of them is read depends
// on it), then the batch its last SHELL= line names, whatever menu choice that line belongs to
// (the boot lock's way: find_start_layout gives the batch of a FreeDOS menu's default choice).
// Gives the layout found.
void finish_interrupted_rewrites(TextSpan root, StartLayout& layout);
