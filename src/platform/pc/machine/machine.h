// This process's view of the simulated PC: the shared image, the drives, the DOS environment and
// the program's own run-time state. Everything a program of the PC keeps lives here, in one place.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/pc/dosfs/dosfs.h"
#include "platform/pc/machine/machine_image.h"

namespace pc {

// Host environment variables through which a program of the PC learns its machine.
constexpr const char* MACHINE_VARIABLE = "VELDRIX_PC_MACHINE";          // the machine folder
constexpr const char* DOS_ENVIRONMENT_VARIABLE = "VELDRIX_PC_DOS_ENV";  // hex of NAME=VALUE\0...
constexpr const char* REDIRECT_VARIABLE = "VELDRIX_PC_STDOUT_FD";  // host fd of redirected output
constexpr const char* SPEAKER_LOG_VARIABLE = "VELDRIX_PC_SPEAKER_LOG";

// Offsets of the handlers a program of the PC owns, inside its own segment.
constexpr uint16_t RUNTIME_BREAK_OFFSET = 0x0010;
constexpr uint16_t RUNTIME_CTRL_C_OFFSET = 0x0012;
constexpr uint16_t RUNTIME_CRITICAL_ERROR_OFFSET = 0x0014;
constexpr uint16_t GUARD_BREAK_OFFSET = 0x0020;

struct Machine {
    Image* image = nullptr;
    std::string machine_dir;
    dosfs::FileSystem* file_system = nullptr;
    std::vector<std::pair<std::string, std::string>> environment;  // DOS environment, CP437
    int slot = -1;          // this program's row in the image's program table
    int redirect_fd = -1;   // DOS standard output redirected to this host file
    bool terminal = false;  // standard output is the terminal that shows the PC
    bool truecolor = false;
    uint8_t attr = 0x07;       // the colours in force for text output
    std::string command_tail;  // CP437
    int64_t last_render_ns = 0;
    int64_t wait_deadline_ns = 0;  // where the last wait on the real clock ended
    int pending_scan_code = -1;    // the second half of an extended key
};

// The machine of this process, attached on first use (from VELDRIX_PC_MACHINE); a process that is
// not on a PC ends with a message.
Machine& machine();
// Attaches to an image already mapped (the launcher, which powers the PC on).
void attach_machine(const std::string& machine_dir, Image* image);
bool machine_attached();

// Takes a free row of the program table for this process, with its own segment.
void register_program();
void release_program();
ProgramSlot* own_slot();

// DOS environment block <-> the host variable's hex text.
std::string encode_environment(const std::vector<std::pair<std::string, std::string>>& env);
std::vector<std::pair<std::string, std::string>> decode_environment(const std::string& hex);

int64_t monotonic_ns();

// Shows the screen on the terminal when this program draws there: at once with `now`, else at
// most every 15 ms (so that bursts of small writes are sent together).
void render_screen(bool now);

// Ctrl-Break handling of the run-time: when this program's break handler ran, it writes ^C and a
// line end and ends with exit code 255. Called at every key read and text write.
void check_break();

// Ends this process as part of the machine going down (warm restart or end of input).
[[noreturn]] void halt_machine(EndReason reason);

// Input: takes keys from the host's standard input into the BIOS keyboard buffer.
enum class InputResult { key, nothing, end_of_input };
InputResult pump_input(bool block);
bool keyboard_buffer_pop(uint16_t& word);
// The PC's speaker: tone changes, logged when VELDRIX_PC_SPEAKER_LOG is set.
void speaker_set(uint16_t hz);
uint64_t elapsed_ms();  // on the PC's clock since power-on

}  // namespace pc
