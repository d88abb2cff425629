// CLS and EXIT.
#include "command_helpers.h"

namespace command {

int run_cls(Shell& shell, const Invocation&) {
    shell.dos().clear_screen();
    return 0;
}

int run_exit(Shell& shell, const Invocation&) {
    shell.request_exit();
    return 0;
}

}  // namespace command
