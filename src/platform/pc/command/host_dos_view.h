// The command interpreter's view of DOS on the simulated PC.
#pragma once

#include "dos_view.h"

namespace command {

class HostDosView : public DosView {
  public:
    dosfs::FileSystem& files() override;
    uint64_t free_bytes(int drive) override;
    std::string env_get(std::string_view name) override;
    void env_set(std::string_view name, std::string_view value) override;
    std::vector<std::pair<std::string, std::string>> env_all() override;
    void console_write(std::string_view bytes) override;
    void clear_screen() override;
    std::string read_line(int capacity, bool& broken) override;
    uint8_t read_key() override;
    uint16_t exec(std::string_view dos_path, std::string_view tail, int& exit_code,
                  const pc::OutputRedirect* output) override;
    bool halting() override;
    void check_break() override;
};

}  // namespace command
