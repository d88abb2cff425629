// The lock's lines: the one description that the writer, the summary page, the recogniser of an
// earlier installation's lines and the boot switches (LOCKOFF, LOCKON) all read.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "start_files/start_files.h"

enum class LinePart : uint8_t {
    echo_off,      // @ECHO OFF
    target_drive,  // D:           (only when the two drives differ)
    cd_target,     // CD\VDX
    start_lock,    // VELDRIX
    boot_drive,    // C:           (only when the two drives differ)
    cd_root,       // CD\ .
    switches,      // SWITCHES=/N  (only when the configuration file has no SWITCHES line)
    install,       // INSTALL=C:\VDX\VELDRIX.EXE /BOOT C:\VDX [VELDRIX_PWKEY=<key>]
};

struct LockLineRow {
    StartRole role;
    LinePart part;
    bool switched;  // LOCKOFF turns it into a REM line, LOCKON back: the line that starts the lock
};

// In the order they stand at the head of their file.
constexpr LockLineRow LOCK_LINES[] = {
    {StartRole::batch, LinePart::echo_off, false},
    {StartRole::batch, LinePart::target_drive, false},
    {StartRole::batch, LinePart::cd_target, false},
    {StartRole::batch, LinePart::start_lock, true},
    {StartRole::batch, LinePart::boot_drive, false},
    {StartRole::batch, LinePart::cd_root, false},
    {StartRole::config, LinePart::switches, false},
    {StartRole::config, LinePart::install, true},
};
constexpr int LOCK_LINE_COUNT = sizeof LOCK_LINES / sizeof LOCK_LINES[0];

// The answers the lines are made from, and what follows from them.
struct LockLines {
    Text255 target_drive;       // as typed, default "C"
    Text255 target_dir;         // as typed, default "VDX"
    Text255 boot_drive;         // as typed, default "C"
    bool with_install = false;  // the configuration file starts the lock too
    bool own_switches = false;  // it gets SETTLER's SWITCHES=/N: no SWITCHES line of the user's
                                // is read before every choice of a menu
    int switches_given_n = 0;   // else its SWITCHES lines that got /N at their end
    Text255 install;            // the INSTALL= line
    Text255 install_shown;      // the same as the summary shows it: without the key
};

// DOS runs INSTALL= lines of its configuration file from version 4.00 on, and hands the program
// at most 126 characters of command tail, at most 79 of program path.
constexpr uint16_t FIRST_DOS_WITH_INSTALL = 400;
constexpr int MAX_INSTALL_TAIL = 126;
constexpr int MAX_INSTALL_PROGRAM = 79;

// The INSTALL= line for the installation directory, with the password-file key `key` when it is
// usable; false (no line) when it would not fit what DOS hands to a program or could not be
// parsed back (a blank in the directory).
bool make_install_line(LockLines& lines, TextSpan key);

// Whether the row's line is written for these answers.
bool lock_line_written(const LockLines& lines, const LockLineRow& row);
// The row's text; `shown` gives the INSTALL= line as the summary shows it.
Text255 lock_line_text(const LockLines& lines, LinePart part, bool shown = false);

// ---- Recognising lines of the start-up files

// A line of the file that matches a switched row: as it runs, or after "REM " as LOCKOFF leaves
// it. Letter case, blanks and an "@" are allowed as DOS allows them.
enum class LineKind : uint8_t { other, running, remarked };
LineKind start_line_kind(StartRole role, const uint8_t* line, int size);

// Whether a line may be the row's line, whole (`whole`) or as the begun last line of a file cut
// short; for the recogniser of an earlier installation's head.
bool head_line_fits(LinePart part, StartRole role, TextSpan line, bool whole);

// The echo-off forms that, as the first line of the user's batch, are left out.
bool is_echo_off_line(TextSpan line);
