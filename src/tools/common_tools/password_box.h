// The masked password entry of the tools, drawn like the boot lock's: a 21-cell box below the
// title, one star per key. Every key but Enter and Esc is part of the password; Esc leaves.
#pragma once

#include "common/bounded_string.h"

enum class EntryEnd : uint8_t {
    typed,     // Enter after at least one key
    empty,     // Enter as the first key
    too_long,  // Enter after more than 21 keys: no star past the 21st, and the entry is wiped
    escaped,   // Esc: the run is to leave everything as it was; the entry is wiped
};

// Draws the box with `label` under it and reads one entry into `into`.
EntryEnd read_password_entry(TextSpan label, PasswordText& into);
