#include "tools/common_tools/tool_secrets.h"

ToolSecrets tool_secrets;

void wipe_tool_secrets() {
    tool_secrets.typed.wipe();
    tool_secrets.new_typed.wipe();
    tool_secrets.new_again.wipe();
    tool_secrets.new_password.wipe();
}
