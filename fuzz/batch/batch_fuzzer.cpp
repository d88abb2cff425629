// Arbitrary bytes as C:\AUTOEXEC.BAT, run by the PC's command interpreter at its start (COMMAND
// /P) on drives in a temporary folder: every command, redirection, GOTO, CALL and file operation
// a batch file can reach must neither crash nor run away. A run is bounded by a budget of batch
// lines (a GOTO loop ends there as at a power-off) and by the size a file may reach; no path may
// reach outside the machine folder.
#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/pc/command/dos_view.h"
#include "platform/pc/command/shell.h"

namespace {
namespace fs = std::filesystem;

constexpr int max_batch_lines = 400;
constexpr rlim_t max_file_bytes = 1 << 20;

void require(bool condition) {
    if (!condition) std::abort();
}

// DOS for one run: drives A: and C:, an environment, the console and the keyboard answered at
// once, programs that start and end with a code of their own.
class FuzzDos : public command::DosView {
  public:
    explicit FuzzDos(const std::string& root) : root_(root) { reset(); }

    void reset() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
        fs::create_directories(root_ + "/A");
        fs::create_directories(root_ + "/C");
        state_ = dosfs::DriveState{};
        state_.current_drive = 2;
        files_.emplace(root_, state_);
        environment_ = {{"COMSPEC", "C:\\COMMAND.COM"}, {"PATH", "C:\\;A:\\"}};
        batch_lines = 0;
        halted = false;
    }

    int batch_lines = 0;
    bool halted = false;

    dosfs::FileSystem& files() override { return *files_; }
    uint64_t free_bytes(int) override { return 1 << 20; }
    std::string env_get(std::string_view name) override {
        const auto found = environment_.find(dosfs::upper_case(name));
        return found == environment_.end() ? std::string() : found->second;
    }
    void env_set(std::string_view name, std::string_view value) override {
        if (value.empty()) {
            environment_.erase(dosfs::upper_case(name));
        } else {
            environment_[dosfs::upper_case(name)] = std::string(value);
        }
    }
    std::vector<std::pair<std::string, std::string>> env_all() override {
        return {environment_.begin(), environment_.end()};
    }
    void console_write(std::string_view) override {}
    void clear_screen() override {}
    // The prompt after the batch file: the machine powers off.
    std::string read_line(int, bool& broken) override {
        broken = false;
        halted = true;
        return "";
    }
    uint8_t read_key() override { return 'Y'; }
    uint16_t exec(std::string_view, std::string_view tail, int& exit_code,
                  const pc::OutputRedirect*) override {
        exit_code = static_cast<int>(tail.size() % 7);
        return 0;
    }
    bool halting() override { return halted; }
    void check_break() override {
        if (++batch_lines >= max_batch_lines) halted = true;
    }

  private:
    std::string root_;
    dosfs::DriveState state_{};
    std::optional<dosfs::FileSystem> files_;
    std::map<std::string, std::string> environment_;
};

FuzzDos& dos() {
    static FuzzDos* the_dos = [] {
        char pattern[] = "/tmp/batch_fuzzer_XXXXXX";
        const char* root = mkdtemp(pattern);
        require(root != nullptr);
        static std::string folder = root;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        });
        return new FuzzDos(folder + "/machine");
    }();
    return *the_dos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // COPY A+A A doubles a file with every line: a write beyond the limit fails instead.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = max_file_bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    FuzzDos& pc = dos();
    pc.reset();
    {
        std::ofstream autoexec(pc.files().machine_dir() + "/C/AUTOEXEC.BAT", std::ios::binary);
        autoexec.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    command::Shell shell(pc);
    shell.run_start_tail(" /P");
    require(pc.batch_lines <= max_batch_lines);
    require(shell.batch() == nullptr);
    const int drive = pc.files().current_drive();
    require(pc.files().drive_exists(drive));
    require(pc.files().current_directory(drive).size() <= dosfs::MAX_DIRECTORY_LENGTH + 1);
    // No DOS path reaches outside the machine folder: beside it nothing appears.
    const fs::path around = fs::path(pc.files().machine_dir()).parent_path();
    for (const auto& entry : fs::directory_iterator(around))
        require(entry.path().filename() == "machine");
    return 0;
}
