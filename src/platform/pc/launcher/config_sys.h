// CONFIG.SYS as DOS reads it at start-up, for the lines the simulated PC acts on: INSTALL=.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// A program that CONFIG.SYS starts before the command interpreter.
struct InstallLine {
    std::string program;  // the path as written (CP437)
    std::string tail;     // the rest of the line from the blank after the path ("" when none)
};

// The INSTALL= lines of a CONFIG.SYS, in their order. The keyword is matched in any letter case
// after leading blanks, with blanks allowed around "="; CR LF, LF or CR ends a line and a Ctrl-Z
// ends the file; REM lines, other keywords and lines without "=" are skipped.
std::vector<InstallLine> install_lines(std::string_view config_sys);

}  // namespace launcher
