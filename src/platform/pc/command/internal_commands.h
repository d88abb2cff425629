// The internal commands: one table, aliases as rows of their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace command {

class Shell;

struct Invocation {
    std::string name;                    // as in the table
    std::string tail;                    // what follows the name, blanks kept
    std::vector<std::string> arguments;  // the tail split, switches apart
};

// Gives 0 when the command did its work, 1 when it reported a failure. Internal commands leave
// ERRORLEVEL as it was.
using Handler = int (*)(Shell& shell, const Invocation& invocation);

struct InternalCommand {
    const char* name;
    Handler handler;
    const char* help;
    bool whole_line;  // the tail is itself a command line: no redirection of its own
};

// The row of an upper-case name, or nullptr.
const InternalCommand* find_internal(std::string_view name);

// Handlers, one file per command or per small group.
int run_cd(Shell& shell, const Invocation& invocation);
int run_md(Shell& shell, const Invocation& invocation);
int run_rd(Shell& shell, const Invocation& invocation);
int run_copy(Shell& shell, const Invocation& invocation);
int run_type(Shell& shell, const Invocation& invocation);
int run_del(Shell& shell, const Invocation& invocation);
int run_ren(Shell& shell, const Invocation& invocation);
int run_dir(Shell& shell, const Invocation& invocation);
int run_cls(Shell& shell, const Invocation& invocation);
int run_set(Shell& shell, const Invocation& invocation);
int run_path(Shell& shell, const Invocation& invocation);
int run_prompt(Shell& shell, const Invocation& invocation);
int run_exit(Shell& shell, const Invocation& invocation);
int run_echo(Shell& shell, const Invocation& invocation);
int run_rem(Shell& shell, const Invocation& invocation);
int run_if(Shell& shell, const Invocation& invocation);
int run_goto(Shell& shell, const Invocation& invocation);
int run_call(Shell& shell, const Invocation& invocation);
int run_shift(Shell& shell, const Invocation& invocation);
int run_pause(Shell& shell, const Invocation& invocation);

}  // namespace command
