// LOCKOFF and LOCKON: the VELDRIX line of AUTOEXEC.BAT becomes "REM VELDRIX" and back, after the
// password of key 1 has been typed.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"

enum class BootSwitch : uint8_t {
    off,  // "VELDRIX" becomes "REM VELDRIX"
    on,   // "REM VELDRIX" becomes "VELDRIX"
};

// The lines of AUTOEXEC.BAT that start the boot lock, and those that are remarked out.
struct StartLines {
    int32_t running = 0;
    int32_t remarked = 0;
};

// The whole run of LOCKOFF or LOCKON; `tool_name` is for the usage line.
[[noreturn]] void run_boot_switch(BootSwitch direction, TextSpan tool_name);

// Copies the open file `from` to the open file `to` (or, with no_file, only reads it), every byte
// as it is except the lines that the switch turns. Gives false on a read or write error.
bool copy_switched(int from, int to, BootSwitch direction, StartLines& found);

// Finishes or cleans up a rewrite of AUTOEXEC.BAT on `drive` that was interrupted.
void finish_interrupted_rewrite(char drive);
// Rewrites AUTOEXEC.BAT on `drive` safely: the new form into a work file, flushed, then it takes
// the old file's name. Gives false, with AUTOEXEC.BAT as it was, when a step fails.
bool rewrite_autoexec(char drive, BootSwitch direction);
