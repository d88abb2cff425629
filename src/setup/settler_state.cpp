#include "setup/settler_state.h"

SettlerState settler;

void reset_settler_state() {
    settler.target_drive.clear();
    settler.target_root.clear();
    settler.target_dir.clear();
    settler.boot_drive.clear();
    settler.checked_file.clear();
    settler.last_key = 0;
    settler.answered = false;
    settler.answer_yes = false;
    settler.discard_line.clear();
    settler.countdown = 0;
    settler.countdown_step = 0;
    settler.autoexec_file.close();
    settler.make_dir_command.clear();
    settler.drop_first_line = false;
    settler.config_written = false;
    settler.switches_added = false;
    settler.install_line.wipe();
    settler.install_shown.clear();
    for (LookupResult& path : settler.found_path) path.clear();
    for (bool& existed : settler.existed_before) existed = false;
}
