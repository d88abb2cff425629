#include "filecipher/fileward_state.h"

FilewardState fileward;

void reset_fileward_state() {
    fileward.file_name.clear();
    fileward.form_before = FileForm();
    fileward.form_after = FileForm();
    fileward.run_code = 0;
    fileward.change_recovered = false;
}
