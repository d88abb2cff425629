// The run of SETTLER.EXE, top to bottom. A completed installation ends with the restart.
#include "common/command_runner.h"
#include "common/platform.h"
#include "common/sound_effects.h"
#include "setup/page_tools.h"
#include "setup/settler.h"
#include "setup/settler_state.h"
#include "setup/settler_texts.h"

void run_target_dir_commands() {
    run_dos_command(joined(text::TAIL_START, settler.target_drive, ":"));
    run_dos_command(joined(text::TAIL_CD_ROOT, settler.target_dir));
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
    make_target_dir();
    copy_package();
    check_installed_package();
    wait_ms(2000);

    // The manual is printed and KEYSET is run from the installation directory.
    cursor_restore();
    set_back(0);
    vectors_swap();
    run_target_dir_commands();
    vectors_swap();

    offer_manual_print();
    run_keyset();
    rewrite_autoexec();  // ends through finish_early when the old file is short
    wait_ms(4000);
    show_summary_and_countdown();
    warm_reboot();
}
