// Shared names of the package: the boot lock's keys (the colours of the PC palette are in the
// machine contract, the package's file names in package_files.h).
#pragma once

#include "platform/machine_contract.h"

// The key of the boot lock: '1' uses PW1.DAT, '2' uses PW2.DAT.
using KeySlot = char;

#include "common/package_files.h"
