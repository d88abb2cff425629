// VELDRIX.EXE, the boot lock, top to bottom: it holds the start-up of the machine until the
// password of a configured key has been typed.
#include "cipher/file_cipher.h"
#include "common/boot_mark.h"
#include "common/break_guard.h"
#include "common/config_file.h"
#include "common/file_helpers.h"
#include "common/file_lookup.h"
#include "lock/lock_state.h"
#include "lock/lock_texts.h"
#include "lock/veldrix.h"
#include "platform/platform.h"
#include "start_files/lock_standby.h"
#include "start_files/start_files.h"

void veldrix_main() {
    // Before any DOS call: no break, typed or noticed by DOS, may end the lock.
    ignore_dos_ctrl_c();
    arm_break_guard();
    reset_lock_state();
    take_start_tail();
    show_lock_banner();
    finish_interrupted_changes();
    check_lock_files();
    const KeySlot key = read_key_count() == 1 ? '1' : choose_key();
    unlock_with(key);
    finish_unlocked();
}

// The start-up files of the boot drive, found and their interrupted rewrite finished. Their
// names are needed only here; they stay out of the stack, whose size is set by its deepest use.
[[gnu::noinline]] void finish_start_file_rewrites(char boot_drive) {
    static StartLayout layout;
    finish_interrupted_rewrites(drive_root(boot_drive), layout);
    // An installation cut while the lock stood under its standby name VELDRIX.COM as well: once
    // the configuration file no longer names the standby, it takes VELDRIX.EXE's name where that
    // is missing (an earlier version's installation cut between its delete and its rename) or goes.
    settle_lock_standby(TextSpan(), layout.config.file);
}

[[gnu::noinline]] void finish_interrupted_changes() {
    recover_replacement(PASSWORD_FILE_1, nullptr);
    finish_interrupted_configuration();
    // A rewrite of the start-up files that a power loss cut between its two renames: finished
    // here, so that no start runs without the user's lines (the configuration file's run does it
    // before the shell reads the start batch).
    const uint8_t boot_drive = dos_boot_drive();
    if (boot_drive >= 1 && boot_drive <= 26) {
        finish_start_file_rewrites(static_cast<char>('A' + boot_drive - 1));
    }
}

// The presence checks of start-up, in order. The configuration files are remembered where they
// were found, so that one lying only in the root directory is read there.
[[gnu::noinline]] void check_lock_files() {
    if (find_required(LOG_FILE_NAME).empty()) log_new();
    g_lock.config_path = find_required(CONFIG_FILE_NAME);
    if (g_lock.config_path.empty()) stop_not_configured();
    g_lock.password_path_1 = find_required(PASSWORD_FILE_1);
    if (g_lock.password_path_1.empty()) stop_not_configured();
    // A tool that an installation has just copied may stand under its work name for a moment.
    for (const char* tool : lock_text::TOOL_FILES) {
        if (find_required(tool).empty() && find_required(package_work_name(tool)).empty()) {
            not_found_page(tool);
        }
    }
}

// The number of keys from VELDRIX.CFG: 1 or 2. With PW1.DAT there, anything else (the 0 of an
// empty, damaged or unreadable file among them) is one key: the lock asks for key 1's password.
[[gnu::noinline]] int read_key_count() {
    TextFile config;
    config.open_read(g_lock.config_path);
    const int key_count = config.read_number();
    config.close();
    return key_count == 2 ? 2 : 1;
}

// The title, the stored password, the first entry, then the check, which returns only after a
// correct password.
[[gnu::noinline]] void unlock_with(KeySlot slot) {
    g_lock.key_number = slot;
    show_lock_banner();
    read_stored_password(slot);
    read_password();
    check_password(slot);
}

// A correct password: the access is logged and the start-up of the machine goes on.
[[gnu::noinline]] void finish_unlocked() {
    log_access();
    black_rest_of_row();
    log_correct();
    disarm_break_guard();
    cursor_to(1, screen_rows);
    cursor_restore();
    // Opened from CONFIG.SYS: the run from AUTOEXEC.BAT that follows in this start lets it pass.
    if (g_lock.started_from_config) set_boot_mark();
    end_lock(0);
}
