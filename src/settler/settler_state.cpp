#include "settler/settler_state.h"

SettlerState g_settler;

void reset_settler_state() {
    g_settler.target_root.clear();
    g_settler.lines = LockLines();
    g_settler.layout = StartLayout();
    g_settler.rewrite.forget_files();
    g_settler.config_saved = false;
    g_settler.batch_saved = false;
    g_settler.close_boot_keys = false;
    for (LookupResult& path : g_settler.found_path) path.clear();
    for (bool& existed : g_settler.existed_before) existed = false;
}
