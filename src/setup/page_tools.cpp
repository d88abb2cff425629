#include "setup/page_tools.h"

#include "common/platform.h"

Text255 after_blanks(int count, TextSpan text) {
    Text255 line;
    for (int i = 0; i < count; ++i) line.push_back(' ');
    line.append(text);
    return line;
}

void line_at(int column, int row, int colour, TextSpan text) {
    cursor_to(column, row);
    set_fore(colour);
    put_line(text);
}

void blank_rest_of_row_black() {
    set_fore(0);
    set_back(0);
    clear_line_end();
}

Text255 joined(TextSpan a, TextSpan b, TextSpan c) {
    Text255 line(a);
    line.append(b);
    line.append(c);
    return line;
}
