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
constexpr const char* NOT_REWRITTEN = " Could Not Be Rewritten. It Was Left As It Was.";
constexpr StartFile BOTH_FILES[] = {StartFile::autoexec, StartFile::config};

// The file's path followed by `rest`: "C:\AUTOEXEC.BAT Not Found.".
Text255 file_message(const StartFileNames& names, TextSpan rest) {
    Text255 message(names.file);
    message.append(rest);
    return message;
}

// The lines of one start-up file that start the lock, on and off; false when it cannot be read.
bool count_start_lines(const StartFileNames& names, StartFile file, StartLines& found) {
    int handle = file_open(names.file, FileMode::read);
    if (handle == no_file) return false;
    bool read_ok = copy_switched(file, handle, no_file, BootSwitch::off, found);
    file_close(handle);
    return read_ok;
}

struct SwitchPlan {
    bool needed[2] = {false, false};  // per file of BOTH_FILES
};

// What the start-up files hold now; ends the run when there is nothing to switch. AUTOEXEC.BAT
// must be there; CONFIG.SYS counts when it is.
SwitchPlan plan_switch(const StartFileNames (&names)[2], BootSwitch direction,
                       const SwitchTexts& texts) {
    SwitchPlan plan;
    int32_t to_switch = 0, switched = 0;
    for (int i = 0; i < 2; ++i) {
        StartLines found;
        bool present = file_exists(names[i].file);
        if (!present && BOTH_FILES[i] == StartFile::autoexec) {
            fail_tool(file_message(names[i], " Not Found."));
        }
        if (!present) continue;
        if (!count_start_lines(names[i], BOTH_FILES[i], found)) {
            fail_tool(file_message(names[i], " Could Not Be Read."));
        }
        int32_t here = direction == BootSwitch::off ? found.running : found.remarked;
        plan.needed[i] = here > 0;
        to_switch += here;
        switched += direction == BootSwitch::off ? found.remarked : found.running;
    }
    if (to_switch > 0) return plan;
    if (switched == 0) fail_tool(file_message(names[0], " Has No VELDRIX Line."));
    show_tool_message(OUTCOME_ROW, texts.already, colour::light_cyan);
    end_tool(0);
}

void require_key_1_password() {
    LookupResult found = find_required(PASSWORD_FILE_1);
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

bool switch_start_file(const StartFileNames& names, StartFile file, BootSwitch direction) {
    file_delete(names.fresh);
    int from = file_open(names.file, FileMode::read);
    if (from == no_file) return false;
    int to = file_open(names.fresh, FileMode::create);
    if (to == no_file) {
        file_close(from);
        return false;
    }
    StartLines found;
    bool ok = copy_switched(file, from, to, direction, found);
    file_close(from);
    ok = file_commit(to) && ok;
    ok = file_close(to) && ok;
    if (!ok) {
        file_delete(names.fresh);
        return false;
    }
    return put_fresh_in_place(names);
}

void run_boot_switch(BootSwitch direction, TextSpan tool_name) {
    wipe_tool_secrets();
    const SwitchTexts& texts = direction == BootSwitch::off ? OFF_TEXTS : ON_TEXTS;
    show_tool_title(texts.page_name);
    uint8_t boot_number = dos_boot_drive();  // 1 = A:
    char boot_drive =
        boot_number >= 1 && boot_number <= 26 ? static_cast<char>('A' + boot_number - 1) : 'C';
    char drive = drive_argument(command_tail(), boot_drive);
    if (drive == 0) {
        Text255 usage("Usage: ");
        usage.append(tool_name);
        usage.append(" [Drive:]");
        fail_tool(usage);
    }
    Text255 root = drive_root(drive);
    // Ten paths: in static storage, not on the program's small stack; set anew for every run.
    static StartFileNames names[2];
    for (int i = 0; i < 2; ++i) names[i] = start_file_names(BOTH_FILES[i], root);
    for (const StartFileNames& file_names : names) finish_interrupted_rewrite(file_names);
    SwitchPlan plan = plan_switch(names, direction, texts);
    require_key_1_password();
    // The file that still starts the lock goes last when it is turned off and first when it is
    // turned on, so that the one moment without AUTOEXEC.BAT is covered by CONFIG.SYS.
    for (int step = 0; step < 2; ++step) {
        int i = direction == BootSwitch::off ? step : 1 - step;
        if (!plan.needed[i]) continue;
        if (!switch_start_file(names[i], BOTH_FILES[i], direction)) {
            Text255 message(start_file_names(BOTH_FILES[i], "").file);
            message.append(NOT_REWRITTEN);
            fail_tool(message);
        }
    }
    show_tool_message(OUTCOME_ROW, texts.done, colour::light_cyan);
    end_tool(0);
}
