// The installer's step on the start-up files of the boot drive: the configuration file first
// (where DOS runs INSTALL= lines), so that while the start batch is between its two renames the
// configuration file starts the lock, then the start batch. The files, the lock's lines and the
// crash-safe rewrite are the start-files module's.
#include "common/command_runner.h"
#include "common/file_helpers.h"
#include "common/page_kit.h"
#include "common/settings.h"
#include "platform/platform.h"
#include "settler/settler.h"
#include "settler/settler_state.h"
#include "settler/settler_texts.h"
#include "start_files/msdos_sys.h"
#include "start_files/start_rewrite.h"

namespace {

// Rewrites one start-up file; ends on an error page when it cannot be done, with the file as it
// was. Gives whether the user's own file is kept under its saved name.
bool rewrite_start_file(StartRole role, const StartFileNames& names) {
    switch (
        g_settler.rewrite.rewrite(role, names, g_settler.lines, g_settler.layout.config_reader)) {
        case RewriteOutcome::done:
            return file_exists(names.saved);
        case RewriteOutcome::not_saved:
            autoexec_error_page(
                joined(bare_name(names.file), settler_text::NOT_SAVED_AS,
                       joined(bare_name(names.saved), settler_text::LEFT_UNCHANGED)));
        case RewriteOutcome::not_written:
            break;
    }
    autoexec_error_page(joined(bare_name(names.file), settler_text::NOT_WRITTEN));
}

}  // namespace

void settle_lock_lines() {
    LockLines& lines = g_settler.lines;
    lines.own_switches = false;
    lines.switches_given_n = 0;
    Text255 key = env_lookup(PASSWORD_FILE_KEY_VARIABLE);
    lines.with_install = dos_version() >= FIRST_DOS_WITH_INSTALL && make_install_line(lines, key);
    key.wipe();
}

void rewrite_autoexec() {
    cursor_hide();
    text_at(settler_text::UPDATING);
    vectors_swap();

    run_dos_command(joined(settler_text::TAIL_START, g_settler.lines.boot_drive, ":"));
    run_dos_command(settler_text::TAIL_CD_ROOT);
    // From here on the root directory of the boot drive is current.
    StartLayout& layout = g_settler.layout;
    find_start_layout(joined(g_settler.lines.boot_drive, ":\\"), layout);
    if (g_settler.lines.with_install) {
        g_settler.config_saved = rewrite_start_file(StartRole::config, layout.config);
    }
    int old_line_count = 0;
    if (layout.batch_start == BatchStart::runs) {
        g_settler.batch_saved = rewrite_start_file(StartRole::batch, layout.batch);
        old_line_count = g_settler.rewrite.user_lines();
    }
    // MSDOS.SYS last, once the start-up files start the lock; a change of it that a power cut
    // interrupted is finished by the next run of SETTLER or LOCKON.
    if (g_settler.close_boot_keys) {
        const Text255 root = joined(g_settler.lines.boot_drive, ":\\");
        if (!close_msdos_sys_keys(root)) {
            autoexec_error_page(
                joined(bare_name(msdos_sys_names(root).file), settler_text::NOT_WRITTEN));
        }
    }
    // A short old file ends the run here, without the way back to the installation directory.
    if (old_line_count < 20) finish_early();

    run_target_dir_commands();
    vectors_swap();
}

void autoexec_error_page(TextSpan message) {
    vectors_swap();
    error_page(message, 2, true);
}
