#include "fileward/file_form.h"

#include "cipher/cipher_format.h"
#include "platform/platform.h"

FileForm read_file_form(TextSpan name) {
    FileForm form;
    int handle = file_open(name, FileMode::read);
    if (handle == no_file) return form;
    form.readable = true;
    while (form.prefix_size < FileForm::PREFIX_CAPACITY) {
        int32_t got = file_read(handle, form.prefix + form.prefix_size,
                                FileForm::PREFIX_CAPACITY - form.prefix_size);
        if (got < 0) form.readable = false;
        if (got <= 0) break;
        form.prefix_size = static_cast<int16_t>(form.prefix_size + got);
    }
    file_close(handle);
    return form;
}

namespace {

bool enciphered(const FileForm& form) {
    const int count =
        form.prefix_size < CIPHER_PREFIX_BYTES ? form.prefix_size : CIPHER_PREFIX_BYTES;
    return count > 0 && classify_header(form.prefix, count) != HeaderKind::plain;
}

}  // namespace

bool form_changed(const FileForm& before, const FileForm& after) {
    if (!before.readable || !after.readable) return false;
    return enciphered(before) != enciphered(after);
}
