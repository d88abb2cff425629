#include "common/page_kit.h"

#include "common/box_art.h"
#include "platform/platform.h"

namespace {

constexpr int TITLE_COLUMN = 33;
constexpr auto TITLE_RULE = BOX_ART("─────────────────");

constexpr auto BOX_TOP = BOX_ART("┌─────────────────────┐");
constexpr auto BOX_SIDES = BOX_ART("│                     │");
constexpr auto BOX_FIELD = BOX_ART("▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒");
constexpr auto BOX_BOTTOM = BOX_ART("└──── 21 Char Max ────┘");

}  // namespace

void text_at(int column, int row, int colour, TextSpan text) {
    cursor_to(column, row);
    set_fore(colour);
    put_text(text);
}

void line_at(int column, int row, int colour, TextSpan text) {
    cursor_to(column, row);
    set_fore(colour);
    put_line(text);
}

int centred_column(TextSpan text) {
    const int column = (screen_columns - text.size) / 2 + 1;
    return column < 1 ? 1 : column;
}

void centred_line(int row, int colour, TextSpan text) {
    set_back(colour::black);
    cursor_to(1, row);
    clear_line_end();
    text_at(centred_column(text), row, colour, text);
}

void line_from_column(int column, TextSpan text) {
    put_text(text, column - 1 + text.size);
    put_line();
}

void centred_line_here(TextSpan text) {
    line_from_column(centred_column(text), text);
}

void black_rest_of_row() {
    set_fore(colour::black);
    set_back(colour::black);
    clear_line_end();
}

void draw_title(TextSpan name) {
    line_at(TITLE_COLUMN, 1, colour::light_cyan, TITLE_RULE);
    line_at(TITLE_COLUMN, 2, colour::white, name);
    line_at(TITLE_COLUMN, 3, colour::light_cyan, TITLE_RULE);
}

void draw_password_box(int column, int row) {
    line_at(column, row, colour::white, BOX_TOP);
    text_at(column, row + 1, colour::white, BOX_SIDES);
    text_at(column + 1, row + 1, colour::blue, BOX_FIELD);
    line_at(column, row + 2, colour::white, BOX_BOTTOM);
    cursor_to(column + 1, row + 1);
}

void text_at(const PageLine& line) {
    text_at(line.column, line.row, line.colour, line.text);
}

void line_at(const PageLine& line) {
    line_at(line.column, line.row, line.colour, line.text);
}

void draw_lines(const PageLine* lines, int count) {
    for (int at = 0; at < count; ++at) line_at(lines[at]);
}

Text255 after_blanks(int count, TextSpan text) {
    Text255 line;
    for (int i = 0; i < count; ++i) line.push_back(' ');
    line.append(text);
    return line;
}

Text255 joined(TextSpan a, TextSpan b, TextSpan c) {
    Text255 line(a);
    line.append(b);
    line.append(c);
    return line;
}
