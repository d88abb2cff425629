// The pure part of the command interpreter: a command line taken apart into its output
// redirection, its command word and its tail, and a tail into arguments, as DOS does it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace command {

constexpr int MAX_LINE_LENGTH = 127;  // a command line, typed or read from a batch file
constexpr int MAX_TAIL_LENGTH = 126;  // a program's command tail

// Blanks, tabs, commas, semicolons and equals signs separate arguments.
bool is_delimiter(char c);

struct Redirection {
    bool present = false;
    bool append = false;  // ">>" rather than ">"
    std::string target;
};

struct ParsedLine {
    bool syntax_error = false;  // a ">" without a target
    Redirection output;
    std::string word;  // the command word as typed: "CD..", "C:", "\VDX\KEYSET"
    std::string tail;  // what follows the word, redirections removed, blanks kept
};

// The command word and the raw rest of a line, nothing else removed (for IF, CALL and REM,
// whose rest is itself a command line).
struct CommandWord {
    std::string word;
    std::string rest;
};
CommandWord split_command_word(std::string_view line);

// Removes the redirections ("> FILE", ">>FILE"; the last one counts; never inside double
// quotes), then splits off the command word.
ParsedLine parse_line(std::string_view line);

// The leading letters of a command word, when the word can name an internal command: the letters
// end the word or are followed by ".", "\" (as in "CD..", "CD\DIR" and "ECHO."). The rest of the
// word goes before the tail.
struct InternalName {
    std::string name;  // upper case; "" when the word cannot be internal
    std::string rest;
};
InternalName internal_name_of(std::string_view word);

// "X:" alone: a drive change; gives the drive number (0 = A:) or -1.
int drive_change_of(std::string_view word);

// The arguments of a tail: split at delimiters; a double-quoted run stays together with its
// quotes. With `switches`, a "/" outside quotes also starts a new argument ("DIR/W").
std::vector<std::string> split_arguments(std::string_view tail, bool switches);

// How COMMAND.COM itself was started: "/C line", "/P", or neither. As FreeCOM takes them, "/P=FILE"
// runs FILE instead of C:\AUTOEXEC.BAT and "/D" runs no start batch.
struct StartMode {
    bool permanent = false;
    bool run_once = false;
    std::string line;                              // after /C, leading blanks removed
    std::string start_batch = "C:\\AUTOEXEC.BAT";  // "" after /D
};
StartMode parse_start_tail(std::string_view tail);

}  // namespace command
