#include "tools/common_tools/tool_secrets.h"

ToolSecrets g_tool_secrets;

void wipe_tool_secrets() {
    g_tool_secrets.typed.wipe();
    g_tool_secrets.new_typed.wipe();
    g_tool_secrets.new_again.wipe();
    g_tool_secrets.new_password.wipe();
}
