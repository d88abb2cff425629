#include "tools/common_tools/password_check.h"

#include "cipher/file_cipher.h"
#include "cipher/password_file.h"
#include "common/package_files.h"
#include "common/settings.h"

TextSpan password_file_name(KeySlot key) {
    return key == '2' ? PASSWORD_FILE_2 : PASSWORD_FILE_1;
}

PasswordCheck check_key_password(TextSpan password_file, TextSpan typed) {
    // A change of the password file that was cut off (by a power loss) is finished or undone
    // first, so that the file is whole under its name before it is read.
    recover_replacement(password_file, nullptr);
    Text255 key = password_file_key();
    PasswordText stored;
    const PasswordFileForm form = read_password_file(password_file, key, stored);
    key.wipe();
    // Only an enciphered file is a configuration the tools accept.
    const bool readable = form == PasswordFileForm::enciphered && !stored.empty();
    const bool same = equal_in_constant_time(stored, typed);
    stored.wipe();
    if (!readable) return PasswordCheck::unreadable;
    return same ? PasswordCheck::matches : PasswordCheck::differs;
}
