// The command interpreter's view of DOS: drives and files, the environment, the console, the
// keyboard and EXEC. The simulated PC implements it over its DOS services; tests use a fake.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pc/backend/dos_services.h"
#include "platform/pc/dosfs/dosfs.h"

namespace command {

class DosView {
  public:
    virtual ~DosView() = default;

    virtual dosfs::FileSystem& files() = 0;
    // Free space of a drive, for DIR.
    virtual uint64_t free_bytes(int drive) = 0;

    virtual std::string env_get(std::string_view name) = 0;                   // "" when absent
    virtual void env_set(std::string_view name, std::string_view value) = 0;  // "" removes
    virtual std::vector<std::pair<std::string, std::string>> env_all() = 0;

    // Standard output: CR, LF, BS, TAB and BEL act as control codes.
    virtual void console_write(std::string_view bytes) = 0;
    virtual void clear_screen() = 0;
    // A line typed at the prompt (echoed; Enter ends it). `broken`: Ctrl-C or Ctrl-Break
    // abandoned it (DOS has echoed "^C" and a line end).
    virtual std::string read_line(int capacity, bool& broken) = 0;
    // One key, no echo.
    virtual uint8_t read_key() = 0;

    // Runs a .COM or .EXE program by its full DOS path and waits for it; gives the DOS error of
    // the start (0 when it started) and the program's exit code.
    virtual uint16_t exec(std::string_view dos_path, std::string_view tail, int& exit_code,
                          const pc::OutputRedirect* output) = 0;
    // The machine is going down: whoever waited for a child ends at once.
    virtual bool halting() = 0;
    // Gives a Ctrl-Break (and the keyboard) a chance between two batch lines, as DOS checks for
    // it on every call.
    virtual void check_break() {}
};

}  // namespace command
