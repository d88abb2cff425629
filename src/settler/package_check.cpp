// The presence check of the package before anything is asked or changed.
#include "common/file_lookup.h"
#include "common/page_kit.h"
#include "common/types.h"
#include "platform/platform.h"
#include "settler/settler.h"
#include "settler/settler_state.h"
#include "settler/settler_texts.h"

void check_package() {
    for (int place = 1; place <= CHECKED_FILE_COUNT; ++place) {
        for (int row = 0; row < PACKAGE_FILE_COUNT; ++row) {
            if (PACKAGE[row].check_place != place) continue;
            // The copy takes the file from where it was found.
            g_settler.found_path[row] = require_package_file(PACKAGE[row].name);
        }
    }
}

LookupResult require_package_file(TextSpan name) {
    LookupResult path = find_required(name);
    if (path.empty()) missing_file_page(name);
    return path;
}

// On a page of its own, under the title, as every error page is.
void error_page(TextSpan message, int indent, bool cursor_back) {
    show_banner();
    line_at(settler_text::ERROR_LINE);
    line_at(1, 12, colour::white, after_blanks(indent, message));
    black_rest_of_row();
    cursor_to(1, 24);
    if (cursor_back) cursor_restore();
    wait_ms(3000);
    end_program(1);
}

// Nothing of the notice is left; the cursor stays hidden as the notice left it.
void missing_file_page(TextSpan name) {
    error_page(joined(settler_text::PROGRAM_FILE, name, settler_text::IS_MISSING), 9, false);
}
