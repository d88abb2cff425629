// The lock's lines: the one description that the writer, the summary page, the recogniser of an
// earlier installation's lines and the boot switches (LOCKOFF, LOCKON) all read.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "start_files/start_files.h"
#include "start_files/start_texts.h"

// The answers the lines are made from, and what follows from them.
struct LockLines {
    Text255 target_drive;       // as typed, default "C"
    Text255 target_dir;         // as typed, default "VDX"
    Text255 boot_drive;         // as typed, default "C"
    bool with_install = false;  // the configuration file starts the lock too
    bool own_switches = false;  // it gets SETTLER's SWITCHES=/N: no SWITCHES line of the user's
                                // is read before every choice of a menu
    int switches_given_n = 0;   // else its SWITCHES lines that got /N at their end
    Text255 install;            // what follows "INSTALL=" in its line: the program, its tail
    Text255 install_shown;      // the same as the summary shows it: without the key
};

// When a row's line is written.
enum class LineWritten : uint8_t {
    always,
    two_drives,    // only when the installation drive is not the boot drive
    own_switches,  // only with the INSTALL= line, and only when `own_switches` says so
    with_install,  // only when the configuration file starts the lock
};

// How a line of a start-up file is recognised as the row's, whole or as the begun last line of a
// file that a crash cut short.
enum class LineShape : uint8_t {
    exact,         // the row's text, byte for byte (cut short: its beginning)
    drive,         // a drive letter and ":" (cut short: at most two bytes)
    directory,     // the row's text and a directory (cut short: the beginning of either)
    lock_command,  // the batch's command that starts the lock: the row's text, or the lock's
                   // program name, in any letter case, after blanks and an "@"
    install_line,  // the INSTALL= line that starts the lock: a program path ending in the lock's
                   // program name (or its standby name), then " /BOOT"
};

struct LockLineRow {
    StartRole role;
    LineWritten when;
    // The text: `text`, then the answer (nullptr: none; the summary shows `shown` instead), then
    // `after`.
    const char* text;
    Text255 LockLines::*answer;
    Text255 LockLines::*shown;
    const char* after;
    LineShape shape;
    // LOCKOFF turns it into a REM line, LOCKON back: the line that starts the lock. It is
    // recognised after "REM " too.
    bool switched;
};

// In the order they stand at the head of their file.
constexpr LockLineRow LOCK_LINES[] = {
    {StartRole::batch, LineWritten::always, start_text::ECHO_OFF, nullptr, nullptr, "",
     LineShape::exact, false},
    {StartRole::batch, LineWritten::two_drives, "", &LockLines::target_drive,
     &LockLines::target_drive, ":", LineShape::drive, false},
    {StartRole::batch, LineWritten::always, start_text::CD_ROOT, &LockLines::target_dir,
     &LockLines::target_dir, "", LineShape::directory, false},
    {StartRole::batch, LineWritten::always, start_text::START_LOCK, nullptr, nullptr, "",
     LineShape::lock_command, true},
    {StartRole::batch, LineWritten::two_drives, "", &LockLines::boot_drive, &LockLines::boot_drive,
     ":", LineShape::drive, false},
    {StartRole::batch, LineWritten::always, start_text::CD_ROOT, nullptr, nullptr, "",
     LineShape::exact, false},
    {StartRole::config, LineWritten::own_switches, start_text::SWITCHES_LINE, nullptr, nullptr, "",
     LineShape::exact, false},
    {StartRole::config, LineWritten::with_install, start_text::INSTALL_WORD, &LockLines::install,
     &LockLines::install_shown, "", LineShape::install_line, true},
};
constexpr int LOCK_LINE_COUNT = sizeof LOCK_LINES / sizeof LOCK_LINES[0];

// DOS runs INSTALL= lines of its configuration file from version 4.00 on, and hands the program
// at most 126 characters of command tail, at most 79 of program path.
constexpr uint16_t FIRST_DOS_WITH_INSTALL = 400;
constexpr int MAX_INSTALL_TAIL = 126;
constexpr int MAX_INSTALL_PROGRAM = 79;

// The INSTALL= line for the installation directory, with the password-file key `key` when it is
// usable; false (no line) when it would not fit what DOS hands to a program or could not be
// parsed back (a blank in the directory).
bool make_install_line(LockLines& lines, TextSpan key);

// The INSTALL= line's key word, " VELDRIX_PWKEY=<key>" at its end, hands the run from the
// configuration file the password-file key (DOS gives that run no environment). Where the word
// begins in a line (the name in any letter case): the index of its blank, or `size` for none.
int install_key_word_at(const uint8_t* line, int size);
// `line` up to its key word, then the key word of `key` (none for an empty key), into `into`;
// false, with `into` as it was, when the command tail DOS hands the program (from `tail_from`,
// the blank after the program's path) would be too long.
bool with_install_key(TextSpan line, int tail_from, TextSpan key, Text255& into);

// Whether the row's line is written for these answers.
bool lock_line_written(const LockLines& lines, const LockLineRow& row);
// The row's text; `shown` gives the INSTALL= line as the summary shows it.
Text255 lock_line_text(const LockLines& lines, const LockLineRow& row, bool shown = false);

// ---- Recognising lines of the start-up files

// A line of the file that matches a switched row of the role: as it runs, or after "REM " as
// LOCKOFF leaves it. Letter case, blanks and an "@" are allowed as DOS allows them.
enum class LineKind : uint8_t { other, running, remarked };
LineKind start_line_kind(StartRole role, const uint8_t* line, int size);

// Whether a line may be the row's line, whole (`whole`) or as the begun last line of a file cut
// short; for the recogniser of an earlier installation's head.
bool head_line_fits(const LockLineRow& row, TextSpan line, bool whole);

// The echo-off forms that, as the first line of the user's batch, are left out.
bool is_echo_off_line(TextSpan line);
