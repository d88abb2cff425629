// KEYSET.EXE: sets up the boot lock's keys. It writes PW1.DAT (and PW2.DAT) already enciphered
// with password_file_key, gives the lock's INSTALL= line that key and writes VELDRIX.CFG, in an
// order that a power loss cannot turn into a start the old or new password does not open; Esc at
// any question leaves every file as it was.
#pragma once

#include "common/bounded_string.h"
#include "common/types.h"

void keyset_main();

// Takes the box and the hint off the page once the run has its outcome.
void clear_questions();

// With a configuration in place, the current password of key 1 must be typed first.
void require_current_password();
// The number of keys, one key press: "1" or "2".
void ask_key_count();
// The new password of a key, typed twice.
void ask_new_password(KeySlot key);
// VELDRIX.CFG naming the old and the new key, PW1.DAT, PW2.DAT when there are two keys, the key
// of the lock's INSTALL= line, then VELDRIX.CFG with the new count; a stale PW2.DAT goes last.
void write_configuration();

// Esc: nothing is written, the run ends with exit code 1.
[[noreturn]] void leave_unchanged();
