// Text files as the programs use them: CP437 lines ended by CR LF, with the DOS reading rules.
//
// Reading: CR LF or a lone CR ends a line, the rest of a line past what the caller keeps is
// skipped, Ctrl-Z (1Ah) ends the file, and past the end every read gives "" (or 0).
// Numbers: blanks and control characters are skipped, then at most 32 characters are taken up to
// the next blank or control character; a word that is not a decimal number reads as 0.
// A failed open, read, write or close gives its empty result and affects only that operation.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "platform/platform.h"

class TextFile {
  public:
    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile() { close(); }

    bool open_read(TextSpan name);
    bool create(TextSpan name);  // an existing file of that name is emptied
    bool open_append(TextSpan name);
    bool close();  // writes out what is buffered; false if that or the close failed
    bool is_open() const { return handle_ != no_file; }

    // The next line, cut to the capacity of `into`; "" past the end of the file.
    template <int Capacity>
    bool read_line(BoundedString<Capacity>& into) {
        Text255 line;
        bool ok = read_line_into(line, Capacity);
        into.assign(line);
        line.wipe();  // the line may be a password
        return ok;
    }
    // Whether the end of the file has been reached (by a read that found nothing more).
    bool at_end() const { return at_end_; }
    int16_t read_number();
    // Skips what is left of the current line.
    void skip_line();

    bool write(TextSpan text);
    bool write_line(TextSpan text = TextSpan());  // text, then CR LF

  private:
    int next_byte();  // -1 at the end or on an error
    void put_back(int byte) { pushed_back_ = byte; }
    bool read_line_into(Text255& into, int capacity);
    bool flush_writes();

    int handle_ = no_file;
    bool writing_ = false;
    bool at_end_ = false;
    bool failed_ = false;
    int pushed_back_ = -1;
    int16_t buffer_used_ = 0;
    int16_t buffer_pos_ = 0;
    uint8_t buffer_[128] = {};
};
