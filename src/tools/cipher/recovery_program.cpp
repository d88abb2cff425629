// Cipher program B: finishes or undoes a replacement that an interrupted cipher run left in the
// directory of the file it is given (the current directory without one). The cipher batch runs
// it before every cipher run; it says one line only when it found something to do.
#include "cipher/file_cipher.h"
#include "common/platform.h"
#include "tools/cipher/cipher_call.h"
#include "tools/cipher/cipher_programs.h"

void run_recovery_program() {
    Text255 file;
    if (!parse_recovery_call(command_tail(), file)) {
        put_line(RECOVERY_USAGE);
        end_program(cipher_usage_exit_code);
    }
    BoundedString<12> replaced;
    const RecoveryResult result = recover_replacement(file, &replaced);
    Text255 line;
    switch (result) {
        case RecoveryResult::nothing_to_do:
            end_program(0);
        case RecoveryResult::completed:
            line.assign("Interrupted Change Of ");
            line.append(replaced);
            line.append(" Completed");
            break;
        case RecoveryResult::undone:
            if (replaced.empty()) {
                line.assign("Unfinished Work File Removed");
            } else {
                line.assign("Interrupted Change Of ");
                line.append(replaced);
                line.append(" Undone");
            }
            break;
        case RecoveryResult::failed:
            line.assign("Interrupted Change Could Not Be Finished. Work Files Kept");
            break;
    }
    put_line(line);
    end_program(result == RecoveryResult::failed ? recovery_failed_exit_code : 0);
}
