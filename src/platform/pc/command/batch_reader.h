// Batch files: the line reader behind a small interface, and the replaceable parameters.
//
// A batch file may change while it runs, so it is never held open: the reader keeps the offset of
// the next line and opens the file again for each line.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/dosfs/dosfs.h"

namespace command {

class BatchLines {
  public:
    enum class Read { line, end, missing };
    virtual ~BatchLines() = default;
    // Opens the batch file, reads the line that starts at `offset` (CR LF, LF or CR ends it;
    // Ctrl-Z ends the file; at most 127 characters are kept), moves `offset` past it, closes.
    virtual Read read_line(const std::string& dos_path, uint64_t& offset, std::string& line) = 0;
};

// The reader over the PC's drives.
class DiskBatchLines : public BatchLines {
  public:
    explicit DiskBatchLines(dosfs::FileSystem& files) : files_(files) {}
    Read read_line(const std::string& dos_path, uint64_t& offset, std::string& line) override;

  private:
    dosfs::FileSystem& files_;
};

// One line out of a run of bytes that starts at `offset` (the rule of read_line above); false at
// the end. `offset` moves past the line and its end.
bool take_line(std::string_view bytes, uint64_t& offset, std::string& line);

// The arguments a batch file gets: %0 is the name as typed, then the tail split at blanks, commas,
// semicolons, equals signs and tabs, a double-quoted run kept with its quotes.
std::vector<std::string> batch_arguments(std::string_view name, std::string_view tail);

// %0 to %9 become the arguments (from `first`, which SHIFT moves on), %% becomes %, %NAME% the
// value of the environment variable; a lone % is dropped. One pass: what is put in is never
// expanded again.
std::string expand_parameters(std::string_view line, const std::vector<std::string>& arguments,
                              size_t first,
                              const std::function<std::string(std::string_view)>& env_get);

// Whether a line is a label line: its first character after the delimiters is ":".
bool is_label_line(std::string_view line);
// A label line (":NAME") gives its label in upper case, at most 8 characters; else "".
std::string label_of(std::string_view line);
// The label as GOTO names it: the first word, a leading ":" dropped, upper case, 8 characters.
std::string goto_label(std::string_view rest);

}  // namespace command
