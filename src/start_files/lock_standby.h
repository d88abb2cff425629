// The boot lock's standby name, VELDRIX.COM, while an installation replaces VELDRIX.EXE.
//
// DOS cannot rename over a file, so VELDRIX.EXE is missing for a moment whenever it is replaced,
// and the kernel runs the configuration file's INSTALL= line before anything could finish an
// interrupted step. So no line of the configuration file names VELDRIX.EXE while it is replaced:
// the checked new lock first takes the standby name (which the start batch's VELDRIX line finds
// before VELDRIX.EXE), the lock's INSTALL= lines are made to name it, VELDRIX.EXE is replaced,
// the lines name VELDRIX.EXE again, and only then does the standby go. The lines change in place:
// the two names are of one length and differ only in their extension, three bytes in one sector
// of the file, which the disk writes at once; so the file is never missing (DOS before the
// FreeDOS kernel has no other configuration file to fall back on) and its line names one of the
// two whole locks at every moment.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"

// Whether the configuration file `config` starts the lock as `program` (VELDRIX.EXE or the
// standby): "<program> /BOOT" after "=", "\" or ":", in a line that runs or one that LOCKOFF
// turned off; also true when the file is there but cannot be read.
bool config_names(TextSpan config, TextSpan program);
bool config_names_standby(TextSpan config);

enum class ProgramSwitch : uint8_t {
    none,      // nothing named `from`
    switched,  // every one of them names `to` now, and the file is committed
    failed,    // the file could not be read or written, or a name lay across two sectors: as it was
};
// Gives every place where `config` starts the lock as `from` (VELDRIX.EXE or the standby) the
// other name `to`, in place.
ProgramSwitch switch_lock_program(TextSpan config, TextSpan from, TextSpan to);

// The lock's INSTALL= line `line` naming the standby instead of VELDRIX.EXE.
Text255 standby_install_line(TextSpan line);

// Puts the lock's names in `directory` (empty: the current one; else ending in "\" or ":") in
// their resting order as far as the configuration file `config` allows: a line there that names
// the standby names VELDRIX.EXE again once VELDRIX.EXE stands (whole: it only ever arrives by a
// rename of a checked copy); then, with no line naming it, a standby beside VELDRIX.EXE goes and
// one without it takes its name.
void settle_lock_standby(TextSpan directory, TextSpan config);
