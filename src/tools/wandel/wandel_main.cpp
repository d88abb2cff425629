#include "start_files/install_key.h"
#include "tools/common_tools/tool_screen.h"
#include "tools/common_tools/tool_secrets.h"
#include "tools/wandel/wandel.h"
#include "tools/wandel/wandel_texts.h"

void wandel_main() {
    wipe_tool_secrets();
    show_tool_title(wandel_text::PAGE_NAME);
    KeySlot key = choose_key(read_configured_key_count());
    require_current_password(key);
    ask_new_password();
    write_new_password(key);
    const bool key_given = give_install_line_the_key();
    show_tool_message(OUTCOME_ROW, key == '2' ? wandel_text::CHANGED_2 : wandel_text::CHANGED_1,
                      colour::light_cyan);
    if (!key_given) show_tool_message(OUTCOME_ROW + 2, INSTALL_KEY_NOT_GIVEN, colour::yellow);
    end_tool(key_given ? 0 : 1);
}
