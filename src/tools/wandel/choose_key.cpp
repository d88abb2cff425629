#include "common/file_lookup.h"
#include "common/package_files.h"
#include "common/text_file.h"
#include "platform/platform.h"
#include "tools/common_tools/tool_screen.h"
#include "tools/wandel/wandel.h"
#include "tools/wandel/wandel_texts.h"

int read_configured_key_count() {
    LookupResult found = find_required(CONFIG_FILE_NAME);
    if (found.empty()) fail_tool(wandel_text::NOT_CONFIGURED);
    TextFile config;
    config.open_read(found);
    int key_count = config.read_number();
    config.close();
    if (key_count != 1 && key_count != 2) fail_tool(wandel_text::NOT_CONFIGURED);
    return key_count;
}

KeySlot choose_key(int key_count) {
    if (key_count == 1) return '1';
    cursor_to(wandel_text::ASK_KEY_COLUMN, wandel_text::ASK_KEY_ROW);
    set_fore(colour::white);
    put_text(wandel_text::ASK_KEY);
    set_fore(colour::light_cyan);
    put_text(wandel_text::KEY_FIELD);
    cursor_to(wandel_text::ASK_KEY_COLUMN + 17, wandel_text::ASK_KEY_ROW);
    for (;;) {
        uint8_t key = read_key();
        if (key == '1' || key == '2') {
            set_fore(colour::white);
            put_text(TextSpan(reinterpret_cast<const char*>(&key), 1));
            return static_cast<KeySlot>(key);
        }
        if (key == key::escape) fail_tool(wandel_text::NOTHING_CHANGED);
        if (key == 0) read_key();  // the scan code of an extended key
    }
}
