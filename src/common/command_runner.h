// Running a DOS command through the command interpreter named by COMSPEC.
//
// A child runs with the interrupt vectors found at the program's start in force: callers hold a
// VectorsSwapped for the span of their runs (one or more run_dos_command calls), then (where the
// program checks) call note_command_failure.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "platform/platform.h"

// The vectors found at start in force for as long as it lives; the program's own after it.
class VectorsSwapped {
  public:
    VectorsSwapped() { vectors_swap(); }
    ~VectorsSwapped() { vectors_swap(); }
    VectorsSwapped(const VectorsSwapped&) = delete;
    VectorsSwapped& operator=(const VectorsSwapped&) = delete;
};

// Runs COMSPEC with the tail (which begins with "/C"); gives the DOS error of the start, 0 when
// the interpreter started, whatever the command then did.
uint16_t run_dos_command(TextSpan tail);

// "Could not execute COMMAND.COM" as a line at the cursor, in the colours in force, when the code
// is not 0.
void note_command_failure(uint16_t code);
