// LOCKON.COM: the boot lock runs at start-up again ("LOCKON D:" for another boot drive).
#include "tools/common_tools/boot_switch.h"

void lockon_main() {
    run_boot_switch(BootSwitch::on, "LOCKON");
}
