// LOCKOFF and LOCKON: the VELDRIX line of the start batch becomes "REM VELDRIX" and the INSTALL=
// line of the configuration file that starts the lock becomes "REM INSTALL=...", and back, after
// the password of key 1 has been typed. The files are those DOS reads (start_files.h).
#pragma once

#include "common/bounded_string.h"
#include "start_files/boot_switch_lines.h"

// Asks for the password of key 1 and checks it; any other outcome ends the run with nothing
// changed.
void require_key_1_password();

// The whole run of LOCKOFF or LOCKON; `tool_name` is for the usage line.
[[noreturn]] void run_boot_switch(BootSwitch direction, TextSpan tool_name);
