// The table of internal commands.
#include "internal_commands.h"

namespace command {
namespace {

constexpr InternalCommand INTERNAL_COMMANDS[] = {
    {"CALL", run_call, "Runs a batch file from within a batch file and comes back.", true},
    {"CD", run_cd, "Shows or changes the current directory.", false},
    {"CHDIR", run_cd, "Shows or changes the current directory.", false},
    {"CLS", run_cls, "Clears the screen.", false},
    {"COPY", run_copy, "Copies files.", false},
    {"DEL", run_del, "Deletes files.", false},
    {"DIR", run_dir, "Lists the files of a directory.", false},
    {"ECHO", run_echo, "Shows a message, or turns the echo of commands on or off.", false},
    {"ERASE", run_del, "Deletes files.", false},
    {"EXIT", run_exit, "Ends the command interpreter.", false},
    {"GOTO", run_goto, "Goes on at a label of the batch file.", false},
    {"IF", run_if, "Runs a command when a condition holds.", true},
    {"MD", run_md, "Makes a directory.", false},
    {"MKDIR", run_md, "Makes a directory.", false},
    {"PATH", run_path, "Shows or sets the search path for programs.", false},
    {"PAUSE", run_pause, "Waits for a key.", false},
    {"PROMPT", run_prompt, "Sets the prompt.", false},
    {"RD", run_rd, "Removes an empty directory.", false},
    {"REM", run_rem, "A remark in a batch file.", true},
    {"REN", run_ren, "Renames files.", false},
    {"RENAME", run_ren, "Renames files.", false},
    {"RMDIR", run_rd, "Removes an empty directory.", false},
    {"SET", run_set, "Shows or sets environment variables.", false},
    {"SHIFT", run_shift, "Moves the batch parameters on by one.", false},
    {"TYPE", run_type, "Shows the contents of a file.", false},
};

}  // namespace

const InternalCommand* find_internal(std::string_view name) {
    for (const InternalCommand& row : INTERNAL_COMMANDS) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

}  // namespace command
