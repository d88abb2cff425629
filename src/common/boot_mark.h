// The boot mark: the lock started from CONFIG.SYS leaves it after a correct password, so that the
// lock started from AUTOEXEC.BAT during the same start of the machine does not ask again.
//
// It lives in the BIOS intra-applications communication area 0040h:00F0h to 0040h:00FFh, which
// the BIOS clears at every start: a signature, the date and time of the unlock and a check value
// over them. It opens only when all of it holds and it was set at most two minutes earlier by the
// clock, on the same date and never in the future, so a mark from an earlier start never opens.
#pragma once

#include <stdint.h>

constexpr uint16_t BOOT_MARK_OFFSET = 0xF0;  // in the BIOS data area at segment 0040h
constexpr int BOOT_MARK_BYTES = 16;
constexpr uint32_t BOOT_MARK_MAX_AGE_S = 120;

// Writes the mark with the date and time of this moment.
void set_boot_mark();
// Zeroes the whole area.
void clear_boot_mark();
// Reads the mark and clears it: true only for a whole, fresh mark.
bool take_boot_mark();
