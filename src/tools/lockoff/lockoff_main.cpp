// LOCKOFF.COM: the boot lock no longer runs at start-up ("LOCKOFF D:" for another boot drive);
// "LOCKOFF /REMOVE" takes it out of the start-up files for good.
#include "platform/platform.h"
#include "tools/common_tools/boot_switch.h"
#include "tools/lockoff/remove_lock.h"

void lockoff_main() {
    const Text255 tail = command_tail();
    TextSpan rest;
    if (removal_asked(tail, rest)) run_lock_removal(rest);
    run_boot_switch(BootSwitch::off, "LOCKOFF");
}
