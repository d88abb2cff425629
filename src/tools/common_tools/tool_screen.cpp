#include "tools/common_tools/tool_screen.h"

#include "common/page_kit.h"
#include "common/types.h"
#include "platform/platform.h"
#include "tools/common_tools/tool_secrets.h"

namespace {

constexpr int PAGE_NAME_ROW = 6;
constexpr int PROMPT_ROW = 24;
constexpr int PROMPT_COLOUR = colour::light_grey;  // the grey of a DOS prompt

}  // namespace

void show_tool_title(TextSpan page_name) {
    set_back(colour::black);
    screen_clear();
    draw_title();
    show_tool_message(PAGE_NAME_ROW, page_name, colour::white);
}

void show_tool_message(int row, TextSpan message, int colour) {
    centred_line(row, colour, message);
}

void end_tool(int exit_code) {
    disks_flush();  // what the tool changed, past a disk cache that writes behind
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
