// The passwords a tool holds while it runs, in one place, so that every end of a run can wipe
// them from memory.
#pragma once

#include "common/bounded_string.h"

struct ToolSecrets {
    PasswordText typed;         // the current password, as typed
    PasswordText new_typed;     // a new password, as typed the first time
    PasswordText new_again;     // and the second time
    PasswordText new_password;  // the new password, once both entries agree
};

extern ToolSecrets g_tool_secrets;

void wipe_tool_secrets();
