// The innards of the scripted test machine, shared by its platform functions.
#pragma once

#include <setjmp.h>
#include <stdint.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/dosfs/dosfs.h"
#include "platform/pc/dosfs/write_behind.h"
#include "platform/test/test_machine.h"

namespace testpc {

// One entry of the key script.
// A plain key carries the scan code and shift flags that the BIOS gives with its character.
struct ScriptKey {
    enum Kind { plain, extended_lead, extended_scan, keyboard_break } kind = plain;
    uint8_t code = 0;
    uint8_t scan_code = 0;
    uint8_t shift_flags = 0;
};

// Fixed addresses of the machine's handlers.
constexpr FarAddress RUNTIME_BREAK_HANDLER = {0x0B80, 0x0120};
constexpr FarAddress GUARD_BREAK_HANDLER = {0x0B80, 0x0340};

struct TestMachine::State {
    // ---- Disk
    std::string root;  // the machine folder: drives in root/A, root/C, ...
    dosfs::DriveState drives = {};
    std::unique_ptr<dosfs::FileSystem> files;
    std::set<std::string> failing_opens;  // full DOS paths
    int power_loss_countdown = -1;
    int64_t disk_space_left = -1;
    int disk_flushes = 0;                            // calls of disks_flush()
    bool changed_since_flush = false;                // a file changed since the last one
    std::map<int, dosfs::WriteBehind> open_handles;  // host descriptor: its write-out
    std::map<int, std::string> handle_paths;         // host descriptor: its host file
    bool write_behind = false;                       // the disk cache holds writes back
    // Under a write-behind cache, each host file written since its last commit: the bytes it had
    // then ("" for a file made since).
    std::map<std::string, std::string> uncommitted;
    std::string command_tail;
    char boot_drive = 'C';       // the drive DOS started from
    uint16_t dos_version = 622;  // major * 100 + minor

    // ---- Screen
    uint8_t cells[screen_cells * 2] = {};
    int cursor_column = 1;
    int cursor_row = 1;
    int fore = 7;
    int back = 0;

    // ---- Keyboard
    std::deque<ScriptKey> keys;

    // ---- Clock, calendar, speaker
    uint32_t now_ms = 0;
    int64_t calendar_base_ms = 0;  // milliseconds since 1 January 1970 at clock `calendar_set_at`
    uint32_t calendar_set_at = 0;
    std::vector<SpeakerChange> speaker;
    std::function<void(const SpeakerChange&)> speaker_hook;

    // ---- DOS
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<CommandRun> commands;
    std::function<uint16_t(const CommandRun&)> command_hook;
    std::function<void(const std::string&, FileMode)> open_hook;

    // ---- BIOS data area and interrupt vectors
    uint8_t bios[256] = {};
    FarAddress vectors[256];
    FarAddress found_at_start[swap_set_size];
    FarAddress swapped_out[swap_set_size];

    // ---- The program being run
    bool running = false;
    jmp_buf jump;
    Outcome outcome;

    uint8_t attribute() const {
        return static_cast<uint8_t>((fore & 0x0F) | ((back & 0x07) << 4) | (fore >= 16 ? 0x80 : 0));
    }
};

// The machine of the running test.
TestMachine::State& machine();

// Ends the program's run with this outcome (closing what it left open).
[[noreturn]] void end_run(Outcome::Kind kind, int exit_code);

// Counts one file operation; the power fails when the count runs out.
void count_file_operation();

// The write-behind cache: a host file about to be written (its committed bytes are noted the
// first time), one committed, one renamed or deleted, all committed at once, and the loss of every
// uncommitted write (at a power loss or a warm restart).
void note_write(TestMachine::State& state, const std::string& host_path);
void note_commit(TestMachine::State& state, const std::string& host_path);
void note_rename(TestMachine::State& state, const std::string& from, const std::string& to);
void note_delete(TestMachine::State& state, const std::string& host_path);
void lose_uncommitted_writes(TestMachine::State& state);

// The screen: one glyph at the cursor with teletype movement, a line end, one cell put, and the
// rub-out of the line editor (the cursor back one cell, that cell blanked).
void teletype_glyph(uint8_t glyph);
void teletype_line_end();
void put_cell_at(TestMachine::State& state, int column, int row, uint8_t glyph, uint8_t attribute);
void rub_out(TestMachine::State& state);

}  // namespace testpc
