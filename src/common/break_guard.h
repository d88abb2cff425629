// Keeps the keyboard break (Ctrl-Break) from ending the program while it runs: interrupt 1Bh gets
// a handler that only clears the BIOS break flag, so a break reaches the program as one key 3.
#pragma once

#include "platform/platform.h"

void arm_break_guard();     // does nothing when already armed
void disarm_break_guard();  // does nothing when not armed

// For the boot lock: a Ctrl-C (or Ctrl-Break) that DOS notices during one of its own calls is
// ignored from now on: interrupt 23h gets the guard's handler, which returns at once, so the call
// goes on instead of ending the program. Without it, the run-time's handler of interrupt 23h ends
// the program at its next key read or text write. end_program puts interrupt 23h back.
void ignore_dos_ctrl_c();

// For tests: whether the guard is armed, and the vector it will put back.
bool break_guard_armed();
FarAddress break_guard_saved_vector();
// For a backend that starts several programs in one process: a new program starts unarmed.
void break_guard_reset();
