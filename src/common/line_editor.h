// The line editing of read_line, the same on every machine: keys 32 to 255 are added while fewer
// than 126 are held; Backspace or Ctrl-S drops one, Esc or Ctrl-A all; Ctrl-D and Ctrl-F bring
// back one or all of the rest of the previous line; extended keys and other keys are ignored;
// Enter ends the line. The backend gives the keys (read_key) and shows the echo.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"

// How a backend shows the line as it is edited.
struct LineEcho {
    void (*show)(uint8_t glyph);  // one character at the cursor, which moves on
    void (*rub_out)();            // the character before the cursor off the screen, cursor back
    void (*end_line)();           // the cursor to column 1 of the next row
};

constexpr int LINE_HELD_MAX = 126;
using HeldLine = BoundedString<LINE_HELD_MAX>;

// One edited line. With `stop_on_break`, a key 3 (Ctrl-C, Ctrl-Break) abandons the line as DOS
// buffered input does: "^C" is shown, the line ends, `broken` is set, nothing is given and the
// previous line stays as it was.
HeldLine edit_line(const LineEcho& echo, bool stop_on_break, bool& broken);

// read_line: one edited line, cut to `capacity` (1 to 255); key 3 is ignored.
Text255 edit_line_cut(const LineEcho& echo, int capacity);

// Forgets the previous line (a machine that starts a program afresh).
void forget_previous_line();
