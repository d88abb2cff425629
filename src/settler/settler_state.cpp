#include "settler/settler_state.h"

SettlerState g_settler;

void reset_settler_state() {
    g_settler.target_drive.clear();
    g_settler.target_root.clear();
    g_settler.target_dir.clear();
    g_settler.boot_drive.clear();
    g_settler.drop_first_line = false;
    g_settler.config_written = false;
    g_settler.switches_added = false;
    g_settler.install_line.wipe();
    g_settler.install_shown.clear();
    for (LookupResult& path : g_settler.found_path) path.clear();
    for (bool& existed : g_settler.existed_before) existed = false;
}
