// The run of SETTLER.EXE, top to bottom. A completed installation ends with the restart.
#include "common/command_runner.h"
#include "common/page_kit.h"
#include "common/sound_effects.h"
#include "platform/platform.h"
#include "settler/settler.h"
#include "settler/settler_state.h"
#include "settler/settler_texts.h"

void run_target_dir_commands() {
    run_dos_command(joined(settler_text::TAIL_START, g_settler.lines.target_drive, ":"));
    run_dos_command(joined(settler_text::TAIL_CD_ROOT, g_settler.lines.target_dir));
}

void settler_main() {
    reset_settler_state();
    show_banner();
    cursor_hide();
    show_notice();
    check_package();
    show_banner();
    beep();
    ask_destination();
    check_start_layout();
    make_target_dir();
    copy_package();
    check_installed_package();
    wait_ms(2000);

    // The manual is printed and KEYSET is run from the installation directory.
    cursor_restore();
    set_back(0);
    {
        VectorsSwapped start_vectors;
        run_target_dir_commands();
    }

    offer_manual_print();
    run_keyset();
    rewrite_autoexec();  // ends through finish_early when the old file is short
    wait_ms(4000);
    show_summary_and_countdown();
    disks_flush();  // a restart by a jump to the BIOS passes by a disk cache's own flush
    warm_reboot();
}
