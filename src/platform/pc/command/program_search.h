// Finding a program by the name typed: .COM, .EXE and then .BAT, in the current directory and then
// in each directory of PATH (only where the name says, when it holds a drive or a directory).
#pragma once

#include <string>
#include <string_view>

#include "platform/pc/dosfs/dosfs.h"

namespace command {

struct ProgramFound {
    bool found = false;
    bool batch = false;
    std::string dos_path;  // full path: "C:\VDX\KEYSET.EXE"
};

// A name that holds a character DOS forbids in names, or whose extension is not one of the three,
// finds nothing.
ProgramFound find_program(const dosfs::FileSystem& files, std::string_view word,
                          std::string_view path_list);

}  // namespace command
