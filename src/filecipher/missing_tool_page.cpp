#include "common/platform.h"
#include "common/types.h"
#include "filecipher/fileward.h"
#include "filecipher/fileward_texts.h"
#include "filecipher/put_at_column.h"

// Written at the cursor below whatever the console shows; the run ends at once.
void missing_tool_page(TextSpan message) {
    put_line();
    set_fore(colour::white + colour::blink);
    put_line_at_column(text::ERROR_COLUMN, text::ERROR);
    put_line();
    set_fore(colour::white);
    put_line_at_column(text::MESSAGE_COLUMN, message);
    end_program(1);
}
