// The name of the file to change: asked for, checked, and looked up after the recovery of an
// interrupted change in its directory.
#include "cipher/file_cipher.h"
#include "common/file_lookup.h"
#include "common/page_kit.h"
#include "fileward/fileward.h"
#include "fileward/fileward_texts.h"
#include "platform/platform.h"

namespace {

// Characters that DOS does not allow in a file name. A path may still hold "\" between its parts
// and ":" after a drive letter.
constexpr char FORBIDDEN[] = "\"*+,/;<=>?[]|";

bool is_forbidden(uint8_t byte) {
    if (byte <= ' ') return true;  // control characters and the blank
    for (char forbidden : FORBIDDEN) {
        if (forbidden != 0 && byte == static_cast<uint8_t>(forbidden)) return true;
    }
    return false;
}

bool is_letter(uint8_t byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// The directory part of a name ("" for the current directory): the recovery looks at that
// directory, whatever the name itself is.
TextSpan directory_of(TextSpan name) {
    int end = 0;
    for (int i = 0; i < name.size; ++i) {
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':') end = i + 1;
    }
    return TextSpan(name.data, end);
}

// The prompt and the typed name; an empty name ends the run, and so does a name that FILEWARD
// never changes (a device, a file of the package).
FileNameText read_file_name() {
    put_text(fileward_text::ASK_NAME);
    FileNameText name(read_line(FileNameText::capacity));
    if (name.empty()) end_program(1);
    refuse_protected_name(name);
    return name;
}

}  // namespace

FileNameText ask_file_name() {
    for (const fileward_text::PlacedLine& line : fileward_text::BANNER)
        line_from_column(line.column, line.text);
    return read_file_name();
}

bool file_name_allowed(TextSpan name) {
    for (int i = 0; i < name.size; ++i) {
        if (is_forbidden(name[i])) return false;
        if (name[i] == ':' && !(i == 1 && is_letter(name[0]))) return false;
    }
    return true;
}

bool named_file_found(TextSpan name) {
    return file_name_allowed(name) && !find_required(name).empty();
}

NamedFile find_named_file(FileNameText name) {
    for (;;) {
        NamedFile file;
        file.name = name;
        if (file_name_allowed(name)) file.change_recovered = finish_interrupted_change(name);
        if (named_file_found(name)) return file;
        put_line(fileward_text::NOT_FOUND);
        put_line();
        name = read_file_name();
    }
}

bool finish_interrupted_change(TextSpan name) {
    BoundedString<12> replaced;
    const RecoveryResult result = recover_replacement(directory_of(name), &replaced);
    if (result == RecoveryResult::nothing_to_do) return false;
    centred_line_here(recovery_result_message(result, replaced));
    if (result == RecoveryResult::failed) end_program(1);
    return recovery_changed_file(result, replaced, name);
}

void report_recovered_file(TextSpan name) {
    const fileward_text::PlacedLine& form =
        file_carries_cipher_header(name) ? fileward_text::NOW_ENCIPHERED : fileward_text::NOW_PLAIN;
    put_line();
    line_from_column(form.column, form.text);
    line_from_column(fileward_text::NOT_CHANGED_AGAIN.column,
                     fileward_text::NOT_CHANGED_AGAIN.text);
}
