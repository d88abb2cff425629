#include "common/break_guard.h"
#include "common/file_lookup.h"
#include "common/page_kit.h"
#include "common/types.h"
#include "fileward/fileward.h"
#include "fileward/fileward_texts.h"
#include "platform/platform.h"

void fileward_main() {
    arm_break_guard();
    require_cipher_tools();
    const NamedFile file = find_named_file(ask_file_name());
    if (file.change_recovered) {
        report_recovered_file(file.name);
    } else {
        refuse_read_only_file(file.name);
        run_file_cipher(file.name);
    }
    disarm_break_guard();
    disks_flush();
    end_program(0);
}

void require_cipher_tools() {
    if (find_required(CIPHER_BATCH_NAME).empty()) missing_tool_page(fileward_text::BATCH_MISSING);
    if (find_required(CIPHER_PROGRAM_A_NAME).empty())
        missing_tool_page(fileward_text::PROGRAM_A_MISSING);
}

// Written at the cursor below whatever the console shows; the run ends at once.
void missing_tool_page(TextSpan message) {
    put_line();
    set_fore(colour::white + colour::blink);
    line_from_column(fileward_text::ERROR_COLUMN, fileward_text::ERROR);
    put_line();
    set_fore(colour::white);
    line_from_column(fileward_text::MESSAGE_COLUMN, message);
    end_program(1);
}
