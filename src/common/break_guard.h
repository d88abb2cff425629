// Keeps the keyboard break (Ctrl-Break) from ending the program while it runs: interrupt 1Bh gets
// a handler that only clears the BIOS break flag, so a break reaches the program as one key 3.
#pragma once

#include "common/platform.h"

void arm_break_guard();     // does nothing when already armed
void disarm_break_guard();  // does nothing when not armed

// For tests: whether the guard is armed, and the vector it will put back.
bool break_guard_armed();
FarAddress break_guard_saved_vector();
// For a backend that starts several programs in one process: a new program starts unarmed.
void break_guard_reset();
