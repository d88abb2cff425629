// A test machine with the package on drive A: and a small DOS acted out on its file system, for
// the installer's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/test/test_machine.h"
#include "settler/settler.h"
#include "settler/settler_state.h"

namespace settler_test {

// The package files in copy order, as CP437 names.
extern const std::vector<std::string> PACKAGE_NAMES;

// The work name a package file is copied to before it takes its place: "LK" and the first letter
// of its extension.
std::string work_name(const std::string& path);

// Screen attribute of a foreground colour (16 added: blinking) on a background.
uint8_t attribute(int fore, int back = 0);

// Acts out the commands the installer hands to the command interpreter: the drive change, CD,
// MD, COPY, DEL, REN, TYPE to PRN and KEYSET, on the test machine's file system.
class ActedDos {
  public:
    uint16_t run(const testpc::CommandRun& run);

    std::string printed;                     // what TYPE sent to PRN
    std::vector<std::string> keyset_dirs;    // the current directory at each KEYSET
    std::set<std::string> copies_that_fail;  // source names whose COPY does nothing
    std::set<std::string> copies_cut_short;  // source names whose COPY writes half the file
    // Asked first for every command: a start code other than 0 means the interpreter did not
    // start, and nothing is done.
    std::function<uint16_t(const testpc::CommandRun&)> start_code;
    // Called as each command starts, before it is acted out (to look at the screen).
    std::function<void(const testpc::CommandRun&)> observe;
};

// A machine with the package in A:\ (current) and a C:\AUTOEXEC.BAT of two lines, whose commands
// are acted out. Only one machine may exist at a time: tables of cases make one rig per case.
class SettlerRig {
  public:
    explicit SettlerRig(bool with_package = true);

    // Runs SETTLER.EXE from the current directory with the keys typed so far.
    testpc::Outcome run_settler();
    // The keys of a whole installation with the defaults: Enter at the notice, Enter at each
    // question, `manual_answer` at the manual question, Enter at the summary.
    void type_default_installation(const std::string& manual_answer = "n");

    std::vector<std::string> tails() const;  // every command tail, in order
    // Text of `row` from `column` on, `length` characters.
    std::string text_at(int column, int row, int length) const;
    // Asserts that every cell of `text` at (column, row) holds that character in `attr`.
    void expect_cells(int column, int row, const std::string& text, uint8_t attr) const;

    testpc::TestMachine machine;
    ActedDos dos;
};

class SettlerTest : public ::testing::Test, public SettlerRig {};

}  // namespace settler_test
