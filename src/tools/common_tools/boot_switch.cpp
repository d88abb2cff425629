#include "tools/common_tools/boot_switch.h"

#include "common/file_lookup.h"
#include "common/platform.h"
#include "common/types.h"
#include "tools/common_tools/drive_argument.h"
#include "tools/common_tools/password_box.h"
#include "tools/common_tools/password_check.h"
#include "tools/common_tools/tool_screen.h"
#include "tools/common_tools/tool_secrets.h"

namespace {

struct SwitchTexts {
    const char* page_name;
    const char* already;
    const char* done;
};
constexpr SwitchTexts OFF_TEXTS = {
    "Turn The Boot Lock Off At Start-Up",
    "The Boot Lock Is Already Off At Start-Up.",
    "Done. The Boot Lock Will Not Run At Start-Up.",
};
constexpr SwitchTexts ON_TEXTS = {
    "Turn The Boot Lock On At Start-Up",
    "The Boot Lock Is Already On At Start-Up.",
    "Done. The Boot Lock Will Run At Start-Up Again.",
};
constexpr const char* ASK_PASSWORD = "Enter Password Of Key 1";
constexpr const char* ESCAPED = "Esc Pressed. Nothing Was Changed.";
constexpr const char* NO_PASSWORD = "No Password Typed. Nothing Was Changed.";
constexpr const char* WRONG_PASSWORD = "Wrong Password! Nothing Was Changed.";
constexpr const char* NOT_CONFIGURED = "Program Has Not Been Configured. Run KEYSET.EXE";
constexpr const char* NOT_REWRITTEN = "AUTOEXEC.BAT Could Not Be Rewritten. It Was Left As It Was.";

// "C:\AUTOEXEC.BAT" followed by `rest`.
Text255 autoexec_message(char drive, TextSpan rest) {
    Text255 message;
    message.push_back(drive);
    message.append(":\\AUTOEXEC.BAT");
    message.append(rest);
    return message;
}

// What AUTOEXEC.BAT holds now; ends the run when there is nothing to switch.
void check_autoexec(char drive, BootSwitch direction, const SwitchTexts& texts) {
    Text255 path = autoexec_message(drive, "");
    int handle = file_open(path, FileMode::read);
    if (handle == no_file) fail_tool(autoexec_message(drive, " Not Found."));
    StartLines found;
    bool read_ok = copy_switched(handle, no_file, direction, found);
    file_close(handle);
    if (!read_ok) fail_tool(autoexec_message(drive, " Could Not Be Read."));
    int32_t to_switch = direction == BootSwitch::off ? found.running : found.remarked;
    int32_t switched = direction == BootSwitch::off ? found.remarked : found.running;
    if (to_switch > 0) return;
    if (switched == 0) fail_tool(autoexec_message(drive, " Has No VELDRIX Line."));
    show_tool_message(OUTCOME_ROW, texts.already, colour::light_cyan);
    end_tool(0);
}

void require_key_1_password() {
    LookupResult found = find_required("PW1.DAT");
    if (found.empty()) fail_tool(NOT_CONFIGURED);
    EntryEnd end = read_password_entry(ASK_PASSWORD, g_tool_secrets.typed);
    if (end == EntryEnd::escaped) fail_tool(ESCAPED);
    if (end == EntryEnd::empty) fail_tool(NO_PASSWORD);
    PasswordCheck check = check_key_password(found, g_tool_secrets.typed);
    g_tool_secrets.typed.wipe();
    if (check == PasswordCheck::unreadable) fail_tool(NOT_CONFIGURED);
    if (end != EntryEnd::typed || check != PasswordCheck::matches) fail_tool(WRONG_PASSWORD);
}

}  // namespace

void run_boot_switch(BootSwitch direction, TextSpan tool_name) {
    wipe_tool_secrets();
    const SwitchTexts& texts = direction == BootSwitch::off ? OFF_TEXTS : ON_TEXTS;
    show_tool_title(texts.page_name);
    char drive = drive_argument(command_tail(), 'C');
    if (drive == 0) {
        Text255 usage("Usage: ");
        usage.append(tool_name);
        usage.append(" [Drive:]");
        fail_tool(usage);
    }
    finish_interrupted_rewrite(drive);
    check_autoexec(drive, direction, texts);
    require_key_1_password();
    if (!rewrite_autoexec(drive, direction)) fail_tool(NOT_REWRITTEN);
    show_tool_message(OUTCOME_ROW, texts.done, colour::light_cyan);
    end_tool(0);
}
