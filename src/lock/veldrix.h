// VELDRIX.EXE, the boot lock: its pages and jobs, in the order the run meets them.
#pragma once

#include "common/bounded_string.h"
#include "common/types.h"

void veldrix_main();

// Start-up and flow.
void show_lock_banner();
void check_lock_files();
[[noreturn]] void not_found_page(TextSpan name);
[[noreturn]] void stop_not_configured();
void not_configured_page();
void read_key_count();
void choose_key();
void unlock_with(KeySlot slot);
[[noreturn]] void finish_unlocked();

// Masked password entry.
void read_password();
void echo_star();

// Password check.
void check_password(KeySlot slot);
// Reads the first line of the password file at `path` into `into`; false when the file cannot
// be opened or read.
bool read_stored_password(TextSpan path, PasswordText& into);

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
