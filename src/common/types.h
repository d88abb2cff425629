// Shared names of the package: colours of the standard PC palette and the boot lock's keys.
#pragma once

namespace colour {
constexpr int black = 0;
constexpr int blue = 1;
constexpr int cyan = 3;
constexpr int red = 4;
constexpr int dark_grey = 8;
constexpr int light_cyan = 11;
constexpr int yellow = 14;
constexpr int white = 15;
constexpr int blink = 16;  // added to a foreground
}  // namespace colour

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
