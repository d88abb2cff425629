// Entry points and fixed texts of the two cipher programs.
#pragma once

#include "common/types.h"

// Cipher program A: ` "KEY" FILE`. Exit code 0 after enciphering or deciphering, else the
// number of the CipherResult, or CIPHER_USAGE_EXIT_CODE.
void run_cipher_program();
// Cipher program B: ` FILE`. Exit code 0 when nothing was left to do or an interrupted change of
// another file (or an unfinished work file) was dealt with; RECOVERY_CHANGED_FILE_EXIT_CODE when
// it finished or undid the change of FILE itself (the batch then leaves FILE as it is);
// RECOVERY_FAILED_EXIT_CODE when it could not.
void run_recovery_program();

constexpr int CIPHER_USAGE_EXIT_CODE = 1;
constexpr int RECOVERY_FAILED_EXIT_CODE = 2;
constexpr int RECOVERY_CHANGED_FILE_EXIT_CODE = 3;

#define CIPHER_USAGE "Usage: \xC4\xC4\xC4Q7\xC4\xC4\xC4 \"Key\" File"
#define RECOVERY_USAGE "Usage: \xCD\xCD\xCDQ7\xCD\xCD\xCD File"
