// MORVANE.EXE: shows VELDRIX.LOG page by page, 23 lines a page above a status line; any key
// shows the next page, Esc quits.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "common/text_file.h"

void morvane_main();

constexpr int LOG_PAGE_LINES = 23;
constexpr int STATUS_ROW = 25;

// The viewer's program-wide state.
struct MorvaneState {
    LookupResult log_path;  // where the log was found
    TextFile log;           // open for the whole viewing, read one page at a time
    int32_t line_count = 0;
    int32_t first_line = 0;  // lines before the page shown
};
extern MorvaneState g_morvane;

// The number of lines of the log as the text reading gives them: CR LF or a lone CR ends a line,
// Ctrl-Z ends the file.
int32_t count_log_lines(TextSpan log_path);
// Draws the next page of the log and the status line below it.
void show_log_page();
