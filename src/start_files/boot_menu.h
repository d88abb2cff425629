// Boot menus in the configuration file, and where the lock's lines must stand so that every
// choice runs them and F5 and F8 cannot pass them by.
//
// What the kernels do with a menu:
// - FreeDOS (FDCONFIG.SYS, or CONFIG.SYS without it): a line that begins with choice digits and
//   "?" ("12?DEVICE=...") runs only for those choices; one such line anywhere makes the kernel ask
//   "Select from Menu" after reading the file once. At that prompt F5 skips every line of the file
//   ("!" lines too) and starts the shell with /D, so no start batch runs either; F8 steps through
//   every line except the "!" ones. The kernel reads both keys there whatever SWITCHES says, and
//   whatever its own stored wait for F5/F8 is: nothing in the file can close F5 at the menu. The
//   menu has to go (line_without_menu) or the layout cannot be locked.
//   Without a menu, the kernel's one moment for F5/F8 is governed by the SWITCHES lines: the first
//   one sets it before any line runs, and a later one with /F opens it again for the next line.
// - MS-DOS 6 reads [MENU], [name] and [COMMON] blocks; the lines above the first block are common
//   to every choice, and SWITCHES=/N there switches F5 and F8 off before the menu. FreeDOS knows
//   no blocks: it reports the block lines as errors and runs every block's lines, one after the
//   other.
//
// So the lock's lines go at the head of the file, before every line of the user's, with no
// choice prefix: every choice of either kind of menu runs them.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"

// Which kernels read the configuration file.
enum class ConfigReader : uint8_t {
    freedos,  // FDCONFIG.SYS: the FreeDOS kernel alone
    any_dos,  // CONFIG.SYS: the FreeDOS kernel, MS-DOS, PC DOS or DR-DOS
    // DCONFIG.SYS: DR-DOS alone. Its menus are read as those of CONFIG.SYS (the lock's lines
    // above MS-DOS 6's blocks, FreeDOS's menu taken out): the rule that holds for every kernel.
    dr_dos,
};

enum class BootMenu : uint8_t {
    none,        // every line runs at every start
    freedos,     // lines of choices ("1?DEVICE=..."): FreeDOS asks "Select from Menu"
    dos_blocks,  // [MENU], [name] and [COMMON] blocks: MS-DOS 6's menu
};

// What the lock's configuration lines need in one configuration file. They stand at its head.
struct LockLinePlan {
    BootMenu menu = BootMenu::none;
    // F5 and F8, at the start and at the menu, cannot pass the lock's lines. False for FreeDOS's
    // menu: F5 at "Select from Menu" skips every line.
    bool safe = true;
    // The head needs SWITCHES=/N of its own: no SWITCHES line of the user's stands where every
    // choice reads it before the menu (each of the user's SWITCHES lines gains /N all the same).
    bool head_switches = true;
    // FreeDOS: the choice that MENUDEFAULT names (the one Enter takes), 0 without one or for a
    // number above 9.
    uint8_t default_choice = 0;
};

// Reads a configuration file line by line (the user's lines, without their line ends) and tells
// what the lock's lines need in it.
class BootMenuScan {
  public:
    explicit BootMenuScan(ConfigReader reader) : reader_(reader) {}
    void line(TextSpan text);
    LockLinePlan plan() const;

  private:
    ConfigReader reader_;
    uint16_t choices_ = 0;  // the choice digits of lines with a prefix, one bit each
    bool blocks_ = false;
    bool switches_ = false;                // a SWITCHES line anywhere
    bool switches_before_blocks_ = false;  // one above the first block
    uint8_t default_choice_ = 0;
};

// FreeDOS's menu taken out of a configuration file for one choice: how each line is written so
// that the file runs what that choice ran, without a menu. Lines of the choice lose their prefix,
// lines of other choices and the lines that draw the menu become remarks, the rest stays.
struct MenuFreeLine {
    enum class Form : uint8_t {
        as_it_is,
        without_prefix,  // the line from byte `skip` on
        remark,          // REMARK_START, then the line as it is
    };
    Form form = Form::as_it_is;
    int skip = 0;
};
constexpr const char* REMARK_START = "REM ";
MenuFreeLine line_without_menu(TextSpan text, uint8_t choice);

// Where the line's word begins, as the FreeDOS kernel reads it: after blanks, a prefix of choice
// digits and "?", then "!" and blanks ("12?!SWITCHES=/F").
int config_word_start(TextSpan text);

// A SWITCHES line that the FreeDOS kernel asks for ("SWITCHES?=/F"): it asks before it runs any
// INSTALL= line, wherever the line stands, and F5 at that question skips every line left, the
// lock's too; with the lock's /N at its end the question has nothing left to choose. The writers
// leave out each "?" of the word, bytes [from, to) of the line; from == to for every other line.
struct AskedWord {
    int from = 0;
    int to = 0;
};
AskedWord asked_switches_word(TextSpan text);

// A SWITCHES line that the lock's /N can go at the end of (after a menu prefix "12?", "!" or both;
// "SWITCHES?=" too; then "=", "/" or the line's end, as FreeDOS allows): false for any other line.
// `needs_n` says whether its last switch is not /N, so that DOS, which obeys the last of /F and
// /N, would let F5 and F8 through.
bool is_switches_line(const uint8_t* line, int size, bool& needs_n);
// What goes after a SWITCHES line that needs /N.
constexpr const char* SWITCH_N_ADDED = " /N";
