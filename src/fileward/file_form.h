// What a file looks like from outside: whether it can be read, and its first bytes. The cipher
// tools' enciphered form begins with a header that no plain file has at its start, so a run that
// took the file from its plain to its enciphered form or back always changes whether the header
// is there, and one that refused the file (a wrong key, damage, a file that changed while it was
// read) or failed leaves that as it was, even where someone else changed the file's bytes.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"

struct FileForm {
    static constexpr int PREFIX_CAPACITY = 64;
    bool readable = false;
    int16_t prefix_size = 0;  // fewer than the capacity only for a shorter file
    uint8_t prefix[PREFIX_CAPACITY] = {};
};

FileForm read_file_form(TextSpan name);

// Whether the file is readable both times and went from its plain to its enciphered form or back
// in between.
bool form_changed(const FileForm& before, const FileForm& after);
