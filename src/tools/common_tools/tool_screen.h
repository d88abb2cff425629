// The pages of the package's small tools: the boot lock's title with the tool's own page name,
// one-line messages below it, and the end of a run.
#pragma once

#include "common/bounded_string.h"

// Clears the screen and draws the title: the framed "VELDRIX V 2.0" of rows 1 to 3 and the page
// name centred on row 6.
void show_tool_title(TextSpan page_name);

// A message centred on `row`, in `colour`, the rest of the row cleared.
void show_tool_message(int row, TextSpan message, int colour);

// The row of the outcome message, below the password box.
constexpr int OUTCOME_ROW = 16;

// Wipes the tool's passwords, leaves the screen for the DOS prompt (grey on black, the cursor on
// row 24) and ends the run.
[[noreturn]] void end_tool(int exit_code);
// The outcome on OUTCOME_ROW, a failure in yellow, then the end of the run with exit code 1.
[[noreturn]] void fail_tool(TextSpan message);
