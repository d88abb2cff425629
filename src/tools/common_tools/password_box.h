// The masked password entry of the tools, drawn and read like the boot lock's: a 21-cell box
// below the title, one star per key, every key but Enter part of the password.
#pragma once

#include "common/bounded_string.h"

enum class EntryEnd : uint8_t {
    typed,     // Enter after at least one key
    empty,     // Enter as the first key
    too_long,  // a 22nd key that is not Enter: no 22nd star, and the entry is wiped
};

// Draws the box with `label` under it and reads one entry into `into`.
EntryEnd read_password_entry(TextSpan label, PasswordText& into);
