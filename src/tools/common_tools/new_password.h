// A new password typed twice in the password box, as KEYSET and WANDEL ask for it, and the
// refusals shown on the outcome row while the next entry is typed.
#pragma once

#include "common/bounded_string.h"

// Asks with `label`, then with `again_label`, until both entries are usable (not empty, at most
// 21 keys, no Ctrl-Z, which would end the password file for the boot lock's line read) and the
// same; each refusal says why and the question is asked again. Leaves the password in `into`
// and gives true; gives false on Esc. The entries themselves are wiped either way.
bool read_new_password_twice(TextSpan label, TextSpan again_label, PasswordText& into);

// A refusal on the outcome row, in yellow, and its removal.
void show_refusal(TextSpan why);
void clear_refusal();

constexpr const char* WRONG_PASSWORD = "Wrong Password. Type It Again.";
