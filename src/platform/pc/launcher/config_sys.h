// The configuration file as DOS reads it at start-up (C:\FDCONFIG.SYS when it exists, as the
// FreeDOS kernel chooses, else C:\CONFIG.SYS), for the lines the simulated PC acts on: INSTALL=
// and SHELL=. The PC has no boot menu: a menu prefix ("!", "12?") is passed over.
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

// The command tail for the PC's COMMAND.COM: that of the last SHELL= (or SHELLHIGH=) line after its
// program (the PC has only its own interpreter), " /P" without one. Its COMMAND.COM takes
// FreeCOM's /P=FILE and /D.
std::string shell_tail(std::string_view config_sys);

}  // namespace launcher
