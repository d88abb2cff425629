// The drive named in a tool's command tail, as in "LOCKOFF D:".
#pragma once

#include "common/bounded_string.h"

// The drive letter in capitals: the tail holds blanks around "D:" or "D", or nothing at all (then
// `default_drive`). 0 for any other tail.
char drive_argument(TextSpan tail, char default_drive);
