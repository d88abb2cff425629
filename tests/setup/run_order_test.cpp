// The whole run as the command interpreter sees it: every tail, in order, from the right
// directory, and what the installation leaves on the disk.
#include "settler_fixture.h"

namespace settler_test {
namespace {

std::vector<std::string> copy_tails(const std::string& destination) {
    std::vector<std::string> tails;
    for (const std::string& name : PACKAGE_NAMES)
        tails.push_back("/C COPY " + name + " " + destination);
    return tails;
}

TEST(RunOrder, CommandTailsOfAWholeInstallation) {
    struct Case {
        const char* keys;  // destination answers and manual answer
        std::vector<std::string> expected;
    };
    std::string old;
    for (int i = 0; i < 20; ++i) old += "SET X" + std::to_string(i) + "=1\r\n";
    std::vector<std::string> defaults = {"/CMD C:\\VDX"};
    for (const std::string& tail : copy_tails("C:\\VDX")) defaults.push_back(tail);
    std::vector<std::string> printing = defaults;
    std::vector<std::string> other_drive = {"/CMD D:\\LOCK"};
    for (const std::string& tail : copy_tails("D:\\LOCK")) other_drive.push_back(tail);
    for (const char* tail :
         {"/CC:", "/C CD\\VDX", "/CC:", "/C CD\\VDX", "/C KEYSET", "/CC:", "/C CD\\",
          "/C DEL AUTOEXEC.VDX", "/C REN AUTOEXEC.BAT AUTOEXEC.VDX", "/CC:", "/C CD\\VDX"}) {
        defaults.push_back(tail);
    }
    for (const char* tail : {"/CC:", "/C CD\\VDX", "/C TYPE VELDRIX.DOC>PRN", "/CC:", "/C CD\\VDX",
                             "/C KEYSET", "/CC:", "/C CD\\", "/C DEL AUTOEXEC.VDX",
                             "/C REN AUTOEXEC.BAT AUTOEXEC.VDX", "/CC:", "/C CD\\VDX"}) {
        printing.push_back(tail);
    }
    for (const char* tail :
         {"/CD:", "/C CD\\LOCK", "/CD:", "/C CD\\LOCK", "/C KEYSET", "/CC:", "/C CD\\",
          "/C DEL AUTOEXEC.VDX", "/C REN AUTOEXEC.BAT AUTOEXEC.VDX", "/CD:", "/C CD\\LOCK"}) {
        other_drive.push_back(tail);
    }
    const Case cases[] = {
        {"\r\r\rn", defaults},
        {"\r\r\ry\r", printing},
        {"D\rLOCK\r\rN", other_drive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        SettlerRig rig;
        rig.machine.add_drive('D');
        rig.machine.write_file("C:\\AUTOEXEC.BAT", old);
        rig.machine.type(std::string("\r") + c.keys + "\r");
        ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::rebooted);
        EXPECT_EQ(rig.tails(), c.expected);
        for (const testpc::CommandRun& run : rig.machine.commands()) {
            EXPECT_EQ(run.program, "C:\\COMMAND.COM");
        }
    }
}

TEST_F(SettlerTest, InstallationLeavesThePackageTheLockLinesAndTheOldFile) {
    const std::string old = "PROMPT $P$G\r\nPATH C:\\DOS\r\n";
    type_default_installation();
    ASSERT_EQ(run_settler().kind, testpc::Outcome::rebooted);
    for (const std::string& name : PACKAGE_NAMES) {
        EXPECT_EQ(machine.read_file("C:\\VDX\\" + name), "contents of " + name + "\r\n") << name;
    }
    EXPECT_EQ(machine.read_file("C:\\AUTOEXEC.VDX"), old);
    EXPECT_EQ(machine.read_file("C:\\AUTOEXEC.BAT"),
              "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\n" + old);
    EXPECT_EQ(machine.read_file("C:\\VDX\\VELDRIX.CFG"), "1\r\n");
    EXPECT_EQ(machine.keys_left(), 0u);
}

// Program-wide state starts afresh with every run.
TEST(RunOrder, SecondRunStartsFromAFreshState) {
    {
        SettlerRig first;
        first.machine.add_drive('D');
        first.machine.type("\rD\rLOCK\rD\rn");
        ASSERT_EQ(first.run_settler().kind, testpc::Outcome::out_of_keys);
    }
    SettlerRig second;
    second.machine.type("\x1b");
    ASSERT_EQ(second.run_settler().exit_code, 1);
    EXPECT_TRUE(settler.target_drive.empty());
    EXPECT_TRUE(settler.target_dir.empty());
    EXPECT_TRUE(settler.boot_drive.empty());
    EXPECT_FALSE(settler.answered);
    EXPECT_FALSE(settler.drop_first_line);
    EXPECT_EQ(settler.countdown, 0);
    EXPECT_EQ(settler.last_key, 27);
}

}  // namespace
}  // namespace settler_test
