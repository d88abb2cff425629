// The log drawn straight into screen memory, one row of cells per line, so that every CP437
// character shows as its glyph and nothing scrolls.
#include "common/platform.h"
#include "tools/morvane/morvane.h"
#include "tools/morvane/morvane_texts.h"

MorvaneState g_morvane;

namespace {

constexpr int BLOCK_SIZE = 512;

uint8_t block[BLOCK_SIZE];
uint8_t row_cells[screen_columns * 2];

// One screen row: `text` cut to 80 characters, then blanks, all in `attribute`.
void put_row(int row, TextSpan text, int attribute) {
    for (int column = 0; column < screen_columns; ++column) {
        row_cells[column * 2] = column < text.size ? text[column] : ' ';
        row_cells[column * 2 + 1] = static_cast<uint8_t>(attribute);
    }
    put_cells((row - 1) * screen_columns, row_cells, screen_columns);
}

}  // namespace

int32_t count_log_lines(TextSpan log_path) {
    int handle = file_open(log_path, FileMode::read);
    if (handle == no_file) return 0;
    int32_t count = 0;
    bool open_line = false;  // a line has begun that no line end has closed yet
    bool after_cr = false;
    for (bool reading = true; reading;) {
        int32_t got = file_read(handle, block, BLOCK_SIZE);
        if (got <= 0) break;
        for (int32_t i = 0; i < got && reading; ++i) {
            uint8_t byte = block[i];
            if (byte == CTRL_Z) {
                reading = false;
            } else if (byte == CR) {
                ++count;
                open_line = false;
            } else if (!(byte == LF && after_cr)) {
                open_line = true;
            }
            after_cr = byte == CR;
        }
    }
    file_close(handle);
    return open_line ? count + 1 : count;
}

void show_log_page() {
    Text255 line;
    int32_t shown = 0;
    for (int row = 1; row <= LOG_PAGE_LINES; ++row) {
        line.clear();
        if (g_morvane.first_line + shown < g_morvane.line_count) {
            g_morvane.log.read_line(line);
            ++shown;
        }
        put_row(row, line, morvane_text::LOG_COLOUR);
    }
    put_row(STATUS_ROW - 1, "", morvane_text::LOG_COLOUR);

    Text255 status;
    if (g_morvane.line_count == 0) {
        status.assign(morvane_text::EMPTY_LOG);
    } else {
        int32_t last_shown = g_morvane.first_line + shown;
        status.assign(morvane_text::LINES);
        status.append(decimal(g_morvane.first_line + 1));
        status.append(morvane_text::TO);
        status.append(decimal(last_shown));
        status.append(morvane_text::OF);
        status.append(decimal(g_morvane.line_count));
        status.append(last_shown < g_morvane.line_count ? morvane_text::NEXT_PAGE
                                                        : morvane_text::LAST_PAGE);
    }
    put_row(STATUS_ROW, status, morvane_text::STATUS_COLOUR);
}
