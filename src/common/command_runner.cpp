// DOS commands through the command interpreter that COMSPEC names.
#include "common/command_runner.h"

#include "platform/platform.h"

uint16_t run_dos_command(TextSpan tail) {
    // Looked up afresh for every run; an absent COMSPEC gives an empty path, whose start fails.
    const Text255 interpreter = env_lookup("COMSPEC");
    return run_command(interpreter, tail);
}

void note_command_failure(uint16_t code) {
    if (code != 0) put_line("Could not execute COMMAND.COM");
}
