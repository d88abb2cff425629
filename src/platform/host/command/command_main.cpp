// COMMAND.COM of the simulated PC: started with "/C line", "/P" (at power-on) or nothing.
#include <string>

#include "common/platform.h"
#include "host_dos_view.h"
#include "shell.h"

void command_main() {
    static command::HostDosView dos;
    static command::Shell shell(dos);
    const Text255 tail = command_tail();
    const int exit_code = shell.run_start_tail(std::string(tail.data(), tail.size()));
    end_program(exit_code);
}

#include "platform/host/host_program.h"

int main(int argc, char** argv) {
    return host_program_main(argc, argv, command_main);
}
