// Start of a package program on the simulated PC.
#include "platform/pc/backend/host_program.h"

#include "platform/pc/machine/machine.h"
#include "platform/platform.h"

int host_program_main(int argc, char** argv, void (*entry)()) {
    pc::Machine& machine = pc::machine();
    if (argc > 1) machine.command_tail = argv[1];
    pc::register_program();
    platform_start();
    entry();
    end_program(0);
}
