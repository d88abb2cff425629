// Cipher program A: enciphers a plain file or deciphers an enciphered one, in place.
// Silent when it succeeds (the boot lock's page stays as it is); one line when it fails.
#include "cipher/file_cipher.h"
#include "common/types.h"
#include "platform/platform.h"
#include "tools/cipher_tools/cipher_call.h"
#include "tools/cipher_tools/cipher_programs.h"

namespace {

CipherCall call;  // static: holds the key text, wiped before the end

}  // namespace

void run_cipher_program() {
    Text255 tail = command_tail();
    const bool parsed = parse_cipher_call(tail, call);
    tail.wipe();
    if (!parsed) {
        call.wipe();
        put_line(CIPHER_USAGE);
        end_program(CIPHER_USAGE_EXIT_CODE);
    }
    const CipherResult result = cipher_file_in_place(call.file, call.key);
    call.wipe();
    if (result == CipherResult::enciphered || result == CipherResult::deciphered) end_program(0);
    put_line(cipher_result_message(result));
    end_program(static_cast<int>(result));
}
