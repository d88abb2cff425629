// The files of the package, with everything the installer needs to know of each.
#pragma once

#include <stdint.h>

#include "common/package_files.h"

struct PackageFile {
    const char* name;       // DOS name, CP437
    uint8_t check_place;    // place in the presence check, 1 first; 0 when never looked for
    uint8_t copy_place;     // place in the copy, 1 first
    uint8_t row;            // row in whose column 26 the cursor stands while it is copied
    uint8_t bar;            // cells of the progress bar after its copy
    uint8_t blanks_before;  // the name line at (23, 6): blanks, the name, blanks
    uint8_t blanks_after;
};

constexpr int CHECKED_FILE_COUNT = 11;

// In copy order: the order of PACKAGE_FILES.
extern const PackageFile PACKAGE[PACKAGE_FILE_COUNT];
