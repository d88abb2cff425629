// VELDRIX.EXE, the boot lock: its pages and jobs, in the order the run meets them.
#pragma once

#include "common/bounded_string.h"
#include "common/types.h"

void veldrix_main();

// Start-up and flow.
// The command tail: " /BOOT <dir> [VELDRIX_PWKEY=<key>]" is the run from CONFIG.SYS (it clears
// the boot mark and changes to <dir>); any other is the run from AUTOEXEC.BAT, which takes the
// mark and ends at once with exit code 0 when the lock opened from CONFIG.SYS during this start.
void take_start_tail();
void show_lock_banner();
// Finishes or undoes the changes a power loss cut short: in the current directory a replacement
// by the cipher (KEYSET, WANDEL, a cipher run), KEYSET's VELDRIX.CFG and an installation's
// replacement of VELDRIX.EXE; on the boot drive a rewrite of the start-up files (SETTLER, LOCKON,
// LOCKOFF), through the same start-files code.
void finish_interrupted_changes();
void check_lock_files();
[[noreturn]] void not_found_page(TextSpan name);
[[noreturn]] void stop_not_configured();
void not_configured_page();
// A password file that is there but that no key the lock knows reads: a page that says so, and
// the start held there (only a restart leaves it).
[[noreturn]] void hold_unreadable_password_file();
int read_key_count();
KeySlot choose_key();
void unlock_with(KeySlot slot);
[[noreturn]] void finish_unlocked();

// Masked password entry.
void read_password();
void echo_star();

// Password check.
void read_stored_password(KeySlot slot);
void check_password(KeySlot slot);

// Access log.
void log_new();
void log_access();
void log_correct();
void log_attempt();
void log_config_missing();

// Intrusion response and splash.
void intrusion_response();
void show_alarm_banner();
void sound_alarm();
void show_splash();
