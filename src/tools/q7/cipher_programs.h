// Entry points and fixed texts of the two cipher programs.
#pragma once

#include "common/types.h"

// Cipher program A: ` "KEY" FILE`. Exit code 0 after enciphering or deciphering, else the
// number of the CipherResult, or cipher_usage_exit_code.
void run_cipher_program();
// Cipher program B: ` FILE`. Exit code 0 when nothing was left to do or an interrupted change of
// another file (or an unfinished work file) was dealt with; recovery_changed_file_exit_code when
// it finished or undid the change of FILE itself (the batch then leaves FILE as it is);
// recovery_failed_exit_code when it could not.
void run_recovery_program();

constexpr int cipher_usage_exit_code = 1;
constexpr int recovery_failed_exit_code = 2;
constexpr int recovery_changed_file_exit_code = 3;

#define CIPHER_USAGE "Usage: \xC4\xC4\xC4Q7\xC4\xC4\xC4 \"Key\" File"
#define RECOVERY_USAGE "Usage: \xCD\xCD\xCDQ7\xCD\xCD\xCD File"
