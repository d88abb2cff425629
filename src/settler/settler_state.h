// The installer's program-wide state: what outlives a page of the run, in one place.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "settler/package_table.h"
#include "start_files/lock_lines.h"
#include "start_files/start_files.h"
#include "start_files/start_rewrite.h"

struct SettlerState {
    Text255 target_drive;          // as typed, default "C"
    Text255 target_root;           // target_drive and ":\"
    Text255 target_dir;            // as typed, default "VDX", below the root
    Text255 boot_drive;            // as typed, default "C"
    LockLines lines;               // the lock's lines, built from the answers
    StartLayout layout;            // the start-up files of the boot drive
    bool config_saved = false;     // the user's configuration file is kept under its saved name
    bool batch_saved = false;      // the same for the start batch
    bool close_boot_keys = false;  // MSDOS.SYS gets BootKeys=0 (the user said yes)
    StartFileRewrite rewrite;      // the buffers of the rewrite
    // Where the package check found each file, in copy order: the bare name, or "\" and the name
    // when it lies only in the root directory of the current drive.
    LookupResult found_path[PACKAGE_FILE_COUNT];
    // Whether the installation directory held each package file before this run's copy.
    bool existed_before[PACKAGE_FILE_COUNT] = {};
};

extern SettlerState g_settler;

// Back to the state of a fresh start: strings empty, numbers and flags 0, no file open.
void reset_settler_state();
