#include "fileward/file_form.h"

#include "common/platform.h"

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

bool form_changed(const FileForm& before, const FileForm& after) {
    if (!before.readable || !after.readable) return false;
    if (before.prefix_size != after.prefix_size) return true;
    for (int i = 0; i < before.prefix_size; ++i) {
        if (before.prefix[i] != after.prefix[i]) return true;
    }
    return false;
}
