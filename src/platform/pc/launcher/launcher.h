// The launcher's commands.
#pragma once

#include <string>

namespace launcher {

// Exit statuses of the launcher itself, beyond the exit code of the command line.
constexpr int status_usage = 64;        // wrong command line
constexpr int status_no_machine = 65;   // the machine folder or its drive C: is missing
constexpr int status_no_terminal = 66;  // the terminal is smaller than 80 x 25
constexpr int status_end_of_input = 124;
constexpr int status_restarted = 125;

struct Options {
    std::string machine_dir = "pc";
    std::string rom_dir;  // where COMMAND.COM comes from: <launcher's directory>/pc-rom
};

int boot(const Options& options);
int run(const Options& options, const std::string& line_utf8);
int screen(const Options& options, bool with_attributes);

}  // namespace launcher
