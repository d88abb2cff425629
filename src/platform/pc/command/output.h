// Where an internal command's output goes: the console, a file (created or appended to), or
// nowhere (NUL).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "dos_view.h"

namespace command {

class Output {
  public:
    explicit Output(DosView& dos) : dos_(dos) {}
    ~Output() { close(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // To a host file; false when it cannot be opened.
    bool open_file(const std::string& host_path, bool append);
    void open_null() { null_ = true; }
    void close();

    void write(std::string_view bytes);
    void line(std::string_view text = std::string_view());  // text, then CR LF

  private:
    DosView& dos_;
    std::FILE* file_ = nullptr;
    bool null_ = false;
};

}  // namespace command
