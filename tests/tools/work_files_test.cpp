// No work file outlives the next run of any program: LOCKON and LOCKOFF over FreeDOS's start-up
// files (FDCONFIG.SYS, with the user's own CONFIG.SYS beside it or without), cut at every file
// step, then the next run of the lock, of LOCKON or of LOCKOFF, each from the same disk; and what
// a cut installation leaves (the lock's standby name beside it, a saved copy being written), then
// the next run of each.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/package_files.h"
#include "lock/next_start.h"
#include "platform/platform.h"
#include "tools/tool_fixture.h"

void lockon_main();
void lockoff_main();

namespace tool_test {
namespace {

const std::string SHELL = "SHELL=C:\\COMMAND.COM /P=C:\\FDAUTO.BAT\r\n";
const std::string INSTALL = "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n";
const std::string CONFIG_OFF = "REM " + INSTALL + "SWITCHES=/N\r\n" + SHELL;
const std::string CONFIG_ON = INSTALL + "SWITCHES=/N\r\n" + SHELL;
const std::string BATCH_OFF = "@ECHO OFF\r\nCD\\VDX\r\nREM VELDRIX\r\nCD\\\r\n";
const std::string BATCH_ON = "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\n";
const std::string USER_CONFIG = "FILES=20\r\n";

using Files = std::map<std::string, std::string>;  // name -> bytes

// The files of a directory ("C:"), by name.
Files files_of(testpc::TestMachine& pc, const std::string& dir) {
    std::vector<dosfs::Entry> entries;
    pc.file_system().list(dir + "\\*.*", entries);
    Files files;
    for (const dosfs::Entry& entry : entries) {
        if (!entry.directory) files[entry.name] = pc.read_file(dir + "\\" + entry.name);
    }
    return files;
}

std::vector<std::string> names_of(const Files& files) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    return names;
}

// C:\'s files as `files` has them.
void put_root(testpc::TestMachine& pc, const Files& files) {
    for (const auto& [name, bytes] : files_of(pc, "C:"))
        pc.file_system().delete_file("C:\\" + name);
    for (const auto& [name, bytes] : files) pc.write_file("C:\\" + name, bytes);
}

enum class Program { lock, lockon, lockoff };
constexpr Program NEXT_RUNS[] = {Program::lock, Program::lockon, Program::lockoff};

const char* name_of(Program program) {
    switch (program) {
        case Program::lock:
            return "the lock";
        case Program::lockon:
            return "LOCKON";
        case Program::lockoff:
            return "LOCKOFF";
    }
    return "?";
}

// One run of the program from the lock's directory: the lock until it waits on its password
// page, LOCKON and LOCKOFF with the password of key 1 typed, cut after `power_loss_after` file
// operations (-1: not cut).
testpc::Outcome run_program(testpc::TestMachine& pc, Program program, int power_loss_after = -1) {
    pc.change_directory("C:\\VDX");
    if (program == Program::lock) {
        EXPECT_EQ(lock_test::page_at_start(pc), lock_test::StartPage::password);
        return testpc::Outcome();
    }
    pc.power_loss_after(power_loss_after);
    pc.type(std::string(PASSWORD_1) + "\r");
    const testpc::Outcome outcome = pc.run(program == Program::lockon ? lockon_main : lockoff_main);
    pc.power_loss_after(-1);
    return outcome;
}

TEST_F(ToolTest, SwitchCutAtEveryStepLeavesNoWorkFileAfterTheNextRunOfEachProgram) {
    configure(1);
    lock_test::install_lock_files(pc);
    for (const Program cut : {Program::lockon, Program::lockoff}) {
        for (const bool user_config : {true, false}) {
            SCOPED_TRACE(std::string(name_of(cut)) + " cut, " +
                         (user_config ? "CONFIG.SYS beside FDCONFIG.SYS" : "no CONFIG.SYS"));
            Files before = {{"AUTOEXEC.BAT", INSTALLED_AUTOEXEC},
                            {"FDCONFIG.SYS", cut == Program::lockon ? CONFIG_OFF : CONFIG_ON},
                            {"FDAUTO.BAT", cut == Program::lockon ? BATCH_OFF : BATCH_ON}};
            if (user_config) before["CONFIG.SYS"] = USER_CONFIG;
            bool finished = false;
            for (int operations = 0; !finished && operations < 400; ++operations) {
                SCOPED_TRACE("power loss after " + std::to_string(operations) + " file operations");
                put_root(pc, before);
                finished = run_program(pc, cut, operations).kind != testpc::Outcome::power_lost;
                const Files after_cut = files_of(pc, "C:");
                for (const Program next : NEXT_RUNS) {
                    SCOPED_TRACE(std::string("then ") + name_of(next));
                    put_root(pc, after_cut);
                    run_program(pc, next);
                    EXPECT_EQ(names_of(files_of(pc, "C:")), names_of(before));
                    if (user_config) {
                        EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"), USER_CONFIG);
                    }
                }
            }
            EXPECT_TRUE(finished);
        }
    }
}

// What an installation cut short leaves: the lock under its standby name beside VELDRIX.EXE (no
// line names the standby any more), a saved copy of a start-up file being written. The next run
// of each program takes both away.
TEST_F(ToolTest, InstallationsWorkFilesGoWithTheNextRunOfEachProgram) {
    configure(1);
    lock_test::install_lock_files(pc);
    const std::string lock = std::string("C:\\VDX\\") + VELDRIX_EXE;
    const std::string standby = std::string("C:\\VDX\\") + VELDRIX_STANDBY;
    for (const Program next : NEXT_RUNS) {
        SCOPED_TRACE(name_of(next));
        put_root(pc, {{"AUTOEXEC.BAT", INSTALLED_AUTOEXEC},
                      {"FDCONFIG.SYS", CONFIG_ON},
                      {"FDAUTO.BAT", BATCH_ON},
                      {"FDAUTO.VDX", "PROMPT $P$G\r\n"},
                      {"FDAUTO.LKV", "PROM"}});
        pc.write_file(lock, "lock");
        pc.write_file(standby, "lock");
        run_program(pc, next);
        EXPECT_EQ(
            names_of(files_of(pc, "C:")),
            (std::vector<std::string>{"AUTOEXEC.BAT", "FDAUTO.BAT", "FDAUTO.VDX", "FDCONFIG.SYS"}));
        EXPECT_TRUE(pc.file_exists(lock));
        EXPECT_FALSE(pc.file_exists(standby));
    }
}

}  // namespace
}  // namespace tool_test
