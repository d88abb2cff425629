// End-to-end tests on the simulated PC: a machine folder with drives, files copied from the
// package, command lines run by the launcher with given keyboard input, and what the PC shows,
// stores and sounds afterwards.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

// build/veldrix-pc and build/package, as this build put them.
std::string launcher_path();
std::string package_dir();
// The bytes of a host file, read in one piece; "" when it cannot be read.
std::string read_host_file(const std::string& path);

// How a launcher run ended.
struct RunResult {
    int exit_code = 0;         // the line's exit code (for a normal end)
    bool powered_off = false;  // the keyboard input ended and the PC powered off
    bool restarted = false;    // a program asked for a warm restart
    std::string output;        // the launcher's standard output (empty unless redirected there)
    std::string errors;        // its standard error
};

// The PC's screen as `veldrix-pc screen --attrs` shows it.
struct Screen {
    std::vector<std::u32string> rows;  // 25 rows of 80 characters (Unicode)
    std::vector<std::vector<uint8_t>> attrs;

    std::string row_text(int row) const;  // UTF-8, row counted from 1, trailing blanks kept
    char32_t char_at(int column, int row) const;
    uint8_t attr_at(int column, int row) const;
    // Whether `text` (UTF-8) stands at (column, row), all in `attr` when given (>= 0).
    bool shows(int column, int row, std::string_view text, int attr = -1) const;
};

class Pc {
  public:
    // A fresh machine folder in the temporary directory with drives A: and C:, and the virtual
    // clock starting Monday 7 March 1994 at 09:05:07.
    Pc();
    ~Pc();
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    const std::string& dir() const { return dir_; }
    void add_drive(char letter);
    // Makes this PC a copy of `other` as it stands, switched off: its drives, its memory image
    // and its speaker log (its host environment stays this PC's own).
    void copy_from(const Pc& other);

    // Files by DOS path ("C:\VDX\PW1.DAT", CP437), stored on the host as the PC stores them.
    std::string host_path(std::string_view dos_path) const;
    void make_directory(std::string_view dos_path);
    void write_file(std::string_view dos_path, std::string_view bytes);
    std::string read_file(std::string_view dos_path) const;  // "" when missing
    bool file_exists(std::string_view dos_path) const;
    // Copies a file of the package (by its DOS name) into a directory of the PC ("C:\VDX").
    void install(std::string_view dos_name, std::string_view dos_directory);
    // Copies a host executable into the PC under a DOS name.
    void install_program(const std::string& host_file, std::string_view dos_path);

    // Host environment of the launcher: VELDRIX_PC_CLOCK is set as above unless changed here;
    // an empty value removes the variable.
    void set_host_env(const std::string& name, const std::string& value);
    // The largest file the launcher and the PC's programs may write (as a nearly full disk
    // allows), in bytes; 0 for no limit. A write beyond it fails instead of ending the process.
    void set_file_size_limit(uint64_t bytes) { file_size_limit_bytes_ = bytes; }

    RunResult run(std::string_view line, std::string_view keys = "");
    RunResult boot(std::string_view keys = "");
    Screen screen() const;

    // A byte of the BIOS data area (segment 0040h) as the PC left it: the warm-start flag at
    // 72h/73h, the cursor at 50h (column) and 51h (row) from 0, its shape at 60h (end) and 61h.
    uint8_t bios_byte(uint16_t offset) const;
    // The whole memory image as the PC left it: its first mebibyte, then the machine's own state
    // (the drives, the clock, input bytes not yet a key, what the terminal shows).
    std::string memory_image() const;

    // The speaker log of every run so far, as lines "<ms> <hz>" / "<ms> off".
    std::vector<std::string> speaker_log() const;

  private:
    RunResult launch(const std::vector<std::string>& arguments, std::string_view keys) const;
    int spawn_launcher(std::vector<char*>& argv, const std::string& keys_file,
                       const std::string& out_file, const std::string& err_file) const;
    std::string dir_;
    std::vector<std::pair<std::string, std::string>> host_env_;
    uint64_t file_size_limit_bytes_ = 0;
};

}  // namespace e2e
