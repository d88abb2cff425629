// The simulated PC's memory: one image file in the machine folder, mapped shared by every program
// of the PC. The first mebibyte is laid out as real-mode memory (interrupt vectors at 0, the BIOS
// data area at 400h, the colour text screen at B8000h); after it comes the machine's own state
// that has no place in real-mode memory: the DOS drive state, the clock, the speaker, what the
// terminal shows now, input bytes not yet decoded, and the table of running programs.
//
// DOS runs one program at a time and a parent waits for its child, so only one process changes
// the image at any moment; the launcher's sound thread only reads the speaker frequency.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/machine_contract.h"
#include "platform/pc/dosfs/dosfs.h"

namespace pc {

constexpr uint32_t MEMORY_BYTES = 0x100000;
constexpr uint32_t BIOS_DATA_AT = 0x400;
constexpr uint32_t VIDEO_AT = 0xB8000;
constexpr int VIDEO_BYTES = 80 * 25 * 2;

// Offsets in the BIOS data area (segment 0040h): the machine contract's.
namespace bda = ::bios_data;

// Why the chain of programs is coming down.
enum class EndReason : uint8_t { none, warm_restart, end_of_input };

constexpr int MAX_PROGRAMS = 16;

struct ProgramSlot {
    int32_t host_pid;       // 0 when free
    uint16_t segment;       // where its handlers live, as far addresses see it
    uint8_t break_pending;  // its run-time break handler ran: end at the next key read or write
    uint8_t reserved;
};

// What the terminal shows now, so that drawing sends only the differences.
struct TerminalShadow {
    uint8_t valid;   // 0: the terminal must be drawn afresh
    uint8_t active;  // the launcher has the terminal in the PC's screen mode
    uint8_t cursor_column, cursor_row, cursor_visible;
    uint8_t colours_known, colours;  // the attribute of the last SGR sent, when known
    uint8_t cells[VIDEO_BYTES];
};

struct HostArea {
    uint32_t magic;
    uint32_t layout_size;
    dosfs::DriveState drives;
    // Clock: real, or virtual (every wait is instantaneous and advances the shared count).
    uint8_t virtual_clock;
    uint64_t virtual_elapsed_ms;
    int64_t virtual_start_seconds;  // the date and time at power-on, counted as on a UTC calendar
    int64_t power_on_monotonic_ns;
    uint16_t speaker_hz;  // 0 when silent
    uint8_t halting;
    EndReason end_reason;
    uint8_t pending_input[64];  // bytes read from the keyboard input but not yet a whole key
    uint8_t pending_count;
    uint8_t stdin_is_terminal;
    TerminalShadow shadow;
    ProgramSlot programs[MAX_PROGRAMS];
};

struct Image {
    uint8_t memory[MEMORY_BYTES];
    HostArea host;
};

constexpr uint32_t IMAGE_MAGIC = 0x31435056;  // "VPC1"
const char* const image_file_name = "pc-memory.img";

// Maps the image of a machine folder (creating the file when `create` is set). nullptr when it
// cannot be opened.
Image* map_image(const std::string& machine_dir, bool create);
// Whether the mapped image was made by this build (right magic and size).
bool image_is_current(const Image& image);

// The state of a PC just switched on: BIOS vectors and data (the rest of the BIOS data area, the
// intra-applications area at 0040h:00F0h included, zero), a blank screen with the cursor at
// (1, 1), C: current at its root, an empty keyboard buffer, no programs.
struct ClockSetting {
    bool virtual_clock = false;
    int64_t start_seconds = 0;  // for the virtual clock
};
void power_on(Image& image, const ClockSetting& clock);

// "virtual" or "virtual@YYYY-MM-DDTHH:MM:SS"; anything else is the real clock. `now_seconds` is
// the start of a plain "virtual" clock (the host's local time at power-on).
bool parse_clock_setting(const char* text, int64_t now_seconds, ClockSetting& clock);

// Little helpers over the image.
inline uint8_t* bios_data(Image& image) {
    return image.memory + BIOS_DATA_AT;
}
inline uint8_t* video_memory(Image& image) {
    return image.memory + VIDEO_AT;
}
uint16_t read_word(const uint8_t* at);
void write_word(uint8_t* at, uint16_t value);

}  // namespace pc
