// The boot lock's standby name, VELDRIX.COM, while an installation replaces VELDRIX.EXE.
//
// DOS cannot rename over a file, so VELDRIX.EXE is missing for a moment whenever it is replaced,
// and the kernel runs the configuration file's INSTALL= line before anything could finish an
// interrupted step. So the INSTALL= line is never left naming VELDRIX.EXE while it is replaced:
// the checked new lock first takes the standby name (which the start batch's VELDRIX line finds
// before VELDRIX.EXE), the INSTALL= line is made to name it, then VELDRIX.EXE is replaced, and the
// standby goes only once no line of the configuration file names it any more.
#pragma once

#include "common/bounded_string.h"

// Whether a line of the lock's in the configuration file `config` (one that runs, or one that
// LOCKOFF turned off) starts the lock under its standby name; also true when the file is there
// but cannot be read.
bool config_names_standby(TextSpan config);

// The lock's INSTALL= line `line` naming the standby instead of VELDRIX.EXE.
Text255 standby_install_line(TextSpan line);

// Puts the lock's names in `directory` (empty: the current one; else ending in "\" or ":") in
// their resting order where the configuration file `config` allows it: while a line there names
// the standby, nothing changes; otherwise a standby without VELDRIX.EXE takes its name and one
// beside VELDRIX.EXE (whole, since it only ever arrives by a rename of a checked copy) goes.
void settle_lock_standby(TextSpan directory, TextSpan config);
