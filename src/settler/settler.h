// SETTLER.EXE, the installer: one straight run of pages, each page or job one operation.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "common/file_helpers.h"

// The run of the installer.
void settler_main();

// An error page: under the title, the blinking "Error!" and `message` after `indent` blanks on
// row 12; then, after three seconds, exit code 1 with the cursor on row 24, shown again when
// `cursor_back`.
[[noreturn]] void error_page(TextSpan message, int indent, bool cursor_back);

// Title and notice, package check.
void show_banner();
void show_notice();
uint8_t read_choice_key();
// Ends the run before anything has changed: the cursor back, at column 1 of row 24, exit code 1.
[[noreturn]] void quit_unchanged();
void check_package();
// One lookup; gives where the file was found, and does not return when it is missing.
LookupResult require_package_file(TextSpan name);
[[noreturn]] void missing_file_page(TextSpan name);

// Destination questions.
void ask_destination();
// The boot drive's default answer: the drive DOS started from (C when DOS does not say).
char default_boot_drive();
// Whether an answer can go into a command tail unchanged: no <, > or | and no control character.
bool answer_is_safe(TextSpan answer);

// Directory, copy and the check that every file arrived.
void make_target_dir();
void copy_package();
void draw_bar_end();
void check_installed_package();
[[noreturn]] void copy_failed_page(TextSpan name);
// The end of the boot lock's replacement: its standby name goes once the configuration file no
// longer names it.
void retire_lock_standby();

// The start-up files: the lock's lines from the answers, the pages for a start-up that no start
// batch file starts and for a FreeDOS menu that has to be taken out (before anything changes), and
// the rewrite of the configuration file (where DOS runs INSTALL= lines) and of the start batch.
void settle_lock_lines();
void check_start_layout();
void rewrite_autoexec();
[[noreturn]] void autoexec_error_page(TextSpan message);

// Manual, KEYSET, summary, restart.
void offer_manual_print();
void run_keyset();
void show_summary_and_countdown();
[[noreturn]] void finish_early();

// Runs "/C" and the target drive with a colon, then "/C CD\" and the target directory, which
// makes the installation directory current. The caller swaps the vectors around it.
void run_target_dir_commands();
