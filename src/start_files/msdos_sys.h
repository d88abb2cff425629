// MSDOS.SYS of Windows 95 and 98 (MS-DOS 7): a text file in the boot drive's root whose [Options]
// section IO.SYS reads before the start-up files. There BootKeys=1, the default, lets F5 and F8
// skip or step through CONFIG.SYS and AUTOEXEC.BAT, and BootMenu=1 shows a start menu whose
// "Safe mode command prompt only" skips them. MS-DOS 6 and earlier have a binary MSDOS.SYS (the
// kernel beside IO.SYS): only a text file with an [Options] or [Paths] section is Windows's.
//
// The change sets BootKeys=0 (a line added after [Options] when there is none, a section added at
// the end when the file has no [Options]) and BootMenu=0, and keeps every other byte: the line
// ends, the comments, the lines of x's that pad the file to at least 1,024 bytes (more are added
// should the file end up shorter), the file's attributes (hidden, system, read-only). The old file
// is kept as MSDOS.VDX; the new one takes the file's place as the other start-up files' do
// (put_fresh_in_place).
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "start_files/start_files.h"

enum class MsdosSysKeys : uint8_t {
    none,    // no MSDOS.SYS of Windows's: nothing to do
    closed,  // BootKeys=0 and no start menu
    open,    // F5 and F8, or the start menu, can skip the start-up files
};

// The names of MSDOS.SYS in the root `root` ("C:\"): MSDOS.LKN, MSDOS.LKO, MSDOS.VDX, MSDOS.LKV.
StartFileNames msdos_sys_names(TextSpan root);
// What MSDOS.SYS in `root` lets keys do at start, after finishing a change that a power loss
// interrupted.
MsdosSysKeys msdos_sys_keys(TextSpan root);
// Sets BootKeys=0 and BootMenu=0 in MSDOS.SYS, the old file saved as MSDOS.VDX first (unless one
// is kept already); nothing changes where they are closed already. False, with MSDOS.SYS as it
// was, when there is no MSDOS.SYS of Windows's or a step fails.
bool close_msdos_sys_keys(TextSpan root);
