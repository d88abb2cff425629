// The key that the lock's INSTALL= line hands to the run from the configuration file (DOS gives
// that run no environment): KEYSET and WANDEL read it and make it follow the key that they have
// just written the password files under, so that both runs of a start read them.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "start_files/lock_lines.h"  // install_key_word_at

// The key that the lock's INSTALL= line of the configuration file DOS reads on the boot drive
// gives its run: the value of its key word, empty for none (the default then holds). A running
// line counts before one that LOCKOFF turned into a REM line. False when there is no such line.
bool read_install_key(Text255& key);

enum class InstallKeyChange : uint8_t {
    unchanged,  // no line of the lock's holds another key (or there is none)
    written,    // the file was rewritten with the key on every line of the lock's
    failed,     // the file could not be read or rewritten: it is as it was
};

// Gives every INSTALL= line of the lock's in that file `key` (no key word for an empty key or the
// default), through the crash-safe rewrite of the start-up files; every other byte stays, a line
// turned off stays off.
InstallKeyChange give_install_key(TextSpan key);
// What KEYSET and WANDEL say when the file could not be rewritten: the line keeps the old key
// (KEYSET then leaves the new one in VELDRIX.CFG, where the lock finds it).
constexpr const char* INSTALL_KEY_NOT_GIVEN = "The INSTALL= Line Could Not Be Given The New Key.";
