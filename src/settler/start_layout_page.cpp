// Before anything changes: a start-up that runs no start batch file (the SHELL= line has no /P or
// has /D, or names a batch on a drive that is not there) is shown, with what the lock will then
// rely on, and the user may quit. A start-up that nothing of the lock's could start is refused. A
// FreeDOS menu, at which F5 skips every line of the configuration file, is taken out only when the
// user agrees, and so is the BootKeys of Windows 95's and 98's MSDOS.SYS.
#include "common/page_kit.h"
#include "common/types.h"
#include "platform/platform.h"
#include "settler/settler.h"
#include "settler/settler_state.h"
#include "settler/settler_texts.h"
#include "start_files/msdos_sys.h"

namespace {

void show_batch_page(const StartLayout& layout) {
    const PathText& config = layout.config.file;
    if (!g_settler.lines.with_install) {
        error_page(settler_text::CANNOT_LOCK, 2, true);
    }
    const bool none = layout.batch_start == BatchStart::none;
    show_banner();
    line_at(settler_text::NOTE);
    put_line();
    set_fore(colour::white);
    put_line(joined("    ", config,
                    none ? settler_text::NO_BATCH_RUNS : settler_text::BATCH_UNWRITABLE));
    put_line(none ? settler_text::NO_BATCH_RUNS_WHY : settler_text::BATCH_UNWRITABLE_WHY);
    put_line(joined(settler_text::RELIES_ON, config, settler_text::RELIES_ON_END));
    line_at(settler_text::NOTICE_CHOICES);
    if (read_choice_key() == key::escape) quit_unchanged();
    show_banner();
}

// Y goes on; N or Esc quits; other keys are passed over.
void read_yes_or_quit() {
    for (;;) {
        const uint8_t key = read_choice_key();
        if (key == 'Y' || key == 'y') break;
        if (key == 'N' || key == 'n' || key == key::escape) quit_unchanged();
    }
}

// Y goes on with the menu to be taken out.
void show_menu_page(const StartLayout& layout, uint8_t choice) {
    namespace text = settler_text;
    show_banner();
    line_at(text::NOTE);
    put_line();
    set_fore(colour::white);
    put_line(joined("    ", layout.config.file, text::MENU_HELD));
    put_line(text::MENU_F5_SKIPS);
    const char digit[2] = {static_cast<char>('0' + choice), 0};
    put_line(joined(text::MENU_TAKEN_OUT, digit, text::MENU_TAKEN_OUT_END));
    put_line(joined(text::MENU_KEPT_AS, bare_name(layout.config.saved), "."));
    line_at(text::MENU_CHOICES);
    read_yes_or_quit();
    show_banner();
}

// Y goes on with BootKeys=0 to be set in MSDOS.SYS.
void show_boot_keys_page(TextSpan root) {
    namespace text = settler_text;
    const StartFileNames names = msdos_sys_names(root);
    show_banner();
    line_at(text::NOTE);
    put_line();
    set_fore(colour::white);
    put_line(joined("    ", names.file, text::BOOT_KEYS_SKIP));
    put_line(text::BOOT_KEYS_OFF);
    put_line(joined(text::BOOT_KEYS_KEPT_AS, bare_name(names.saved), "."));
    line_at(text::BOOT_KEYS_CHOICES);
    read_yes_or_quit();
    show_banner();
}

}  // namespace

void check_start_layout() {
    settle_lock_lines();
    StartLayout& layout = g_settler.layout;
    find_start_layout(joined(g_settler.lines.boot_drive, ":\\"), layout);
    if (layout.batch_start != BatchStart::runs) show_batch_page(layout);
    const Text255 root = joined(g_settler.lines.boot_drive, ":\\");
    if (msdos_sys_keys(root) == MsdosSysKeys::open) {
        show_boot_keys_page(root);
        g_settler.close_boot_keys = true;
    }
    if (!g_settler.lines.with_install) return;
    const LockLinePlan plan = g_settler.rewrite.plan_of(layout.config.file, layout.config_reader);
    if (!plan.safe) show_menu_page(layout, plan.default_choice);
}
