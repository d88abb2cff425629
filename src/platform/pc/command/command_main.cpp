// COMMAND.COM of the simulated PC: started with "/C line", "/P" (at power-on) or nothing.
#include <string>

#include "host_dos_view.h"
#include "platform/platform.h"
#include "shell.h"

namespace {

// Whether the tail starts the permanent shell ("/P", in any letter case, after blanks).
bool is_permanent(const Text255& tail) {
    int at = 0;
    while (at < tail.size() && tail[at] == ' ') ++at;
    return at + 1 < tail.size() && tail[at] == '/' && (tail[at + 1] == 'P' || tail[at + 1] == 'p');
}

}  // namespace

void command_main() {
    static command::HostDosView dos;
    static command::Shell shell(dos);
    const Text255 tail = command_tail();
    // The permanent shell must outlive a Ctrl-Break: its break vector only clears the BIOS break
    // flag, so at the prompt the break reaches the line editor as a key, which drops the line.
    if (is_permanent(tail)) vector_set(0x1B, break_handler_address());
    const int exit_code = shell.run_start_tail(std::string(tail.data(), tail.size()));
    end_program(exit_code);
}

#include "platform/pc/backend/host_program.h"

int main(int argc, char** argv) {
    return host_program_main(argc, argv, command_main);
}
