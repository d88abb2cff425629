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

// Draws the box with `label` under it and reads one entry into `into`. The Esc hint shows on
// row 22 while the entry is typed.
EntryEnd read_password_entry(TextSpan label, PasswordText& into);

// The rows of the box and its label.
constexpr int PASSWORD_BOX_FIRST_ROW = 10;
constexpr int PASSWORD_BOX_LAST_ROW = 13;

// The grey hint that Esc leaves everything as it was, for a question of a tool's own, and its
// removal once the question has its answer.
void show_esc_hint();
void clear_esc_hint();
