// FILEWARD.EXE, the file cipher front-end: one straight run of operations, each one job.
//
// A line-oriented program: every line is written at the cursor, in the colours found under the
// cursor at start, so the output follows the command line it was started from.
#pragma once

#include "common/bounded_string.h"

using FileNameText = BoundedString<12>;  // the name as typed, cut to 12 characters

// The run of the front-end.
void fileward_main();

// The batch, then cipher program A; the first one missing ends the run on its error page.
void require_cipher_tools();
[[noreturn]] void missing_tool_page(TextSpan message);

// Banner and first prompt: the typed name. An empty name ends the run with exit code 1.
FileNameText ask_file_name();

// What the lookup found: the name of a file here or in the root directory, and whether the
// recovery before the lookup finished or undid an interrupted change of that very file.
struct NamedFile {
    FileNameText name;
    bool change_recovered = false;
};
// Finishes an interrupted change in the named file's directory, looks the name up, and asks again
// while it is not found; an empty name ends the run with exit code 1.
NamedFile find_named_file(FileNameText name);
// Has the recovery finish or undo an interrupted change in the directory of `name` (a cut between
// the cipher's renames may have taken the file's name away) and says what it did; gives whether
// it dealt with `name` itself. A recovery that could not finish ends the run with exit code 1.
bool finish_interrupted_change(TextSpan name);
// After a recovery that finished or undid the change of the named file: says which form the file
// now has and that it was not changed again.
void report_recovered_file(TextSpan name);
// Whether `name` is the name of a file here or in the root directory. A name with a character
// that DOS does not allow in file names never is, so it never reaches a command.
bool named_file_found(TextSpan name);
// Whether the name could be a DOS path: no character that DOS does not allow in file names (nor
// a blank), a colon only after a leading drive letter. Only such a name goes into a command tail,
// where it cannot change what the command does.
bool file_name_allowed(TextSpan name);

// A file's name as DOS reads it: without drive and directory, in capitals, the name part cut to
// 8 characters and the extension to 3.
struct DosName {
    BoundedString<12> text;  // "NAME.EXT"
    int base_size = 0;       // the characters before the dot
};
// Whether DOS takes the name as one of its devices (CON, PRN, AUX, NUL, COM1 to COM4, LPT1 to
// LPT4, CLOCK$), in any directory and with any extension.
bool is_device_name(TextSpan name);
// Whether the name is one of the package's files (its programs, the cipher files, the manual) or
// of the files its programs keep (the configuration, the password files, the log).
bool is_package_file(TextSpan name);
// End the run with a line that says why, before anything is looked up or changed: a device
// name, a file of the package.
void refuse_protected_name(TextSpan name);
// End the run with a line that says why, before the command: a read-only file.
void refuse_read_only_file(TextSpan name);

// Has the cipher batch change the file in place and reports what became of it; a key setting
// that cannot stand in the command, or a run that left the file in the form it had, ends the run
// with exit code 1.
void run_file_cipher(TextSpan name);
