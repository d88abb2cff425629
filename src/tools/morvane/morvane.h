// MORVANE.EXE: shows VELDRIX.LOG page by page, 23 lines a page above a status line. PgDn (or any
// other key) shows the next page, PgUp the one before, Home the first, End the last; Esc quits,
// and so does a key other than these on the last page.
//
// The log grows by every start, for years, so no page needs the whole file: a page is read from
// its first line's offset, and the page before and the last page are found by reading back from
// an offset, a block at a time, to the line ends before it. The first page shows after reading
// its own lines and the file's size, whatever the size.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"

void morvane_main();

constexpr int LOG_PAGE_LINES = 23;
constexpr int STATUS_ROW = 25;
// A line longer than this is taken as lines of this many bytes, so that no page reads more than
// LOG_PAGE_LINES of them, forward or back.
constexpr int32_t LONGEST_LINE_BYTES = 2048;

// The scan codes of the keys that page (the second byte of an extended key).
constexpr uint8_t SCAN_HOME = 0x47;
constexpr uint8_t SCAN_PAGE_UP = 0x49;
constexpr uint8_t SCAN_END = 0x4F;
constexpr uint8_t SCAN_PAGE_DOWN = 0x51;

constexpr int LOG_BLOCK_BYTES = 512;

// The viewer's program-wide state.
struct MorvaneState {
    LookupResult log_path;     // where the log was found
    int log = -1;              // the log's handle while it is shown (no_file when closed)
    int32_t log_end = 0;       // the file's size, or where a Ctrl-Z met on the way ends the log
    int32_t page_start = 0;    // the offset of the page's first line
    int32_t page_end = 0;      // the offset after the page's last line: the next page's start
    int32_t block_start = -1;  // the file offset of the block held (-1: none)
    int32_t block_size = 0;
    uint8_t block[LOG_BLOCK_BYTES] = {};
};
extern MorvaneState g_morvane;

// Opens the log and takes its size (a seek to its end); false when it does not open.
bool open_log(TextSpan log_path);
void close_log();

// Text reading: CR LF, a lone CR or a lone LF ends a line, Ctrl-Z ends the log.
// The byte at `offset`, or -1 at or past the end of the log (or on a read error).
int log_byte(int32_t offset);
// The offset of the line `count` lines before the line that begins at `position` (a line start,
// or the end of the log); 0 when there are fewer.
int32_t line_start_before(int32_t position, int count);
// The first line of the last page: LOG_PAGE_LINES lines before the end of the log.
int32_t last_page_start();

// Draws the page that begins at page_start and the status line below it; sets page_end.
void show_log_page();
