#include "tools/lockoff/remove_lock.h"

#include "common/file_helpers.h"
#include "common/page_kit.h"
#include "common/text_chars.h"
#include "common/types.h"
#include "platform/platform.h"
#include "start_files/start_files.h"
#include "start_files/start_removal.h"
#include "tools/common_tools/boot_switch.h"
#include "tools/common_tools/drive_argument.h"
#include "tools/common_tools/tool_screen.h"
#include "tools/common_tools/tool_secrets.h"

namespace {

constexpr const char* REMOVE_SWITCH = "/REMOVE";

// The run's texts. The page before the change, where the owner changed lines since the
// installation, has "Note!" on row 10 and rows 12 to 15 from column 1; the counts go at the end of
// the last two, which are left out when they would say 0.
struct RemoveTexts {
    const char* page_name;
    const char* usage;
    const char* not_in;
    const char* done;
    const char* files_stay;
    const char* too_long;
    const char* not_rewritten;
    const char* changed_since;
    const char* lines_stay;
    const char* keep_n;
    const char* menu_out;
    const char* keys;
    const char* lock_stays;
};
constexpr RemoveTexts TEXTS = {
    "Take The Boot Lock Out Of The Start-Up Files",
    "Usage: LOCKOFF /REMOVE [Drive:]",
    "The Boot Lock Is Not In The Start-Up Files.",
    "Done. The Boot Lock Is Out Of The Start-Up Files.",
    "Its Own Files Stay Until You Delete Its Directory.",
    " Has A Line Too Long. Nothing Was Changed.",
    " Could Not Be Rewritten. It Was Left As It Was.",
    " was changed since the installation.",
    "    Lines you changed stay as they are now, with what VELDRIX gave them:",
    "      SWITCHES lines that keep /N: ",
    "      lines of the start menu that stay taken out: ",
    "Y = Take The Lock Out     N = Quit",
    "The Lock Stays. Nothing Was Changed.",
};
constexpr PageLine NOTE = {40, 10, colour::yellow + colour::blink, "Note!"};
constexpr int PAGE_FIRST_ROW = 12;
constexpr int KEYS_COLUMN = 24;
constexpr int KEYS_ROW = 20;
constexpr int FILES_STAY_ROW = 18;

// What stays of the installation's changes in the configuration file; Y goes on, N or Esc ends
// the run with nothing changed, other keys are passed over.
void show_stays_page(const StartFileNames& config, const RemovalPlan& plan) {
    line_at(NOTE);
    int row = PAGE_FIRST_ROW;
    line_at(1, row++, colour::white, joined("    ", config.file, TEXTS.changed_since));
    line_at(1, row++, colour::white, TEXTS.lines_stay);
    if (plan.switches_keep_n > 0) {
        line_at(1, row++, colour::white, joined(TEXTS.keep_n, decimal(plan.switches_keep_n)));
    }
    if (plan.menu_stays_out > 0) {
        line_at(1, row++, colour::white, joined(TEXTS.menu_out, decimal(plan.menu_stays_out)));
    }
    line_at(KEYS_COLUMN, KEYS_ROW, colour::yellow, TEXTS.keys);
    for (;;) {
        const uint8_t key = read_key();
        if (key == 0) {
            read_key();  // an extended key's scan code
            continue;
        }
        if (key == 'Y' || key == 'y') break;
        if (key == 'N' || key == 'n' || key == key::escape) {
            show_tool_title(TEXTS.page_name);
            fail_tool(TEXTS.lock_stays);
        }
    }
    show_tool_title(TEXTS.page_name);
}

}  // namespace

bool removal_asked(TextSpan tail, TextSpan& rest) {
    int at = skip_blanks(tail, 0);
    const TextSpan word(REMOVE_SWITCH);
    if (tail.size - at < word.size || !same_letters(TextSpan(tail.data + at, word.size), word)) {
        return false;
    }
    at += word.size;
    if (at < tail.size && !is_blank(tail[at])) return false;
    rest = TextSpan(tail.data + at, tail.size - at);
    return true;
}

void run_lock_removal(TextSpan rest) {
    wipe_tool_secrets();
    show_tool_title(TEXTS.page_name);
    const char drive = drive_argument(rest, boot_drive_letter());
    if (drive == 0) fail_tool(TEXTS.usage);
    // In static storage, not on the program's small stack.
    static StartLayout layout;
    static StartRemoval removal;
    finish_interrupted_rewrites(drive_root(drive), layout);
    find_start_layout(drive_root(drive), layout);
    finish_interrupted_rewrite(layout.batch);

    const bool batch_runs = layout.batch_start == BatchStart::runs;
    const RemovalPlan batch =
        batch_runs ? removal.plan(StartRole::batch, layout.batch) : RemovalPlan();
    const RemovalPlan config = removal.plan(StartRole::config, layout.config, layout.config_reader);
    if (!batch.lock_found && !config.lock_found) {
        show_tool_message(OUTCOME_ROW, TEXTS.not_in, colour::light_cyan);
        end_tool(0);
    }
    const StartFileNames* const files[] = {&layout.batch, &layout.config};
    const RemovalPlan* const plans[] = {&batch, &config};
    for (int i = 0; i < 2; ++i) {
        if (plans[i]->lock_found && plans[i]->too_long) {
            fail_tool(joined(bare_name(files[i]->file), TEXTS.too_long));
        }
    }
    if (config.lock_found && config.stays() > 0) show_stays_page(layout.config, config);
    require_key_1_password();
    // The batch first: until the configuration file's turn its INSTALL= line (and its /N) still
    // hold every start, so no moment lets a start past the lock while it is meant to be in.
    const StartRole roles[] = {StartRole::batch, StartRole::config};
    for (int i = 0; i < 2; ++i) {
        if (!plans[i]->lock_found) continue;
        const ConfigReader reader =
            roles[i] == StartRole::config ? layout.config_reader : ConfigReader::any_dos;
        if (!removal.remove(roles[i], *files[i], reader)) {
            fail_tool(joined(bare_name(files[i]->file), TEXTS.not_rewritten));
        }
    }
    show_tool_message(OUTCOME_ROW, TEXTS.done, colour::light_cyan);
    show_tool_message(FILES_STAY_ROW, TEXTS.files_stay, colour::white);
    end_tool(0);
}
