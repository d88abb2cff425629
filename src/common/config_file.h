// VELDRIX.CFG, the number of keys, and its work file: KEYSET writes the new content to
// VELDRIX.$$$, flushes it, deletes VELDRIX.CFG and renames the work file.
#pragma once

#include "common/package_files.h"

constexpr const char* CONFIG_WORK_FILE_NAME = "VELDRIX.$$$";

// In the current directory: a replacement cut short between deleting VELDRIX.CFG and renaming the
// work file leaves only the work file, which was complete by then: it takes its place. Otherwise
// a work file is a leftover and goes.
void finish_interrupted_configuration();
