// LOCKOFF and LOCKON: the VELDRIX line of AUTOEXEC.BAT becomes "REM VELDRIX" and the INSTALL= line
// of CONFIG.SYS that starts the lock becomes "REM INSTALL=...", and back, after the password of
// key 1 has been typed.
#pragma once

#include "common/bounded_string.h"
#include "tools/common_tools/start_files.h"

// The whole run of LOCKOFF or LOCKON; `tool_name` is for the usage line.
[[noreturn]] void run_boot_switch(BootSwitch direction, TextSpan tool_name);

// Rewrites the start-up file safely with the lines that start the lock switched. False, with the
// file as it was, when a step fails.
bool switch_start_file(const StartFileNames& names, StartFile file, BootSwitch direction);
