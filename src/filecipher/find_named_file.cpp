#include "common/file_lookup.h"
#include "common/platform.h"
#include "filecipher/fileward.h"
#include "filecipher/fileward_state.h"
#include "filecipher/fileward_texts.h"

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

}  // namespace

bool file_name_allowed(TextSpan name) {
    for (int i = 0; i < name.size; ++i) {
        if (is_forbidden(name[i])) return false;
        if (name[i] == ':' && !(i == 1 && is_letter(name[0]))) return false;
    }
    return true;
}

bool named_file_found() {
    return file_name_allowed(fileward.file_name) && !find_required(fileward.file_name).empty();
}

void find_named_file() {
    for (;;) {
        if (file_name_allowed(fileward.file_name)) finish_interrupted_change();
        if (named_file_found()) return;
        put_line(text::NOT_FOUND);
        put_line();
        put_text(text::ASK_NAME);
        fileward.file_name.assign(read_line(FileNameText::capacity));
        if (fileward.file_name.empty()) end_program(1);
    }
}
