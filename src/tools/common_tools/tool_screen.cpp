#include "tools/common_tools/tool_screen.h"

#include "common/platform.h"
#include "common/types.h"
#include "tools/common_tools/tool_secrets.h"

namespace {

constexpr const char* TITLE_RULE =
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
constexpr const char* TITLE_NAME = "  VELDRIX V 2.0 ";
constexpr int TITLE_COLUMN = 33;
constexpr int PAGE_NAME_ROW = 6;
constexpr int PROMPT_ROW = 24;
constexpr int PROMPT_COLOUR = 7;  // the grey of a DOS prompt

int centred_column(TextSpan text) {
    int column = (screen_columns - text.size) / 2 + 1;
    return column < 1 ? 1 : column;
}

}  // namespace

void show_tool_title(TextSpan page_name) {
    set_back(colour::black);
    screen_clear();
    cursor_to(TITLE_COLUMN, 1);
    set_fore(colour::light_cyan);
    put_line(TITLE_RULE);
    set_fore(colour::white);
    cursor_to(TITLE_COLUMN, 2);
    put_line(TITLE_NAME);
    set_fore(colour::light_cyan);
    cursor_to(TITLE_COLUMN, 3);
    put_line(TITLE_RULE);
    show_tool_message(PAGE_NAME_ROW, page_name, colour::white);
}

void show_tool_message(int row, TextSpan message, int colour) {
    set_back(colour::black);
    cursor_to(1, row);
    clear_line_end();
    cursor_to(centred_column(message), row);
    set_fore(colour);
    put_text(message);
}

void end_tool(int exit_code) {
    wipe_tool_secrets();
    set_fore(PROMPT_COLOUR);
    set_back(colour::black);
    cursor_to(1, PROMPT_ROW);
    end_program(exit_code);
}

void fail_tool(TextSpan message) {
    show_tool_message(OUTCOME_ROW, message, colour::yellow);
    end_tool(1);
}
