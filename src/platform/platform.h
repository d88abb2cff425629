// The machine as the programs see it: the PC BIOS, DOS, the colour text screen, the keyboard and
// the speaker. This is the only door from the programs to the machine; each backend (the simulated
// PC, the scripted test machine, real DOS) implements every operation declared here.
//
// Screen positions are (column, row), both counted from 1, on an 80 x 25 screen in code page 437.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "platform/machine_contract.h"

// ---- Start and end ---------------------------------------------------------------------------

// The start-up layer every program runs first: records the interrupt vectors of the swap set,
// takes over Ctrl-Break, Ctrl-C and disk-error handling for the program (a disk error makes the
// file operation fail instead of asking the user), and takes the screen colours from the cell
// under the cursor with blink off. The backend calls it before the program's entry point.
void platform_start();

// Puts back the vectors of the swap set as found at start, then ends with the exit code.
[[noreturn]] void end_program(int exit_code);

// Resets the disks, stores 1234h at 0040h:0072h and jumps to FFFF:0000h.
[[noreturn]] void warm_reboot();

// ---- Screen ----------------------------------------------------------------------------------

constexpr int screen_columns = 80;
constexpr int screen_rows = 25;
constexpr int screen_cells = screen_columns * screen_rows;

void screen_clear();  // fills with blanks in the current colours, cursor to (1, 1)
void cursor_to(int column, int row);
void clear_line_end();      // blanks from the cursor to column 80 in the current colours
void set_fore(int colour);  // 0 to 15; adding 16 makes it blink
void set_back(int colour);  // 0 to 7

// `text` after blanks that fill `width` if the text is shorter; wraps after column 80 and scrolls
// past row 25, as BIOS teletype output does.
void put_text(TextSpan text, int width = 0);
// `text`, then column 1 of the next row.
void put_line(TextSpan text = TextSpan());

// Character/attribute byte pairs straight into the screen memory, starting at screen cell
// `first_cell` (cell 0 is (1, 1)); stops at the last cell of the screen. The cursor does not move.
void put_cells(int first_cell, const uint8_t* pairs, int cell_count);

void cursor_hide();     // start line 32
void cursor_restore();  // start line one above the end line held at 0040h:0060h

// ---- Keyboard --------------------------------------------------------------------------------

// One key, no echo. An extended key gives 0, then its scan code at the next call.
// Ctrl-C and Ctrl-Break give 3.
uint8_t read_key();

// One whole key as the BIOS gives it (INT 16h function 00h): its character (0 for an extended
// key), its scan code, and the shift flags of 0040h:0017h (key_shift in machine_contract.h) as
// they stand just after the key was taken. The scan code names the key's place on the keyboard:
// where a keyboard driver put another key's code with the character (KEYB gives some letters the
// code of the US key of that letter), it is the code the keyboard sent for the key, when that can
// still be known (DOS: the keyboard controller's data port). A character typed as its code with
// Alt on the keypad has scan code 0; the word a keyboard break leaves gives character 3 and scan
// code 0. An extended key that read_key has begun (its 0 given) comes whole.
KeyPress read_key_press();

// Echoed line input: keys 32 to 255 are added while fewer than 126 are held; Backspace or Ctrl-S
// drops one, Esc or Ctrl-A all; Ctrl-D and Ctrl-F bring back one or all of the rest of the
// previous line; other keys are ignored; Enter ends it (cursor to the next row). The result is
// cut to `capacity` (1 to 255).
Text255 read_line(int capacity);

// Empties the BIOS keyboard buffer and wipes it, with interrupts off so that no key comes in
// between: the keys waiting there are dropped, the head pointer (0040h:001Ah) is set to the tail
// (0040h:001Ch), and every word of the ring (keyboard_ring of machine_contract.h: 0040h:001Eh to
// 003Dh on most PCs) is overwritten with zeros, the keys already taken from it included. Called
// after a password has been read, so that no later program finds it there.
void keyboard_buffer_wipe();

// ---- Time and sound --------------------------------------------------------------------------

void wait_ms(uint32_t ms);
void speaker_on(uint16_t hz);
void speaker_off();

struct Date {
    int16_t year;     // four digits
    uint8_t month;    // 1 to 12
    uint8_t day;      // 1 to 31
    uint8_t weekday;  // 0 = Sunday to 6 = Saturday
};
struct TimeOfDay {
    uint8_t hour, minute, second, hundredths;
};
Date date_today();
TimeOfDay time_now();

// ---- DOS -------------------------------------------------------------------------------------

// The value of an environment variable, the name matched in capitals; "" when absent.
Text255 env_lookup(TextSpan name);

// `name` itself, else `name` in each directory of the ";"-separated list `dirs` ("\" put between
// unless the directory ends in ":" or "\"). Directories and volume labels never match.
// Gives the path found, or "".
Text255 locate_file(TextSpan name, TextSpan dirs);

// Runs a program (path at most 79 characters) with a command tail (at most 126 characters; a
// longer one is cut) and waits for it to end. Gives the DOS error of the start, 0 when it started.
// A drive or directory that the child selects stays selected.
uint16_t run_command(TextSpan program, TextSpan tail);

// The program's command tail, as DOS gives it to the program (the blanks before the first word
// included). The three main programs take no arguments; the package's tools may.
Text255 command_tail();

// The drive DOS started from (INT 21h 3305h): 1 for A:, 2 for B:, 3 for C:, ...
uint8_t dos_boot_drive();

// The DOS version (INT 21h 30h) as major * 100 + minor: 622 for 6.22.
uint16_t dos_version();

// The current drive and directory as one path: "C:\" at the root, "C:\VDX" below it.
Text255 current_directory();

// Makes the drive of `path` current (when it names one) and changes to its directory; a path of a
// drive alone ("C:") only selects the drive. False, with nothing changed, when either step fails.
bool set_current_directory(TextSpan path);

// ---- Interrupt vectors and the BIOS data area --------------------------------------------------

struct FarAddress {
    uint16_t segment = 0;
    uint16_t offset = 0;
    bool operator==(const FarAddress& other) const {
        return segment == other.segment && offset == other.offset;
    }
    bool operator!=(const FarAddress& other) const { return !(*this == other); }
};

// Exchanges the vectors of SWAP_SET (machine_contract.h) with those found at start.
void vectors_swap();
FarAddress vector_get(uint8_t number);
void vector_set(uint8_t number, FarAddress handler);

// The keyboard-break handler that the Ctrl-Break guard installs on interrupt 1Bh. It runs at
// interrupt time and only clears the BIOS break flag (byte 0040h:0071h AND 0Eh), preserving every
// register and the flags; it does not call the previous handler.
FarAddress break_handler_address();

// Bytes of the BIOS data area at segment 0040h.
uint8_t bios_data_read(uint16_t offset);
void bios_data_write(uint16_t offset, uint8_t value);

// ---- Files -----------------------------------------------------------------------------------
// DOS file handles. Names are DOS paths in CP437, relative to the current drive and directory.
// Every failure affects only the operation that failed.

enum class FileMode : uint8_t {
    read,        // existing file, from its start
    create,      // new or truncated file, for writing
    append,      // existing file, writing at its end
    read_write,  // existing file, from its start
};

constexpr int no_file = -1;

int file_open(TextSpan name, FileMode mode);                   // a handle, or no_file
int32_t file_read(int handle, void* into, int32_t max_bytes);  // bytes read, 0 at the end, -1 error
int32_t file_write(int handle, const void* bytes, int32_t count);  // bytes written, -1 error
bool file_commit(int handle);  // flushes the file's data to the disk
// Moves the handle's position (INT 21h AH=42h, AL the origin): `offset` bytes from the file's
// start, from the position, or from its end. Gives the new position from the start, or -1 on an
// error (a position before the start among them); a seek by 0 from the end gives the file's size.
enum class SeekFrom : uint8_t { start = 0, position = 1, end = 2 };
int32_t file_seek(int handle, int32_t offset, SeekFrom from);
// Has DOS write every buffer out (INT 21h 0Dh) and asks a disk cache that writes behind to write
// everything it holds (INT 2Fh AX=4A10h BX=0001h, answered by SMARTDRV 4 and the caches that
// speak its interface). Called after each change that the lock depends on, so that a power cut
// afterwards cannot take it back.
void disks_flush();
bool file_close(int handle);
bool file_delete(TextSpan name);
bool file_rename(TextSpan old_name, TextSpan new_name);  // within one directory of one drive

// A file's attributes, the bits of file_attribute (machine_contract.h): INT 21h AX=4300h gives
// them, AX=4301h sets them (the directory and volume bits never change). DOS renames a read-only
// file but does not delete it or open it for writing. False when there is no such file.
bool file_attributes(TextSpan name, uint8_t* attributes);
bool file_set_attributes(TextSpan name, uint8_t attributes);

// The room left on a drive ('A' to 'Z'), as DOS reports it (INT 21h 36h): its free clusters and
// the bytes of one cluster. A file takes whole clusters. False when there is no such drive.
struct DiskRoom {
    uint32_t free_clusters = 0;
    uint32_t cluster_bytes = 0;
};
bool disk_room(char drive, DiskRoom* room);
