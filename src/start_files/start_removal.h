// LOCKOFF /REMOVE: the lock taken out of one start-up file for good.
//
// What goes: the lock's lines at the head of the file (as the installer, LOCKON or LOCKOFF left
// them) and any other line that starts the lock. What stays: every line of the owner's, those
// added since the installation too. What comes back: the form a line had in the owner's own file
// from before the installation (the saved .VDX file), where the installation changed it (the /N
// at the end of a SWITCHES line, the "?" of SWITCHES?=, a FreeDOS menu taken out, the batch's
// echo-off first line) and the owner has not changed the line since. A file the owner has not
// changed at all since comes back byte for byte; one that only the installation made, with no
// line of the owner's left, goes.
//
// A FreeDOS menu comes back only when none of its lines was changed since; else all of them stay
// as they are.
//
// The lines are matched in order: each line of the file against the line of the saved file that
// it was made from, a line added or deleted by the owner passed over by looking one line ahead
// in either file.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "start_files/boot_menu.h"
#include "start_files/line_io.h"
#include "start_files/start_files.h"

struct RemovalPlan {
    bool lock_found = false;  // the file holds lines of the lock's: there is something to do
    bool too_long = false;    // a line longer than 255 bytes: the file is not changed
    bool whole_back = false;  // the saved file comes back byte for byte
    bool file_goes = false;   // no line is left and there was no file before: it is deleted
    int32_t lock_lines = 0;   // lines of the lock's that go
    int32_t restored = 0;     // lines that get back their form from before the installation
    int32_t owner_lines = 0;  // lines the owner added or changed since, kept as they are
    // Lines that the installation changed and the owner changed again since: they stay as they
    // are now, with what the installation gave them.
    int32_t switches_keep_n = 0;  // SWITCHES lines that keep /N (or lost their "?")
    int32_t menu_stays_out = 0;   // lines of the FreeDOS menu that stay taken out
    int32_t stays() const { return switches_keep_n + menu_stays_out; }
};

// The readers of one removal; one lives in the tool's static storage.
class StartRemoval {
  public:
    // What taking the lock out of the file of `names` (read by `reader`) would do; nothing is
    // changed. A missing file has nothing to do.
    RemovalPlan plan(StartRole role, const StartFileNames& names,
                     ConfigReader reader = ConfigReader::any_dos);
    // Takes the lock out: the new form written under the work name, flushed, then in the file's
    // place by the crash-safe replacement (a file that goes is deleted). False, with the file as
    // it was and no work file left, when a step fails; true with nothing done when there is
    // nothing to do.
    bool remove(StartRole role, const StartFileNames& names,
                ConfigReader reader = ConfigReader::any_dos);

  private:
    // A file's lines with one line of look-ahead. A lone LF ends a line too, as the FreeDOS
    // kernel and FreeCOM read them: a batch of such lines is many lines, not one long one.
    class LineCursor {
      public:
        bool open(TextSpan name);
        void close() { reader_.close(); }
        bool has() const { return valid_[at_]; }
        bool has_next() const { return valid_[1 - at_]; }
        const Text255& line() const { return lines_[at_]; }
        const Text255& next_line() const { return lines_[1 - at_]; }
        bool longer() const { return longer_[at_]; }
        bool next_longer() const { return longer_[1 - at_]; }
        bool lf_end() const { return lf_end_[at_]; }  // the line ended at a lone LF
        void advance();

      private:
        void read_into(int slot);
        ByteReader reader_;
        Text255 lines_[2];
        bool longer_[2] = {false, false};
        bool lf_end_[2] = {false, false};
        bool valid_[2] = {false, false};
        int at_ = 0;
    };
    // Where the lines of the walk go: counted only, or written.
    struct Walk {
        RemovalPlan plan;
        BlockWriter* out = nullptr;
        bool changed = false;  // anything that keeps the saved file from coming back whole
    };

    int head_lines(StartRole role, TextSpan name);
    Text255 as_installed(StartRole role, const Text255& saved_line) const;
    bool is_menu_line(const Text255& saved_line) const;
    bool made_from(StartRole role, const Text255& line, bool longer, const Text255& saved) const;
    void note_stays(StartRole role, const Text255& saved, const Text255& now, Walk& walk) const;
    void walk(StartRole role, const StartFileNames& names, ConfigReader reader, Walk& walk);
    void settle(StartRole role, const StartFileNames& names, ConfigReader reader, Walk& walk);

    LineCursor file_;
    LineCursor saved_;
    bool menu_out_ = false;
    uint8_t menu_choice_ = 0;
    bool keep_menu_out_ = false;  // the owner changed the menu since: its lines stay as they are
};
