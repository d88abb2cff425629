// The Ctrl-Break guard: interrupt 1Bh held by a handler that only clears the BIOS break flag.
#include "common/break_guard.h"

namespace {

// Program-wide: whether the guard holds interrupt 1Bh, and what held it before.
bool guard_armed = false;
FarAddress saved_break_vector;
}  // namespace

void arm_break_guard() {
    if (guard_armed) return;
    guard_armed = true;
    saved_break_vector = vector_get(vector_number::keyboard_break);
    vector_set(vector_number::keyboard_break, break_handler_address());
}

void disarm_break_guard() {
    if (!guard_armed) return;
    guard_armed = false;
    vector_set(vector_number::keyboard_break, saved_break_vector);
}

void ignore_dos_ctrl_c() {
    vector_set(vector_number::ctrl_c, break_handler_address());
}

bool break_guard_armed() {
    return guard_armed;
}
FarAddress break_guard_saved_vector() {
    return saved_break_vector;
}

void break_guard_reset() {
    guard_armed = false;
    saved_break_vector = FarAddress();
}
