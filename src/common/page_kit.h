// The drawing steps that the package's pages are made of: a text at its place in its colour, a
// centred text, the framed title at the top of every page, and tables of fixed page lines.
#pragma once

#include "common/bounded_string.h"

// `text` at (column, row) in `colour` (a foreground, 16 added for blink); the cursor stays after
// it.
void text_at(int column, int row, int colour, TextSpan text);
// The same, then the cursor to column 1 of the next row.
void line_at(int column, int row, int colour, TextSpan text);

// The column at which `text` stands centred on a row (1 when it is wider than the screen).
int centred_column(TextSpan text);
// `text` centred on `row` in `colour`, the rest of the row blanked in black first.
void centred_line(int row, int colour, TextSpan text);

// For line-oriented output that follows the command line: `text` from `column` of the cursor's
// row (the cells before it written as blanks), then column 1 of the next row.
void line_from_column(int column, TextSpan text);
// The same, centred on the row.
void centred_line_here(TextSpan text);

// Black on black, and the rest of the cursor's row blanked: how many pages end.
void black_rest_of_row();

// The title of every page, rows 1 to 3 from column 33: a light cyan rule, the name in white (the
// boot lock's and the tools' unless given; the installer's has one blank more), a light cyan
// rule. It does not clear the screen.
constexpr const char* TITLE_NAME = "  VELDRIX V 2.0 ";
void draw_title(TextSpan name = TITLE_NAME);

// The password box of the boot lock and the tools: rows `row` to `row` + 2 from `column`, white
// edges ("21 Char Max" on the bottom one) around a field of 21 blue "▒" cells; the cursor then
// stands on the first cell of the field. A label below it is the caller's.
void draw_password_box(int column, int row);

// One fixed line of a page.
struct PageLine {
    int column;
    int row;
    int colour;
    const char* text;
};
// One line's text at its place in its colour: the cursor stays after it, or goes to the next row.
void text_at(const PageLine& line);
void line_at(const PageLine& line);
// Each line with line_at, in order.
void draw_lines(const PageLine* lines, int count);
template <int N>
void draw_lines(const PageLine (&lines)[N]) {
    draw_lines(lines, N);
}

// `count` blanks followed by `text`, as one string.
Text255 after_blanks(int count, TextSpan text);
// Up to three texts joined.
Text255 joined(TextSpan a, TextSpan b, TextSpan c = TextSpan());
