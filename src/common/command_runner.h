// Running a DOS command through the command interpreter named by COMSPEC.
//
// Callers exchange the interrupt vectors around their runs themselves: vectors_swap, one or more
// run_dos_command calls, vectors_swap, then (where the program checks) note_command_failure.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"

// Runs COMSPEC with the tail (which begins with "/C"); gives the DOS error of the start, 0 when
// the interpreter started, whatever the command then did.
uint16_t run_dos_command(TextSpan tail);

// "Could not execute COMMAND.COM" as a line at the cursor, in the colours in force, when the code
// is not 0.
void note_command_failure(uint16_t code);
