// WANDEL.EXE: changes the password of key 1 or 2 after the current one has been typed.
#pragma once

#include "common/types.h"

void wandel_main();

// The number of keys from VELDRIX.CFG, 1 or 2; ends the run when it is missing or holds another.
int read_configured_key_count();
// Key 1, or with two keys the key pressed: 1 or 2, Esc ends the run.
KeySlot choose_key(int key_count);
// The current password of the key, asked again until it is right; Esc ends the run.
void require_current_password(KeySlot key);
// The new password, twice, asked again until both entries are the same usable password; Esc
// ends the run.
void ask_new_password();
// Writes the new password, enciphered, as the key's password file.
void write_new_password(KeySlot key);
// The lock's INSTALL= line then hands the run from the configuration file the key the file was
// written under (none for the default), as the run from the start batch takes it from the
// setting. False when the configuration file could not be rewritten.
bool give_install_line_the_key();
