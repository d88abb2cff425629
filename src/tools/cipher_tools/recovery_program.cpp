// Cipher program B: finishes or undoes a replacement that an interrupted cipher run left in the
// directory of the file it is given (the current directory without one). The cipher batch runs
// it before every cipher run; it says one line only when it found something to do, and its exit
// code tells the batch when it finished or undid the change of the given file itself, so that
// the cipher program does not change that file again in the same call.
#include "cipher/file_cipher.h"
#include "platform/platform.h"
#include "tools/cipher_tools/cipher_call.h"
#include "tools/cipher_tools/cipher_programs.h"

void run_recovery_program() {
    Text255 file;
    if (!parse_recovery_call(command_tail(), file)) {
        put_line(RECOVERY_USAGE);
        end_program(CIPHER_USAGE_EXIT_CODE);
    }
    BoundedString<12> replaced;
    const RecoveryResult result = recover_replacement(file, &replaced);
    if (result == RecoveryResult::nothing_to_do) end_program(0);
    put_line(recovery_result_message(result, replaced));
    if (result == RecoveryResult::failed) end_program(RECOVERY_FAILED_EXIT_CODE);
    end_program(recovery_changed_file(result, replaced, file) ? RECOVERY_CHANGED_FILE_EXIT_CODE
                                                              : 0);
}
