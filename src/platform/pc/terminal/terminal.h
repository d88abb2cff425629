// The terminal that shows the PC: raw input, the alternate screen and the cursor, switched on for
// the PC's run and switched off again symmetrically, also on the error paths and on signals.
#pragma once

#include "platform/pc/machine/machine_image.h"

namespace pc {

// Whether the terminal on standard output is at least 80 x 25 (true when it is no terminal).
bool terminal_large_enough(int& columns, int& rows);
// Takes the terminal over (when standard output is one) and marks the image's shadow so that the
// programs draw there. Nothing happens for a pipe or file.
void terminal_enter(Image& image);
// Gives the terminal back as it was; safe to call more than once.
void terminal_leave();

}  // namespace pc
