// SETTLER's rewrite of one start-up file: the lock's lines at its head, then every line of the
// user's, the user's own file saved beside it.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "start_files/boot_menu.h"
#include "start_files/line_io.h"
#include "start_files/lock_lines.h"
#include "start_files/start_files.h"

enum class RewriteOutcome : uint8_t {
    done,
    not_saved,    // the user's file could not be saved: everything is as it was
    not_written,  // the new form could not be written or put in place: as it was
};

// The readers and the held lines of a rewrite; one lives in the installer's static storage.
class StartFileRewrite {
  public:
    // Rewrites the file of `names`. A run that finds the lock's lines at the head of the file,
    // from an earlier installation, puts its own in their place; one that finds the file missing,
    // or cut short by a crash, takes the user's lines from the saved file. For the configuration
    // file (read by `reader`) it takes a FreeDOS menu out for its default choice, settles
    // `lines.own_switches` first and counts the SWITCHES lines given /N.
    RewriteOutcome rewrite(StartRole role, const StartFileNames& names, LockLines& lines,
                           ConfigReader reader = ConfigReader::any_dos);
    // The configuration file as it stands, read by `reader`: whether the lock's lines would be
    // safe in it (false: a FreeDOS menu, which the rewrite takes out) and its menu's default
    // choice. Nothing is changed.
    LockLinePlan plan_of(TextSpan config_file, ConfigReader reader);
    // A new run of the program: no file of an earlier run, cut short, is held open.
    void forget_files() {
        first_.forget();
        second_.forget();
    }
    // The lines of the user's that the last rewrite took, the left-out echo-off line among them.
    int user_lines() const { return user_lines_; }

  private:
    enum class Head : uint8_t { none, whole, cut_short };
    struct HeadFound {
        Head kind = Head::none;
        int lines = 0;
    };
    // Where the user's lines come from.
    struct LineOrigin {
        const PathText* name = nullptr;  // none: there are no user lines
        int skip_lines = 0;              // the lock's lines at the head, left out
        bool user_file = false;          // the user's own file: an echo-off first line is left out
    };
    // Where the user's lines go: the new file, or a comparison with a file already there.
    class LineSink {
      public:
        virtual void put(uint8_t byte) = 0;
        void put(TextSpan text) {
            for (int i = 0; i < text.size; ++i) put(text[i]);
        }

      protected:
        ~LineSink() = default;
    };
    class WriterSink;
    class CompareSink;

    HeadFound find_head(StartRole role, TextSpan name);
    bool rest_comes_from_saved(StartRole role, const StartFileNames& names, int head_lines);
    bool has_lines_after(TextSpan name, int skip_lines);
    LockLinePlan plan_user_lines(const LineOrigin& origin);
    void scan_user_lines(const LineOrigin& origin, BootMenuScan& scan);
    bool same_rest(TextSpan name, int skip_lines, TextSpan copy_name);
    bool save_user_file(const StartFileNames& names, int skip_lines);
    void copy_user_lines(StartRole role, const LineOrigin& origin, LineSink& out);

    ByteReader first_;
    ByteReader second_;
    Text255 held_;
    uint8_t block_[512] = {};
    int user_lines_ = 0;
    int switches_given_n_ = 0;
    ConfigReader reader_ = ConfigReader::any_dos;
    bool menu_out_ = false;    // the user's lines are written without FreeDOS's menu
    uint8_t menu_choice_ = 0;  // for this choice
};
