#include "common/file_lookup.h"
#include "common/platform.h"
#include "tools/common_tools/tool_screen.h"
#include "tools/morvane/morvane.h"
#include "tools/morvane/morvane_texts.h"

void morvane_main() {
    g_morvane.log.close();
    g_morvane.first_line = 0;
    g_morvane.log_path = find_required(morvane_text::LOG_NAME);
    if (g_morvane.log_path.empty()) {
        show_tool_title(morvane_text::PAGE_NAME);
        fail_tool(morvane_text::LOG_MISSING);
    }
    g_morvane.line_count = count_log_lines(g_morvane.log_path);
    g_morvane.log.open_read(g_morvane.log_path);
    cursor_hide();
    for (;;) {
        show_log_page();
        uint8_t key = read_key();
        if (key == 0) read_key();  // the scan code of an extended key
        g_morvane.first_line += LOG_PAGE_LINES;
        if (key == key::escape || g_morvane.first_line >= g_morvane.line_count) break;
    }
    g_morvane.log.close();
    set_fore(7);
    set_back(colour::black);
    screen_clear();
    cursor_restore();
    end_program(0);
}
