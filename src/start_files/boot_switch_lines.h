// LOCKOFF and LOCKON: the lines that start the lock become REM lines and back; every other byte
// of the file stays as it is, except that LOCKON puts /N into a SWITCHES line that lacks it and,
// where it is asked to, takes a FreeDOS menu out as SETTLER does and writes SETTLER's SWITCHES=/N
// at the head of the configuration file.
#pragma once

#include <stdint.h>

#include "start_files/lock_lines.h"
#include "start_files/start_files.h"

enum class BootSwitch : uint8_t {
    off,  // "VELDRIX" becomes "REM VELDRIX"
    on,   // "REM VELDRIX" becomes "VELDRIX"
    // KEYSET and WANDEL: every line stays as it is, only the INSTALL= line's key is given
    key_only,
};

struct StartLines {
    int32_t running = 0;
    int32_t remarked = 0;
    int32_t switches_without_n = 0;   // SWITCHES lines whose last switch is not /N
    int32_t install_keys_to_set = 0;  // INSTALL= lines of the lock whose key is not the one given
    int32_t menu_lines = 0;           // lines that the menu's removal changes
    int32_t head_lines = 0;           // lines written at the head: SWITCHES=/N
    int32_t asked_switches = 0;       // SWITCHES?= lines, written without "?"
    // The configuration file's lines as they are written (the menu taken out where asked): what
    // the lock's lines need in it.
    LockLinePlan plan;
};

// Streams a start-up file through fixed buffers: each line is held only while it is short enough
// to be a line of the lock's; everything else goes straight through. One lives in the tool's
// static storage.
class BootLineSwitch {
  public:
    // LOCKON, KEYSET, WANDEL: the INSTALL= line of the lock gets "VELDRIX_PWKEY=<key>" as its last
    // word (none for an empty key, when the default holds), since DOS gives it no environment.
    // Off by default.
    void set_install_key(TextSpan key, bool wanted);
    // LOCKON: how the configuration file, read by `reader`, is written besides its lines of the
    // lock's: with a FreeDOS menu taken out for `choice` (`menu_out`), and with SETTLER's
    // SWITCHES=/N at its head (`head_switches`). Set for every run; both off by default.
    void set_config_form(ConfigReader reader, bool menu_out, uint8_t choice, bool head_switches);
    // What the file holds, and what the switch would change; false when it cannot be read.
    bool count(StartRole role, TextSpan file, BootSwitch direction, StartLines& found);
    // Rewrites the file safely with its lines switched; false, with the file as it was, when a
    // step fails.
    bool switch_file(StartRole role, const StartFileNames& names, BootSwitch direction);

  private:
    static constexpr int HELD_CAPACITY = 256;  // longer lines are never lines of the lock's
    static constexpr int BLOCK_SIZE = 512;
    bool copy(StartRole role, int from, int to, BootSwitch direction, StartLines& found);
    void take(uint8_t byte);
    void end_line();
    void put_held(int from);
    void put_text(const char* text);
    MenuFreeLine config_form();
    void put_config_line(const MenuFreeLine& form);
    bool give_install_key();
    void put(uint8_t byte);
    void flush();

    StartRole role_ = StartRole::batch;
    int to_ = -1;
    BootSwitch direction_ = BootSwitch::off;
    StartLines* found_ = nullptr;
    int held_size_ = 0;
    int out_size_ = 0;
    bool long_line_ = false;
    bool after_end_ = false;
    bool ok_ = true;
    bool set_key_ = false;
    ConfigReader reader_ = ConfigReader::any_dos;
    bool menu_out_ = false;
    uint8_t menu_choice_ = 0;
    bool head_switches_ = false;
    BootMenuScan scan_{ConfigReader::any_dos};
    Text255 key_;
    uint8_t in_block_[BLOCK_SIZE] = {};
    uint8_t out_block_[BLOCK_SIZE] = {};
    uint8_t held_[HELD_CAPACITY] = {};
};
