#include "cipher/file_cipher.h"
#include "common/platform.h"
#include "filecipher/fileward.h"
#include "filecipher/fileward_state.h"
#include "filecipher/fileward_texts.h"
#include "filecipher/put_at_column.h"

namespace {

constexpr int screen_columns = 80;

// The directory part of a name ("" for the current directory): the recovery looks at that
// directory, whatever the name itself is.
TextSpan directory_of(TextSpan name) {
    int end = 0;
    for (int i = 0; i < name.size; ++i) {
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':') end = i + 1;
    }
    return TextSpan(name.data, end);
}

void put_centred(TextSpan line) {
    const int column = line.size < screen_columns ? (screen_columns - line.size) / 2 + 1 : 1;
    put_line_at_column(column, line);
}

}  // namespace

void finish_interrupted_change() {
    BoundedString<12> replaced;
    const RecoveryResult result = recover_replacement(directory_of(fileward.file_name), &replaced);
    fileward.change_recovered = recovery_changed_file(result, replaced, fileward.file_name);
    if (result == RecoveryResult::nothing_to_do) return;
    put_centred(recovery_result_message(result, replaced));
    if (result == RecoveryResult::failed) end_program(1);
}

void report_recovered_file() {
    const text::PlacedLine& form =
        file_carries_cipher_header(fileward.file_name) ? text::NOW_ENCIPHERED : text::NOW_PLAIN;
    put_line();
    put_line_at_column(form.column, form.text);
    put_line_at_column(text::NOT_CHANGED_AGAIN.column, text::NOT_CHANGED_AGAIN.text);
}
