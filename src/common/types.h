// Shared names of the package: the boot lock's keys and the cipher tools' names (the colours of
// the PC palette are in the machine contract).
#pragma once

#include "common/machine_contract.h"

// The key of the boot lock: '1' uses PW1.DAT, '2' uses PW2.DAT.
using KeySlot = char;

// CP437 names of the cipher tools, as their bytes. A build may give other names (the DOSBox test
// build does: DOSBox 0.74 refuses these bytes in paths).
#ifndef CIPHER_BATCH_BASE
#define CIPHER_BATCH_BASE "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE"
#endif
#define CIPHER_BATCH_NAME CIPHER_BATCH_BASE ".BAT"
#ifndef CIPHER_PROGRAM_A_NAME
#define CIPHER_PROGRAM_A_NAME "\xC4\xC4\xC4Q7\xC4\xC4\xC4.COM"
#endif
#ifndef CIPHER_PROGRAM_B_NAME
#define CIPHER_PROGRAM_B_NAME "\xCD\xCD\xCDQ7\xCD\xCD\xCD.COM"
#endif
