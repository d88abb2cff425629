#include "common/file_lookup.h"
#include "common/platform.h"
#include "tools/common_tools/tool_screen.h"
#include "tools/morvane/morvane.h"
#include "tools/morvane/morvane_texts.h"

void morvane_main() {
    morvane.log.close();
    morvane.first_line = 0;
    morvane.log_path = find_required(text::LOG_NAME);
    if (morvane.log_path.empty()) {
        show_tool_title(text::PAGE_NAME);
        fail_tool(text::LOG_MISSING);
    }
    morvane.line_count = count_log_lines(morvane.log_path);
    morvane.log.open_read(morvane.log_path);
    cursor_hide();
    for (;;) {
        show_log_page();
        uint8_t key = read_key();
        if (key == 0) read_key();  // the scan code of an extended key
        morvane.first_line += LOG_PAGE_LINES;
        if (key == key::escape || morvane.first_line >= morvane.line_count) break;
    }
    morvane.log.close();
    set_fore(7);
    set_back(colour::black);
    screen_clear();
    cursor_restore();
    end_program(0);
}
