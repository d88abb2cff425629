// A DOS for the command interpreter's tests: drives A: and C: in a temporary folder, an
// environment in memory, the output captured, EXEC recorded (and acted out by a hook), and the
// prompt's lines and keys from a script.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/command/dos_view.h"
#include "platform/pc/command/shell.h"

namespace command_test {

struct ExecRecord {
    std::string program;  // full DOS path
    std::string tail;
    bool redirected = false;
    std::string redirect_host_path;
    bool redirect_append = false;
};

class FakeDos : public command::DosView {
  public:
    FakeDos();
    ~FakeDos() override;

    // ---- The machine folder, by DOS path relative to the drive roots ("C:\VDX\A.TXT").
    const std::string& machine_dir() const { return root_; }
    std::string host(const std::string& dos_path) const;  // C:\VDX\A.TXT -> <root>/C/VDX/A.TXT
    void write_file(const std::string& dos_path, const std::string& bytes);
    std::string read_file(const std::string& dos_path) const;  // "" when missing
    bool exists(const std::string& dos_path) const;
    void make_directory(const std::string& dos_path);
    std::string current() const;  // "C:\VDX"

    // ---- The script: lines for the prompt (a line that ends in byte 3 is abandoned there by
    // Ctrl-C), keys for PAUSE and DEL.
    std::deque<std::string> lines;
    std::deque<uint8_t> keys;

    // ---- What happened
    std::string output;  // console bytes
    int screen_clears = 0;
    std::vector<ExecRecord> execs;
    // Acts out a program: gives the start error and sets the exit code. Default: starts, code 0.
    std::function<uint16_t(const ExecRecord&, int& exit_code)> on_exec;
    bool halt = false;  // machine_halting

    std::map<std::string, std::string> environment;

    // ---- DosView
    dosfs::FileSystem& files() override { return *files_; }
    uint64_t free_bytes(int) override { return 1234567; }
    std::string env_get(std::string_view name) override;
    void env_set(std::string_view name, std::string_view value) override;
    std::vector<std::pair<std::string, std::string>> env_all() override;
    void console_write(std::string_view bytes) override { output.append(bytes); }
    void clear_screen() override { ++screen_clears; }
    std::string read_line(int capacity, bool& broken) override;
    uint8_t read_key() override;
    uint16_t exec(std::string_view dos_path, std::string_view tail, int& exit_code,
                  const pc::OutputRedirect* redirect) override;
    bool halting() override { return halt; }

  private:
    std::string root_;
    dosfs::DriveState state_{};
    std::unique_ptr<dosfs::FileSystem> files_;
};

// A shell over a fresh fake: C:\ current, with the output of one line at a time.
struct ShellFixture {
    FakeDos dos;
    command::Shell shell{dos};
    // Runs one line and gives what it wrote, the output captured so far being cleared first.
    std::string run(const std::string& line) {
        dos.output.clear();
        shell.execute(line);
        return dos.output;
    }
};

}  // namespace command_test
