// The front-end's program-wide state: everything that lives for the whole run, in one place.
#pragma once

#include "common/bounded_string.h"
#include "filecipher/file_form.h"

using FileNameText = BoundedString<12>;

struct FilewardState {
    FileNameText file_name;  // as typed, cut to 12 characters
    FileForm form_before;    // the named file as it was before the cipher run
    FileForm form_after;     // and after it
    uint16_t run_code = 0;   // the DOS error of the command interpreter's start
    // Whether the recovery before the lookup finished or undid an interrupted change of the
    // named file itself: this run then leaves the file as it is.
    bool change_recovered = false;
};

extern FilewardState fileward;

// Back to the state of a fresh start.
void reset_fileward_state();
