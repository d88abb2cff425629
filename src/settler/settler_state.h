// The installer's program-wide state: what outlives a page of the run, in one place.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "settler/package_table.h"

struct SettlerState {
    Text255 target_drive;          // as typed, default "C"
    Text255 target_root;           // target_drive and ":\"
    Text255 target_dir;            // as typed, default "VDX", below the root
    Text255 boot_drive;            // as typed, default "C"
    bool drop_first_line = false;  // the old first line was an echo-off line
    bool config_written = false;   // CONFIG.SYS starts the lock too
    bool switches_added = false;   // CONFIG.SYS got SWITCHES=/N
    Text255 install_line;          // the INSTALL= line of CONFIG.SYS
    Text255 install_shown;         // the same as the summary shows it: without the key
    // Where the package check found each file, in copy order: the bare name, or "\" and the name
    // when it lies only in the root directory of the current drive.
    LookupResult found_path[PACKAGE_FILE_COUNT];
    // Whether the installation directory held each package file before this run's copy.
    bool existed_before[PACKAGE_FILE_COUNT] = {};
};

extern SettlerState g_settler;

// Back to the state of a fresh start: strings empty, numbers and flags 0, no file open.
void reset_settler_state();
