// LOCKON and Windows 95's and 98's MSDOS.SYS, whose BootKeys (and BootMenu) let F5 and F8 skip the
// start-up files: a page says so before anything changes, and with the owner's yes (and key 1's
// password, which the caller asks for) BootKeys=0 and BootMenu=0 are set (start_files/msdos_sys.h).
#pragma once

#include "common/bounded_string.h"

// Whether MSDOS.SYS in `root` ("C:\") needs the change and the owner agreed to it at the page;
// N or Esc there ends the run with nothing changed. False, with no page, when nothing is needed.
bool ask_to_close_boot_keys(TextSpan root);
// Makes the change; ends the run when it cannot be made (MSDOS.SYS then as it was).
void close_boot_keys(TextSpan root);
