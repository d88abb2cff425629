// The log drawn straight into screen memory, one row of cells per line, so that every CP437
// character shows as its glyph and nothing scrolls; the file read a block at a time, from the
// offset a page needs.
#include "platform/platform.h"
#include "tools/morvane/morvane.h"
#include "tools/morvane/morvane_texts.h"

MorvaneState g_morvane;

namespace {

uint8_t row_cells[screen_columns * 2];

// One screen row: `text` cut to 80 characters, then blanks, all in `attribute`.
void put_row(int row, TextSpan text, int attribute) {
    for (int column = 0; column < screen_columns; ++column) {
        row_cells[column * 2] = column < text.size ? text[column] : ' ';
        row_cells[column * 2 + 1] = static_cast<uint8_t>(attribute);
    }
    put_cells((row - 1) * screen_columns, row_cells, screen_columns);
}

// The block that holds `offset`, read when it is not the one held; false past the file's end.
bool hold_block_of(int32_t offset) {
    MorvaneState& s = g_morvane;
    if (s.block_start >= 0 && offset >= s.block_start && offset < s.block_start + s.block_size)
        return true;
    const int32_t start = offset - offset % LOG_BLOCK_BYTES;
    s.block_start = -1;
    if (file_seek(s.log, start, SeekFrom::start) != start) return false;
    const int32_t got = file_read(s.log, s.block, LOG_BLOCK_BYTES);
    if (got <= 0) return false;
    s.block_start = start;
    s.block_size = got;
    return offset < start + got;
}

bool is_line_end(int byte) {
    return byte == CR || byte == LF;
}

// The offset after the line end that ends just before `position`, or `position` when none does.
int32_t before_line_end(int32_t position) {
    if (position > 0 && log_byte(position - 1) == LF) {
        return position > 1 && log_byte(position - 2) == CR ? position - 2 : position - 1;
    }
    if (position > 0 && log_byte(position - 1) == CR) return position - 1;
    return position;
}

// Reads the line at `*position` into `line` (cut to its capacity) and moves past its line end.
void read_log_line(int32_t* position, Text255& line) {
    line.clear();
    int32_t at = *position;
    const int32_t longest_end = at + LONGEST_LINE_BYTES;
    int byte = log_byte(at);
    while (byte >= 0 && !is_line_end(byte) && at < longest_end) {
        if (line.size() < screen_columns) line.push_back(static_cast<char>(byte));
        byte = log_byte(++at);
    }
    if (byte == CR && log_byte(at + 1) == LF) {
        at += 2;
    } else if (is_line_end(byte)) {
        at += 1;
    }
    *position = at;
}

// How far into the log `position` is, in whole percent.
int32_t percent_of_log(int32_t position) {
    const uint32_t end = static_cast<uint32_t>(g_morvane.log_end);
    const uint32_t at = static_cast<uint32_t>(position);
    if (end == 0) return 100;
    if (end > 0x00FFFFFF) return static_cast<int32_t>((at >> 8) * 100 / (end >> 8));
    return static_cast<int32_t>(at * 100 / end);
}

}  // namespace

bool open_log(TextSpan log_path) {
    MorvaneState& s = g_morvane;
    close_log();
    s.log = file_open(log_path, FileMode::read);
    if (s.log == no_file) return false;
    const int32_t size = file_seek(s.log, 0, SeekFrom::end);
    s.log_end = size < 0 ? 0 : size;
    s.page_start = s.page_end = 0;
    return true;
}

void close_log() {
    MorvaneState& s = g_morvane;
    if (s.log != no_file) file_close(s.log);
    s.log = no_file;
    s.block_start = -1;
    s.block_size = 0;
}

int log_byte(int32_t offset) {
    MorvaneState& s = g_morvane;
    if (offset < 0 || offset >= s.log_end || !hold_block_of(offset)) return -1;
    const uint8_t byte = s.block[offset - s.block_start];
    if (byte == CTRL_Z) {
        s.log_end = offset;  // the log ends here
        return -1;
    }
    return byte;
}

int32_t line_start_before(int32_t position, int count) {
    int32_t at = before_line_end(position);  // the end of the line just before `position`
    for (int line = 0; line < count && at > 0; ++line) {
        // Back over the line's bytes to the line end before it, or at most the longest line.
        const int32_t line_end = at;
        while (at > 0 && line_end - at < LONGEST_LINE_BYTES && !is_line_end(log_byte(at - 1))) --at;
        if (line + 1 < count) at = before_line_end(at);
    }
    return at;
}

int32_t last_page_start() {
    // A Ctrl-Z met on the way back ends the log earlier: the page is found again from there.
    for (;;) {
        const int32_t end = g_morvane.log_end;
        const int32_t start = line_start_before(end, LOG_PAGE_LINES);
        if (g_morvane.log_end == end) return start;
    }
}

void show_log_page() {
    MorvaneState& s = g_morvane;
    Text255 line;
    int32_t position = s.page_start;
    for (int row = 1; row <= LOG_PAGE_LINES; ++row) {
        line.clear();
        if (position < s.log_end) read_log_line(&position, line);
        put_row(row, line, morvane_text::LOG_COLOUR);
    }
    s.page_end = position < s.log_end ? position : s.log_end;
    put_row(STATUS_ROW - 1, "", morvane_text::LOG_COLOUR);

    Text255 status;
    if (s.log_end == 0) {
        status.assign(morvane_text::EMPTY_LOG);
    } else if (s.page_end >= s.log_end) {
        status.assign(morvane_text::LOG_TITLE);
        status.append(s.page_start == 0 ? morvane_text::ONLY_PAGE : morvane_text::LAST_PAGE);
    } else {
        status.assign(morvane_text::LOG_TITLE);
        status.append(decimal(percent_of_log(s.page_end)));
        status.append(morvane_text::PERCENT);
        status.append(s.page_start == 0 ? morvane_text::FIRST_PAGE_KEYS : morvane_text::PAGE_KEYS);
    }
    put_row(STATUS_ROW, status, morvane_text::STATUS_COLOUR);
}
