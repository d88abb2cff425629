#include "cipher/file_cipher.h"
#include "common/config_file.h"
#include "common/file_lookup.h"
#include "lock/lock_state.h"
#include "lock/lock_texts.h"
#include "lock/veldrix.h"

void finish_interrupted_changes() {
    recover_replacement(text::PASSWORD_FILE_1, nullptr);
    finish_interrupted_configuration();
}

// The presence checks of start-up, in order. The configuration files are remembered where they
// were found, so that one lying only in the root directory is read there.
void check_lock_files() {
    if (find_required(text::LOG_NAME).empty()) log_new();
    lock.config_path = find_required(text::CONFIG_NAME);
    if (lock.config_path.empty()) stop_not_configured();
    lock.password_path_1 = find_required(text::PASSWORD_FILE_1);
    if (lock.password_path_1.empty()) stop_not_configured();
    for (const char* tool : text::TOOL_FILES) {
        if (find_required(tool).empty()) not_found_page(tool);
    }
}
