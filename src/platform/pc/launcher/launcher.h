// The launcher's commands.
#pragma once

#include <string>

namespace launcher {

// Exit statuses of the launcher itself, beyond the exit code of the command line.
constexpr int STATUS_USAGE = 64;        // wrong command line
constexpr int STATUS_NO_MACHINE = 65;   // the machine folder or its drive C: is missing
constexpr int STATUS_NO_TERMINAL = 66;  // the terminal is smaller than 80 x 25
constexpr int STATUS_END_OF_INPUT = 124;
constexpr int STATUS_RESTARTED = 125;

struct Options {
    std::string machine_dir = "pc";
    std::string rom_dir;  // where COMMAND.COM comes from: <launcher's directory>/pc-rom
};

int boot(const Options& options);
int run(const Options& options, const std::string& line_utf8);
int screen(const Options& options, bool with_attributes);

}  // namespace launcher
