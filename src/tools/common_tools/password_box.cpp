#include "tools/common_tools/password_box.h"

#include "common/key_positions.h"
#include "common/page_kit.h"
#include "common/types.h"
#include "platform/platform.h"

namespace {

constexpr int BOX_COLUMN = 30;
constexpr int BOX_ROW = PASSWORD_BOX_FIRST_ROW;
constexpr const char* ESC_HINT = "Esc Leaves Everything As It Was";
constexpr int ESC_HINT_ROW = 22;

void clear_row(int row) {
    set_back(colour::black);
    cursor_to(1, row);
    clear_line_end();
}

// The box's rows are cleared first: a question drawn there before (KEYSET's key count) goes.
void draw_box(TextSpan label) {
    for (int row = PASSWORD_BOX_FIRST_ROW; row <= PASSWORD_BOX_LAST_ROW; ++row) clear_row(row);
    draw_password_box(BOX_COLUMN, BOX_ROW);
    text_at(centred_column(label), BOX_ROW + 3, colour::white, label);
    show_esc_hint();
    cursor_to(BOX_COLUMN + 1, BOX_ROW + 1);
}

// The hint is for the entry only; once it has ended it would mislead. The entry's keys go from
// the BIOS keyboard buffer, so that no program after the tool finds them there.
EntryEnd entry_ended(EntryEnd end, PasswordText& into) {
    keyboard_buffer_wipe();
    if (end != EntryEnd::typed) into.wipe();
    clear_esc_hint();
    return end;
}

}  // namespace

void show_esc_hint() {
    set_back(colour::black);
    text_at(centred_column(ESC_HINT), ESC_HINT_ROW, colour::dark_grey, ESC_HINT);
}

void clear_esc_hint() {
    clear_row(ESC_HINT_ROW);
}

EntryEnd read_password_entry(TextSpan label, PasswordText& into) {
    into.wipe();
    draw_box(label);
    bool too_long = false;
    for (;;) {
        uint8_t key = read_password_key();
        if (key == key::escape) return entry_ended(EntryEnd::escaped, into);
        if (key == key::enter) {
            if (too_long) return entry_ended(EntryEnd::too_long, into);
            return entry_ended(into.empty() ? EntryEnd::empty : EntryEnd::typed, into);
        }
        // Keys past the 21st get no star; the whole line is read, so none of them is left over
        // for the next entry.
        if (into.full()) {
            too_long = true;
            continue;
        }
        into.push_back(static_cast<char>(key));
        cursor_to(BOX_COLUMN + into.size(), BOX_ROW + 1);
        set_fore(colour::white);
        set_back(colour::black);
        put_text("*");
    }
}
