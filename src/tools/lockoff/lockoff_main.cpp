// LOCKOFF.COM: the boot lock no longer runs at start-up ("LOCKOFF D:" for another boot drive).
#include "tools/common_tools/boot_switch.h"

void lockoff_main() {
    run_boot_switch(BootSwitch::off, "LOCKOFF");
}
