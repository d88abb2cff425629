// The scripted test machine: a backend of the platform interface for unit tests of the programs.
//
// Keys come from a script, waits advance a virtual clock, the 80 x 25 screen is a plain array of
// character/attribute cells, the speaker is a recorded list of changes, command runs are recorded
// (and can be acted out by a hook), and the DOS drives are folders of a temporary directory.
// One TestMachine exists at a time; the platform functions act on it.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/dosfs/dosfs.h"
#include "platform/platform.h"

namespace testpc {

// A change of the speaker: `hz` 0 means off. `at_ms` is the virtual clock at the change.
struct SpeakerChange {
    uint32_t at_ms;
    uint16_t hz;
    bool operator==(const SpeakerChange& other) const {
        return at_ms == other.at_ms && hz == other.hz;
    }
};
// A tone as heard: `hz` 0 is a silence; `ms` how long it lasted until the next change.
struct Tone {
    uint16_t hz;
    uint32_t ms;
    bool operator==(const Tone& other) const { return hz == other.hz && ms == other.ms; }
};

struct CommandRun {
    std::string program;            // as passed to run_command (CP437)
    std::string tail;               // as passed, cut to 126 characters (CP437)
    std::string current_directory;  // full DOS path at the start, "C:\VDX"
};

// How a program run ended.
struct Outcome {
    enum Kind { ended, rebooted, out_of_keys, power_lost } kind = ended;
    int exit_code = 0;  // for `ended`
};

class TestMachine {
  public:
    // A fresh machine: drives A: and C: (empty), C:\ current, COMSPEC=C:\COMMAND.COM, the date
    // Monday 7 March 1994 at 09:05:07.00, a screen of blanks in attribute 07h, the cursor at
    // (1, 1) with start line 6 and end line 7, the virtual clock at 0.
    TestMachine();
    ~TestMachine();
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;
    static TestMachine& current();

    // ---- Running a program: platform_start, then entry. end_program, warm_reboot and a key read
    // with no keys left return here.
    Outcome run(void (*entry)());

    // ---- Files, by DOS path (CP437): "C:\VDX\PW1.DAT", or relative to the current directory.
    dosfs::FileSystem& file_system();
    void add_drive(char letter);
    void make_directory(std::string_view dos_path);
    void write_file(std::string_view dos_path, std::string_view bytes);
    std::string read_file(std::string_view dos_path) const;  // "" when missing
    bool file_exists(std::string_view dos_path) const;
    void change_directory(std::string_view dos_path);  // also the drive, when the path names one
    std::string host_path(std::string_view dos_path) const;  // of an existing file or directory
    // Called at every file_open before the file is opened, with the full DOS path ("C:\DATA.TXT")
    // and the mode: a test may change the file there, as another program or a network drive
    // would between a program's reads.
    void on_file_open(std::function<void(const std::string& full_dos_path, FileMode)> hook);
    // Makes every later open of this file fail (as on a damaged or locked disk).
    void fail_opens_of(std::string_view dos_path);
    // The power fails after this many more file operations (open, read, write, commit, close,
    // delete, rename, disks flush): the run ends as power_lost at that point, with what has
    // reached the disk left as it is. A negative count turns it off.
    void power_loss_after(int file_operations);
    // The power fails now, between runs.
    void power_cut();
    // The disk cache. `write_through` (the default): every write is on the disk at once.
    // `write_behind`, as SMARTDRV's: a file's written bytes reach the disk only when the file is
    // committed (file_commit) or the disks are flushed (disks_flush); a power loss, and a warm
    // restart (its jump to the BIOS passes by the cache's own flush), lose every other write:
    // each file written since comes back with its bytes as last committed, empty when it was
    // made since. Names (files made, renamed, deleted) are kept. A cache set starts with every
    // file on the disk as it is.
    enum class DiskCache { write_through, write_behind };
    void set_disk_cache(DiskCache cache);
    // Writes a file as a program that commits nothing does (COPY, run by a command hook): under a
    // write-behind cache the next power loss before a flush takes the bytes back.
    void write_file_uncommitted(std::string_view dos_path, std::string_view bytes);
    // How often a program called disks_flush(), and whether one did after the last change of a
    // file (made, written, renamed, deleted) by a program.
    int disk_flushes() const;
    bool flushed_since_last_change() const;
    // Makes file writes fail once the disk holds this many bytes more (a full disk); negative: off.
    void disk_full_after(int64_t bytes);
    // The command tail the next run's program is given.
    void set_command_tail(std::string_view tail);
    // What DOS answers for the drive it started from (default C) and its version (default 622).
    void set_boot_drive(char letter);
    void set_dos_version(uint16_t major_times_100_plus_minor);

    // ---- Keys, in the order read_key gives them.
    // Each byte one key ("\r" is Enter), as a US keyboard without a driver gives it: the scan
    // code of the key that types it, with Shift or Ctrl held as it needs (us_key_press).
    void type(std::string_view bytes);
    // One key as a keyboard driver puts it in the buffer: its character and scan code, and the
    // shift flags (key_shift) that INT 16h function 02h gives while it is read.
    void press(KeyPress key);
    void type_extended(uint8_t scan_code);  // 0, then the scan code
    void ctrl_break();                      // the keyboard break, at this point of the script
    size_t keys_left() const;

    // ---- Environment
    void set_env(std::string_view name, std::string_view value);
    void unset_env(std::string_view name);

    // ---- Clock and calendar
    uint32_t now_ms() const;
    void set_date_time(int year, int month, int day, int hour, int minute, int second);

    // ---- Screen
    uint8_t char_at(int column, int row) const;
    uint8_t attr_at(int column, int row) const;
    std::string row_text(int row) const;  // 80 CP437 bytes
    void set_cell(int column, int row, uint8_t character, uint8_t attribute);
    void set_cursor(int column, int row);
    int cursor_column() const;
    int cursor_row() const;
    uint8_t cursor_start_line() const;  // 32 when hidden
    uint8_t cursor_end_line() const;

    // ---- Speaker
    const std::vector<SpeakerChange>& speaker_changes() const;
    std::vector<Tone> tones() const;  // from the changes, ending at the last change
    void clear_speaker();
    // Called at every change of the speaker, after it is recorded (to look at the screen then).
    void on_speaker_change(std::function<void(const SpeakerChange&)> hook);

    // ---- Commands: every run_command is recorded; the hook acts it out and gives its start code
    // (the default hook does nothing and gives 0).
    const std::vector<CommandRun>& commands() const;
    void on_command(std::function<uint16_t(const CommandRun&)> hook);

    // ---- BIOS data area and interrupt vectors
    uint8_t bios_byte(uint16_t offset) const;
    void set_bios_byte(uint16_t offset, uint8_t value);
    // The bytes of the keyboard buffer's ring (keyboard_ring: 0040h:001Eh to 003Dh unless a test
    // names another), where every key read has passed as a word: the character, then the scan
    // code, as a BIOS leaves them after INT 16h took them.
    std::string keyboard_ring_bytes() const;
    FarAddress vector(uint8_t number) const;
    // The vector value of the run-time's own break handler, set up by platform_start.
    FarAddress runtime_break_vector() const;

    // ---- What ended the last warm_reboot: whether 1234h was stored at 0040h:0072h.
    bool warm_start_flag_set() const;

    struct State;  // the machine's innards, for the platform functions
    State& state() { return *state_; }

  private:
    State* state_;
};

// The two disk caches, for the power-loss sweeps that run under each, and their names in traces.
inline constexpr TestMachine::DiskCache DISK_CACHES[] = {TestMachine::DiskCache::write_through,
                                                         TestMachine::DiskCache::write_behind};
inline const char* disk_cache_name(TestMachine::DiskCache cache) {
    return cache == TestMachine::DiskCache::write_behind ? "a disk cache that writes behind"
                                                         : "a disk that writes through";
}

}  // namespace testpc
