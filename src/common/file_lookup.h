// The presence check of a file that a program requires.
#pragma once

#include "common/bounded_string.h"

// The name itself (the current directory), else "\" and the name (the root directory of the
// current drive); "" when it is in neither. Directories and volume labels never count.
LookupResult find_required(TextSpan name);
