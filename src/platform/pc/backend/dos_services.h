// What the simulated PC's own command interpreter needs of DOS beyond the programs' platform
// interface: the file system, the environment, standard output and EXEC.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pc/dosfs/dosfs.h"

namespace pc {

// The PC's drives, over the machine folder; current drive and directories live in the shared
// machine image.
dosfs::FileSystem& file_system();

// The DOS environment of this program (CP437); children started by exec_program get a copy.
std::string env_get(std::string_view name);  // name matched in capitals; "" when absent
void env_set(std::string_view name, std::string_view value);  // an empty value removes it
std::vector<std::pair<std::string, std::string>> env_all();

// DOS standard output: CR, LF, BS, TAB and BEL act as control codes, every other byte is a CP437
// glyph; written at the cursor in the current colours, with wrapping and scrolling. Goes to a
// file instead when this program's standard output has been redirected.
void console_write(std::string_view bytes);

// DOS buffered keyboard input, as the prompt reads a line: the line editor of read_line, except
// that Ctrl-C or Ctrl-Break abandons the line; then "^C" and a line end are echoed, `broken` is
// set and the line given is empty.
std::string read_dos_line(int capacity, bool& broken);

// Standard output of a child: the screen, or a host file (created, or appended to).
struct OutputRedirect {
    std::string host_path;
    bool append = false;
};

// Runs a .COM or .EXE program of the PC (a host executable stored under its DOS name) with a
// command tail, and waits for it. Gives the DOS error of the start (0 when it started) and the
// child's exit code.
uint16_t exec_program(std::string_view dos_program_path, std::string_view tail, int& exit_code,
                      const OutputRedirect* output = nullptr);

// Whether the machine is going down (a warm restart was asked for, or the keyboard input ended):
// every program that waited for a child ends at once when this is true.
bool machine_halting();

}  // namespace pc
