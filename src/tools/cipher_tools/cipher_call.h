// The command tails of the two cipher programs, as the cipher batch passes them on.
#pragma once

#include "common/bounded_string.h"

struct CipherCall {
    Text255 key;   // without its quotes
    Text255 file;  // as given
    void wipe() {
        key.wipe();
        file.wipe();
    }
};

// ` "KEY" FILE`, or ` KEY FILE` when an interpreter has dropped the quotes. A quoted key may hold
// blanks. False when the key or the file name is missing, or more words follow.
bool parse_cipher_call(TextSpan tail, CipherCall& call);

// ` FILE` for the recovery program: the file name, or "" (the current directory). False when
// more than one word is given.
bool parse_recovery_call(TextSpan tail, Text255& file);
