#include "tools/common_tools/boot_switch.h"

#include "common/file_helpers.h"
#include "common/file_lookup.h"
#include "common/page_kit.h"
#include "common/settings.h"
#include "common/types.h"
#include "platform/platform.h"
#include "start_files/boot_switch_lines.h"
#include "start_files/lock_standby.h"
#include "start_files/start_texts.h"
#include "tools/common_tools/boot_keys.h"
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
constexpr StartRole BOTH_FILES[] = {StartRole::batch, StartRole::config};
constexpr PageLine MENU_NOTE = {40, 10, colour::yellow + colour::blink, "Note!"};
constexpr const char* MENU_LINES_STAY =
    "    start without it. The menu's own lines stay in the file after REM.";
constexpr PageLine MENU_KEYS = {24, 20, colour::yellow, start_text::MENU_KEYS};
constexpr const char* MENU_STAYS = "The Menu Stays. Nothing Was Changed.";

// The file's path followed by `rest`: "C:\AUTOEXEC.BAT Not Found.".
Text255 file_message(const StartFileNames& names, TextSpan rest) {
    Text255 message(names.file);
    message.append(rest);
    return message;
}

struct SwitchPlan {
    bool needed[2] = {false, false};  // per file of BOTH_FILES
};

// What one start-up file holds now; false when it is not there. The start batch must be there
// when the shell runs one (the run ends when it is not).
bool count_file(BootLineSwitch& lines, const StartFileNames& names, StartRole role,
                BootSwitch direction, StartLines& found) {
    found = StartLines();
    const bool present = file_exists(names.file);
    if (!present && role == StartRole::batch) fail_tool(file_message(names, " Not Found."));
    if (!present) return false;
    if (!lines.count(role, names.file, direction, found)) {
        fail_tool(file_message(names, " Could Not Be Read."));
    }
    return true;
}

// Y goes on with the menu to be taken out; N or Esc ends the run with nothing changed; other keys
// are passed over.
void show_menu_page(const StartFileNames& config, uint8_t choice, const SwitchTexts& texts) {
    line_at(MENU_NOTE);
    set_fore(colour::white);
    const char digit[2] = {static_cast<char>('0' + choice), 0};
    const Text255 rows[] = {
        joined("    ", config.file, start_text::MENU_HELD),
        Text255(start_text::MENU_F5_SKIPS),
        joined(start_text::MENU_TAKEN_OUT, digit, start_text::MENU_TAKEN_OUT_END),
        Text255(MENU_LINES_STAY),
    };
    for (int i = 0; i < 4; ++i) line_at(1, 12 + i, colour::white, rows[i]);
    line_at(MENU_KEYS);
    for (;;) {
        uint8_t key = read_key();
        if (key == 0) {
            read_key();  // an extended key's scan code
            continue;
        }
        if (key == 'Y' || key == 'y') break;
        if (key == 'N' || key == 'n' || key == key::escape) {
            show_tool_title(texts.page_name);
            fail_tool(MENU_STAYS);
        }
    }
    show_tool_title(texts.page_name);
}

// LOCKON over a configuration file that starts the lock checks what SETTLER checks: a FreeDOS
// menu, at whose "Select from Menu" F5 would skip the lock's line, goes for its default choice
// once the user agrees (the page), and SWITCHES=/N goes at the head where no SWITCHES line of the
// file's is read at every start. So no key at the start can pass the lock by once LOCKON is done.
void settle_config_form(BootLineSwitch& lines, const StartLayout& layout, StartLines& found,
                        const SwitchTexts& texts) {
    if (found.running + found.remarked == 0) return;
    const bool menu_out = !found.plan.safe;
    const uint8_t choice = found.plan.default_choice;
    if (menu_out) {
        show_menu_page(layout.config, choice, texts);
        lines.set_config_form(layout.config_reader, true, choice, false);
        count_file(lines, layout.config, StartRole::config, BootSwitch::on, found);
    }
    if (!found.plan.head_switches) return;
    lines.set_config_form(layout.config_reader, menu_out, choice, true);
    count_file(lines, layout.config, StartRole::config, BootSwitch::on, found);
}

// What the start-up files hold now; ends the run when there is nothing to switch. The
// configuration file counts when it is there. LOCKON also gives /N to a SWITCHES line that lacks
// it, and takes a menu out and writes SETTLER's SWITCHES=/N where the file needs them.
SwitchPlan plan_switch(BootLineSwitch& lines, const StartLayout& layout, BootSwitch direction,
                       const SwitchTexts& texts) {
    SwitchPlan plan;
    const StartFileNames* const names[2] = {&layout.batch, &layout.config};
    const bool batch_runs = layout.batch_start == BatchStart::runs;
    lines.set_config_form(layout.config_reader, false, 0, false);
    int32_t to_switch = 0, switched = 0;
    for (int i = 0; i < 2; ++i) {
        StartLines found;
        const bool batch = BOTH_FILES[i] == StartRole::batch;
        if (batch && !batch_runs) continue;
        if (!count_file(lines, *names[i], BOTH_FILES[i], direction, found)) continue;
        if (!batch && direction == BootSwitch::on) settle_config_form(lines, layout, found, texts);
        int32_t here = direction == BootSwitch::off ? found.running : found.remarked;
        if (direction == BootSwitch::on) {
            here += found.switches_without_n + found.install_keys_to_set + found.menu_lines +
                    found.head_lines + found.asked_switches;
        }
        plan.needed[i] = here > 0;
        to_switch += here;
        switched += direction == BootSwitch::off ? found.remarked : found.running;
    }
    if (to_switch > 0) return plan;
    if (switched == 0) fail_tool(file_message(*names[batch_runs ? 0 : 1], " Has No VELDRIX Line."));
    show_tool_message(OUTCOME_ROW, texts.already, colour::light_cyan);
    end_tool(0);
}

}  // namespace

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

void run_boot_switch(BootSwitch direction, TextSpan tool_name) {
    wipe_tool_secrets();
    const SwitchTexts& texts = direction == BootSwitch::off ? OFF_TEXTS : ON_TEXTS;
    show_tool_title(texts.page_name);
    char drive = drive_argument(command_tail(), boot_drive_letter());
    if (drive == 0) {
        Text255 usage("Usage: ");
        usage.append(tool_name);
        usage.append(" [Drive:]");
        fail_tool(usage);
    }
    // The layout and the buffers: in static storage, not on the program's small stack; set anew
    // for every run. An interrupted rewrite is finished first.
    static StartLayout layout;
    static BootLineSwitch lines;
    finish_interrupted_rewrites(drive_root(drive), layout);
    // An installation cut while the lock stood under its standby name as well: settled as the
    // lock's start settles it, in the installation directory, which is current.
    settle_lock_standby(TextSpan(), layout.config.file);
    // The batch of a FreeDOS menu's default choice, which the menu's removal keeps.
    find_start_layout(drive_root(drive), layout);
    finish_interrupted_rewrite(layout.batch);
    // LOCKON gives the INSTALL= line the password-file key of this run (none for the default),
    // the key under which it checks the password of key 1 below.
    Text255 key = env_lookup(PASSWORD_FILE_KEY_VARIABLE);
    lines.set_install_key(key,
                          direction == BootSwitch::on && (key.empty() || cipher_key_usable(key)));
    key.wipe();
    const StartFileNames* const names[2] = {&layout.batch, &layout.config};
    // LOCKON closes the keys of Windows 95's and 98's MSDOS.SYS first, after its page and the
    // password; the start-up files follow.
    const bool keys_closed =
        direction == BootSwitch::on && ask_to_close_boot_keys(drive_root(drive));
    if (keys_closed) {
        require_key_1_password();
        close_boot_keys(drive_root(drive));
    }
    SwitchPlan plan = plan_switch(lines, layout, direction, texts);
    if (!keys_closed) require_key_1_password();
    // The file that still starts the lock goes last when it is turned off and first when it is
    // turned on, so that the one moment without the start batch is covered by the configuration
    // file.
    for (int step = 0; step < 2; ++step) {
        int i = direction == BootSwitch::off ? step : 1 - step;
        if (!plan.needed[i]) continue;
        if (!lines.switch_file(BOTH_FILES[i], *names[i], direction)) {
            Text255 message(bare_name(names[i]->file));
            message.append(NOT_REWRITTEN);
            fail_tool(message);
        }
    }
    show_tool_message(OUTCOME_ROW, texts.done, colour::light_cyan);
    end_tool(0);
}
