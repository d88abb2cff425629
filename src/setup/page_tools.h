// Small drawing steps that the installer's pages share.
#pragma once

#include "common/bounded_string.h"

// `count` blanks followed by `text`, as one string.
Text255 after_blanks(int count, TextSpan text);
// `text` in colour `colour` at (column, row), then column 1 of the next row.
void line_at(int column, int row, int colour, TextSpan text);
// Black on black, and the rest of the cursor's row blanked.
void blank_rest_of_row_black();
// Joins up to three texts.
Text255 joined(TextSpan a, TextSpan b, TextSpan c = TextSpan());
