// Lines that start at a given column of the cursor's row, the cells before it filled with blanks.
#pragma once

#include "common/bounded_string.h"
#include "common/platform.h"

inline void put_line_at_column(int column, TextSpan line) {
    put_text(line, column - 1 + line.size);
    put_line();
}
