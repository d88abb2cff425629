// KEYSET.EXE: sets up the boot lock's keys. It writes PW1.DAT (and PW2.DAT) already enciphered
// with password_file_key, then VELDRIX.CFG; Esc at any question leaves every file as it was.
#pragma once

#include "common/bounded_string.h"
#include "common/types.h"

void keyset_main();

// How a masked entry ended.
enum class KeysetEntry : uint8_t {
    typed,     // Enter after at least one key
    empty,     // Enter as the first key
    too_long,  // a 22nd key that is not Enter
    escaped,   // Esc: the run is to leave everything as it was
};

// The boot lock's 21-cell box with `label` under it, one star per key; Esc ends the entry.
KeysetEntry read_keyset_entry(TextSpan label, PasswordText& into);

// The hint under every question that Esc leaves everything as it was.
void show_esc_hint();
// Takes the box and the hint off the page once the run has its outcome.
void clear_questions();

// With a configuration in place, the current password of key 1 must be typed first.
void require_current_password();
// The number of keys, one key press: "1" or "2".
void ask_key_count();
// The new password of a key, typed twice.
void ask_new_password(KeySlot key);
// Puts a VELDRIX.CFG whose replacement was cut short in its place.
void finish_interrupted_configuration();
// PW1.DAT, PW2.DAT when there are two keys, then VELDRIX.CFG; a stale PW2.DAT goes.
void write_configuration();

// Esc: nothing is written, the run ends with exit code 1.
[[noreturn]] void leave_unchanged();
