// LOCKOFF /REMOVE: the lock taken out of the start-up files for good, after the password of key 1.
// Every line of the owner's stays; what the installation changed in them comes back where the
// owner has not changed it since (start_files/start_removal.h). The lock's own files stay where
// they are until the owner deletes its directory.
#pragma once

#include "common/bounded_string.h"

// Whether the command tail begins with /REMOVE (any letter case); `rest` is what follows it.
bool removal_asked(TextSpan tail, TextSpan& rest);

// The whole run; `rest` may name the boot drive ("D:").
[[noreturn]] void run_lock_removal(TextSpan rest);
