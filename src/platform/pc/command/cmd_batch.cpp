// The batch commands: IF, GOTO, CALL, SHIFT, PAUSE and REM.
#include "batch_reader.h"
#include "command_helpers.h"
#include "if_condition.h"

namespace command {
namespace {

bool file_exists(Shell& shell, const std::string& name_pattern) {
    if (!has_wildcard(name_pattern)) {
        std::string host_path;
        return shell.files().find_file(name_pattern, host_path) == dosfs::ok;
    }
    std::string directory;
    return !matching_files(shell, name_pattern, directory).empty();
}

}  // namespace

int run_if(Shell& shell, const Invocation& invocation) {
    const IfCondition condition = parse_if(invocation.tail);
    bool holds = false;
    switch (condition.kind) {
        case IfCondition::invalid:
            shell.console_message(message::SYNTAX_ERROR);
            return 1;
        case IfCondition::exist:
            holds = file_exists(shell, condition.left);
            break;
        case IfCondition::errorlevel:
            holds = shell.errorlevel() >= condition.level;
            break;
        case IfCondition::equal:
            holds = condition.left == condition.right;
            break;
    }
    if (holds != condition.negate) shell.execute(condition.command);
    return 0;
}

int run_goto(Shell& shell, const Invocation& invocation) {
    BatchContext* batch = shell.batch();
    if (batch == nullptr) return 0;  // at the prompt GOTO does nothing
    batch->seeking_label = true;
    batch->label = goto_label(invocation.tail);
    batch->offset = 0;
    return 0;
}

int run_call(Shell& shell, const Invocation& invocation) {
    shell.execute(invocation.tail, true);
    return 0;
}

int run_shift(Shell& shell, const Invocation&) {
    BatchContext* batch = shell.batch();
    if (batch != nullptr && batch->first < batch->arguments.size()) ++batch->first;
    return 0;
}

int run_pause(Shell& shell, const Invocation&) {
    shell.out().write(message::PRESS_ANY_KEY);
    if (shell.dos().read_key() == 0) shell.dos().read_key();  // the second half of an extended key
    shell.out().line();
    return 0;
}

int run_rem(Shell&, const Invocation&) {
    return 0;
}

}  // namespace command
