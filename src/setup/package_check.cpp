// The presence check of the package before anything is asked or changed.
#include "common/file_lookup.h"
#include "common/platform.h"
#include "common/types.h"
#include "setup/page_tools.h"
#include "setup/settler.h"
#include "setup/settler_state.h"
#include "setup/settler_texts.h"

void check_package() {
    for (int place = 1; place <= CHECKED_FILE_COUNT; ++place) {
        for (int row = 0; row < PACKAGE_FILE_COUNT; ++row) {
            if (PACKAGE[row].check_place != place) continue;
            settler.checked_file.assign(PACKAGE[row].name);
            // The copy takes the file from where it was found.
            settler.found_path[row] = require_package_file(PACKAGE[row].name);
        }
    }
}

LookupResult require_package_file(TextSpan name) {
    LookupResult path = find_required(name);
    if (path.empty()) missing_file_page();
    return path;
}

// Drawn over the notice page: "Error!" covers "Note!", the file line the first notice line.
void missing_file_page() {
    line_at(1, 10, colour::yellow + colour::blink, after_blanks(38, text::ERROR));
    line_at(1, 12, colour::white,
            after_blanks(9, joined(text::PROGRAM_FILE, settler.checked_file, text::IS_MISSING)));
    blank_rest_of_row_black();
    cursor_to(1, 24);
    wait_ms(3000);
    end_program(1);
}
