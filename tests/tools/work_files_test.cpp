// No work file outlives the next run: LOCKON over FreeDOS's start-up files (FDCONFIG.SYS, with the
// user's own CONFIG.SYS beside it or without), cut at every file step. Where the next start runs
// the lock, that start leaves no work file and the user's CONFIG.SYS back; where it does not (the
// lock was off and still is), the next LOCKON does.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lock/next_start.h"
#include "platform/platform.h"
#include "start_files/start_model.h"
#include "tools/tool_fixture.h"

void lockon_main();

namespace tool_test {
namespace {

const std::string SHELL = "SHELL=C:\\COMMAND.COM /P=C:\\FDAUTO.BAT\r\n";
const std::string INSTALL = "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n";
const std::string CONFIG_OFF = "REM " + INSTALL + "SWITCHES=/N\r\n" + SHELL;
const std::string CONFIG_ON = INSTALL + "SWITCHES=/N\r\n" + SHELL;
const std::string BATCH_OFF = "@ECHO OFF\r\nCD\\VDX\r\nREM VELDRIX\r\nCD\\\r\n";
const std::string BATCH_ON = "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\n";
const std::string USER_CONFIG = "FILES=20\r\n";

// The files of C:\ besides the lock's directory, by name.
std::vector<std::string> root_files(testpc::TestMachine& pc) {
    std::vector<dosfs::Entry> entries;
    pc.file_system().list("C:\\*.*", entries);
    std::vector<std::string> names;
    for (const dosfs::Entry& entry : entries) {
        if (!entry.directory) names.push_back(entry.name);
    }
    return names;
}

TEST_F(ToolTest, LockonCutAtEveryStepLeavesNoWorkFileAfterTheNextRun) {
    configure(1);
    lock_test::install_lock_files(pc);
    for (const std::optional<std::string>& user_config :
         {std::optional<std::string>(USER_CONFIG), std::optional<std::string>()}) {
        SCOPED_TRACE(user_config ? "CONFIG.SYS beside FDCONFIG.SYS" : "no CONFIG.SYS");
        std::vector<std::string> expected = {"AUTOEXEC.BAT", "FDAUTO.BAT", "FDCONFIG.SYS"};
        if (user_config) expected.insert(expected.begin() + 1, "CONFIG.SYS");
        bool finished = false;
        int lock_starts = 0, lockon_runs = 0;
        for (int operations = 0; !finished && operations < 400; ++operations) {
            SCOPED_TRACE("power loss after " + std::to_string(operations) + " file operations");
            for (const std::string& name : root_files(pc))
                pc.file_system().delete_file("C:\\" + name);
            pc.write_file("C:\\AUTOEXEC.BAT", INSTALLED_AUTOEXEC);
            pc.write_file("C:\\FDCONFIG.SYS", CONFIG_OFF);
            pc.write_file("C:\\FDAUTO.BAT", BATCH_OFF);
            if (user_config) pc.write_file("C:\\CONFIG.SYS", *user_config);
            pc.change_directory("C:\\VDX");
            pc.power_loss_after(operations);
            pc.type(std::string(PASSWORD_1) + "\r");
            finished = pc.run(lockon_main).kind != testpc::Outcome::power_lost;
            pc.power_loss_after(-1);

            if (start_model::freedos_next_start(pc, 'C').lock_runs()) {
                ++lock_starts;
                pc.change_directory("C:\\VDX");
                EXPECT_EQ(lock_test::page_at_start(pc), lock_test::StartPage::password);
            } else {
                ++lockon_runs;
                pc.change_directory("C:\\VDX");
                pc.type(std::string(PASSWORD_1) + "\r");
                EXPECT_EQ(pc.run(lockon_main).exit_code, 0);
                EXPECT_EQ(pc.read_file("C:\\FDCONFIG.SYS"), CONFIG_ON);
            }
            EXPECT_EQ(root_files(pc), expected);
            if (user_config) {
                EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"), *user_config);
            }
        }
        EXPECT_TRUE(finished);
        EXPECT_GT(lock_starts, 0);
        EXPECT_GT(lockon_runs, 0);
    }
}

}  // namespace
}  // namespace tool_test
