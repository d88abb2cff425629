#include "common/break_guard.h"
#include "common/platform.h"
#include "filecipher/fileward.h"
#include "filecipher/fileward_state.h"

void fileward_main() {
    reset_fileward_state();
    arm_break_guard();
    require_cipher_tools();
    ask_file_name();
    find_named_file();
    if (fileward.change_recovered) {
        report_recovered_file();
    } else {
        run_file_cipher();
    }
    disarm_break_guard();
    end_program(0);
}
