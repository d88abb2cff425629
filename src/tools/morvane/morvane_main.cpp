#include "common/file_lookup.h"
#include "platform/platform.h"
#include "tools/common_tools/tool_screen.h"
#include "tools/morvane/morvane.h"
#include "tools/morvane/morvane_texts.h"

namespace {

// The page that a key asks for; false for a key that ends the viewing.
bool turn_page(uint8_t key, uint8_t scan_code) {
    MorvaneState& s = g_morvane;
    if (key == key::escape) return false;
    if (key == key::extended) {
        switch (scan_code) {
            case SCAN_PAGE_UP:
                s.page_start = line_start_before(s.page_start, LOG_PAGE_LINES);
                return true;
            case SCAN_HOME:
                s.page_start = 0;
                return true;
            case SCAN_END:
                s.page_start = last_page_start();
                return true;
            default:
                break;  // PgDn, and any other key: the next page
        }
    }
    if (s.page_end >= s.log_end) return false;  // past the last page
    s.page_start = s.page_end;
    return true;
}

}  // namespace

void morvane_main() {
    close_log();
    g_morvane.log_path = find_required(morvane_text::LOG_NAME);
    if (g_morvane.log_path.empty() || !open_log(g_morvane.log_path)) {
        show_tool_title(morvane_text::PAGE_NAME);
        fail_tool(morvane_text::LOG_MISSING);
    }
    cursor_hide();
    for (;;) {
        show_log_page();
        const uint8_t key = read_key();
        const uint8_t scan_code = key == key::extended ? read_key() : 0;
        if (!turn_page(key, scan_code)) break;
    }
    close_log();
    set_fore(7);
    set_back(colour::black);
    screen_clear();
    cursor_restore();
    end_program(0);
}
