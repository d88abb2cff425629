// The whole run as the command interpreter sees it: every tail, in order, from the right
// directory, and what the installation leaves on the disk.
#include "settler_fixture.h"

namespace settler_test {
namespace {

std::vector<std::string> copy_tails(const std::string& destination) {
    std::vector<std::string> tails;
    for (const std::string& name : PACKAGE_NAMES)
        tails.push_back("/C COPY " + name + " " + work_name(destination + "\\" + name));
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
    for (const char* tail : {"/CC:", "/C CD\\VDX", "/CC:", "/C CD\\VDX", "/C KEYSET",
                             "/CC:", "/C CD\\", "/CC:", "/C CD\\VDX"}) {
        defaults.push_back(tail);
    }
    for (const char* tail : {"/CC:", "/C CD\\VDX", "/C TYPE VELDRIX.DOC>PRN", "/CC:", "/C CD\\VDX",
                             "/C KEYSET", "/CC:", "/C CD\\", "/CC:", "/C CD\\VDX"}) {
        printing.push_back(tail);
    }
    for (const char* tail : {"/CD:", "/C CD\\LOCK", "/CD:", "/C CD\\LOCK", "/C KEYSET",
                             "/CC:", "/C CD\\", "/CD:", "/C CD\\LOCK"}) {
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
    EXPECT_TRUE(g_settler.lines.target_drive.empty());
    EXPECT_TRUE(g_settler.lines.target_dir.empty());
    EXPECT_TRUE(g_settler.lines.boot_drive.empty());
    EXPECT_FALSE(g_settler.lines.with_install);
    EXPECT_TRUE(g_settler.lines.install.empty());
}

// Without a guard, Ctrl-Break at any key or line read ends the run with 255, and nothing more is
// done than had been done.
TEST(RunOrder, CtrlBreakEndsTheRunWith255WhereItStands) {
    struct Case {
        const char* where;
        const char* keys_before;
        size_t commands_run;
    };
    const Case cases[] = {
        {"notice", "", 0},
        {"directory question", "\r\r", 0},
        {"manual question", "\r\r\r\r", 15},  // MD, twelve copies, the drive and CD
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        SettlerRig rig;
        rig.machine.type(c.keys_before);
        rig.machine.ctrl_break();
        rig.machine.type("\r\r\r\rn\r");
        testpc::Outcome outcome = rig.run_settler();
        EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 255);
        EXPECT_EQ(rig.machine.commands().size(), c.commands_run);
        EXPECT_EQ(rig.machine.read_file("C:\\AUTOEXEC.BAT"), "PROMPT $P$G\r\nPATH C:\\DOS\r\n");
        EXPECT_FALSE(rig.machine.file_exists("C:\\AUTOEXEC.VDX"));
    }
}

// The notice, the questions and the copy keep the background found at start; from the manual
// question on the pages are on black.
TEST(RunOrder, StartBackgroundHoldsUntilTheInstallationDirectoryIsCurrent) {
    const int blue = 1;
    auto start_on_blue = [](SettlerRig& rig) {
        rig.machine.set_cell(1, 1, ' ', attribute(7, blue));
        rig.machine.set_cursor(1, 1);
    };
    {
        SCOPED_TRACE("notice");
        SettlerRig rig;
        start_on_blue(rig);
        rig.machine.type("\x1b");
        ASSERT_EQ(rig.run_settler().exit_code, 1);
        rig.expect_cells(33, 1, std::string(17, '\xC4'), attribute(11, blue));
        rig.expect_cells(40, 10, "Note!", attribute(30, blue));
        rig.expect_cells(5, 12, "This installation", attribute(15, blue));
        rig.expect_cells(26, 20, "Enter = Continue", attribute(14, blue));
    }
    {
        SCOPED_TRACE("questions");
        SettlerRig rig;
        start_on_blue(rig);
        rig.machine.type("\r\r\r");
        ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::out_of_keys);
        rig.expect_cells(19, 14, "Drive Your Computer Boots From: ", attribute(14, blue));
        rig.expect_cells(51, 13, "VDX", attribute(15, blue));
        rig.expect_cells(29, 16, "Hit Enter To Accept Default", attribute(31, blue));
    }
    {
        SCOPED_TRACE("copy and manual question");
        SettlerRig rig;
        start_on_blue(rig);
        uint8_t frame = 0, stars = 0, bar = 0, name_line = 0;
        rig.dos.observe = [&](const testpc::CommandRun& run) {
            if (run.tail.rfind("/C COPY VELDRIX.EXE", 0) != 0) return;
            frame = rig.machine.attr_at(24, 7);
            stars = rig.machine.attr_at(57, 8);
            bar = rig.machine.attr_at(26, 8);
            name_line = rig.machine.attr_at(36, 6);
        };
        rig.machine.type("\r\r\r\r");
        ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::out_of_keys);
        EXPECT_EQ(frame, attribute(8, blue));
        EXPECT_EQ(stars, attribute(15, blue));
        EXPECT_EQ(bar, attribute(3, blue));
        EXPECT_EQ(name_line, attribute(15, blue));
        rig.expect_cells(33, 1, std::string(17, '\xC4'), attribute(11));
        rig.expect_cells(23, 12, "Do You Want To Print Users Manual? ", attribute(15));
        rig.expect_cells(58, 12, "\xB1", attribute(11));
        EXPECT_EQ(rig.machine.attr_at(1, 12), attribute(15));
    }
}

// Every command runs with the vectors found at start; between the groups of commands the
// installer's own are in force. An early end through a short old AUTOEXEC.BAT leaves them
// exchanged for the summary and the countdown.
TEST(RunOrder, CommandsRunWithTheStartVectorsAndTheSwapsPairUp) {
    struct Case {
        int old_lines;
        bool swapped_at_countdown;
    };
    for (const Case& c : {Case{2, true}, Case{20, false}}) {
        SCOPED_TRACE(std::to_string(c.old_lines) + " old lines");
        SettlerRig rig;
        testpc::TestMachine& pc = rig.machine;
        std::string old;
        for (int i = 0; i < c.old_lines; ++i) old += "REM\r\n";
        pc.write_file("C:\\AUTOEXEC.BAT", old);
        int commands_with_own_vectors = 0;
        rig.dos.observe = [&](const testpc::CommandRun&) {
            if (pc.vector(0x1B) == pc.runtime_break_vector()) ++commands_with_own_vectors;
        };
        std::vector<bool> own_vectors_at_tone;
        pc.on_speaker_change([&](const testpc::SpeakerChange& change) {
            if (change.hz != 0)
                own_vectors_at_tone.push_back(pc.vector(0x1B) == pc.runtime_break_vector());
        });
        rig.type_default_installation();
        ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::rebooted);
        EXPECT_EQ(commands_with_own_vectors, 0);
        // The beeps after the title and after the questions, then six beeps and the final tone.
        ASSERT_EQ(own_vectors_at_tone.size(), 9u);
        EXPECT_TRUE(own_vectors_at_tone[0]);
        EXPECT_TRUE(own_vectors_at_tone[1]);
        for (size_t i = 2; i < own_vectors_at_tone.size(); ++i) {
            EXPECT_EQ(own_vectors_at_tone[i], !c.swapped_at_countdown) << "tone " << i + 1;
        }
    }
}

}  // namespace
}  // namespace settler_test
