// The rewrite of AUTOEXEC.BAT: the old file kept as AUTOEXEC.VDX, the new one starting the boot
// lock and then going on with every old line.
#include <algorithm>
#include <optional>

#include "settler_fixture.h"

namespace settler_test {
namespace {

const std::string ADDED_SAME = "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\n";
const std::string ADDED_D_FROM_C = "@ECHO OFF\r\nD:\r\nCD\\VDX\r\nVELDRIX\r\nC:\r\nCD\\\r\n";

std::string numbered_lines(int count) {
    std::string lines;
    for (int i = 1; i <= count; ++i) lines += "REM LINE " + std::to_string(i) + "\r\n";
    return lines;
}

// Installs with the default answers, or with `answers` at the destination page, over an old
// AUTOEXEC.BAT (none when `old` is absent); the run ends with the restart.
struct Installation {
    explicit Installation(const std::string* old, const std::string& answers = "\r\r\r") {
        rig.machine.add_drive('D');
        rig.machine.file_system().delete_file("C:\\AUTOEXEC.BAT");
        if (old) rig.machine.write_file("C:\\AUTOEXEC.BAT", *old);
        rig.machine.type("\r" + answers + "n\r");
        outcome = rig.run_settler();
    }
    std::string new_file() const { return rig.machine.read_file("C:\\AUTOEXEC.BAT"); }
    // The tails from the one that changes to the boot drive's root on.
    std::vector<std::string> rewrite_tails() const {
        std::vector<std::string> all = rig.tails();
        auto keyset = std::find(all.begin(), all.end(), "/C KEYSET");
        return keyset == all.end() ? all : std::vector<std::string>(keyset + 1, all.end());
    }
    SettlerRig rig;
    testpc::Outcome outcome;
};

// The installer renames and deletes files itself, so that a power loss at any step leaves either
// form whole: the command interpreter only changes the drive and directory.
const std::vector<std::string> SHORT_FILE_TAILS = {"/CC:", "/C CD\\"};
const std::vector<std::string> LONG_FILE_TAILS = {"/CC:", "/C CD\\", "/CC:", "/C CD\\VDX"};

TEST(AutoexecRewrite, OldLinesFollowTheAddedLinesWhateverTheirNumber) {
    struct Case {
        const char* what;
        std::string old;
        std::string expected;
        bool long_file;  // 20 lines or more: the run changes back to the target directory
        std::optional<std::string> saved = std::nullopt;  // AUTOEXEC.VDX, when not the old file
    };
    const std::vector<Case> cases = {
        {"three lines", numbered_lines(3), ADDED_SAME + numbered_lines(3), false},
        {"nineteen lines", numbered_lines(19), ADDED_SAME + numbered_lines(19), false},
        {"twenty lines", numbered_lines(20), ADDED_SAME + numbered_lines(20), true},
        {"forty-five lines", numbered_lines(45), ADDED_SAME + numbered_lines(45), true},
        {"empty file", "", ADDED_SAME, false},
        {"empty lines count as lines", numbered_lines(18) + "\r\n\r\n",
         ADDED_SAME + numbered_lines(18) + "\r\n\r\n", true},
        {"last line without its end", "A\r\nB", ADDED_SAME + "A\r\nB\r\n", false},
        {"a lone CR ends a line", "A\rB\r\nC\r", ADDED_SAME + "A\r\nB\r\nC\r\n", false},
        {"Ctrl-Z ends the file",
         "A\r\nB\x1a"
         "C\r\nD\r\n",
         ADDED_SAME + "A\r\nB\r\n", false},
        {"a lone LF ends a line", "A\nB\r\n", ADDED_SAME + "A\r\nB\r\n", false},
        {"long lines are copied whole",
         std::string(300, 'x') + "\r\n" + std::string(600, 'y') + "\r\n",
         ADDED_SAME + std::string(300, 'x') + "\r\n" + std::string(600, 'y') + "\r\n", false},
        {"the lines of an earlier run are replaced", ADDED_SAME + numbered_lines(2),
         ADDED_SAME + numbered_lines(2), false, numbered_lines(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Installation run(&c.old);
        ASSERT_EQ(run.outcome.kind, testpc::Outcome::rebooted);
        EXPECT_EQ(run.new_file(), c.expected);
        EXPECT_EQ(run.rig.machine.read_file("C:\\AUTOEXEC.VDX"), c.saved.value_or(c.old));
        EXPECT_EQ(run.rewrite_tails(), c.long_file ? LONG_FILE_TAILS : SHORT_FILE_TAILS);
    }
}

TEST(AutoexecRewrite, MissingOldFileGivesOnlyTheAddedLines) {
    Installation run(nullptr);
    ASSERT_EQ(run.outcome.kind, testpc::Outcome::rebooted);
    EXPECT_EQ(run.new_file(), ADDED_SAME);
    EXPECT_FALSE(run.rig.machine.file_exists("C:\\AUTOEXEC.VDX"));
    EXPECT_EQ(run.rewrite_tails(), SHORT_FILE_TAILS);
}

// Only the whole first line, in one of six exact forms, is left out.
TEST(AutoexecRewrite, EchoOffFirstLineIsLeftOutInItsSixFormsOnly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"ECHO OFF", true},    {"Echo Off", true},    {"echo off", true},    {"@ECHO OFF", true},
        {"@Echo Off", true},   {"@echo off", true},   {"@echo off ", false}, {"ECHO off", false},
        {" @ECHO OFF", false}, {"@ECHO  OFF", false}, {"@ECHO OFF.", false}, {"ECHO", false},
    };
    // A lone LF ends a line as CR LF does: before it stands the first line, or after it an empty
    // first line, which is no echo-off form. Each line is written with CR LF.
    const std::pair<std::string, std::string> lone_lf_cases[] = {
        {"@ECHO OFF\n", "\r\n"},
        {"\n@ECHO OFF", "\r\n@ECHO OFF\r\n"},
    };
    const std::string rest = numbered_lines(20) + "@echo off\r\n";
    for (const auto& [first, dropped] : cases) {
        SCOPED_TRACE(first);
        std::string old = first + "\r\n" + rest;
        Installation run(&old);
        EXPECT_EQ(run.new_file(), ADDED_SAME + (dropped ? "" : first + "\r\n") + rest);
        EXPECT_EQ(run.rewrite_tails(), LONG_FILE_TAILS);
    }
    for (const auto& [first, kept] : lone_lf_cases) {
        SCOPED_TRACE(testing::PrintToString(first));
        std::string old = first + "\r\n" + rest;
        Installation run(&old);
        EXPECT_EQ(run.new_file(), ADDED_SAME + kept + rest);
    }
}

// The comparison is exact: "c" and "C" are different drives.
TEST(AutoexecRewrite, DrivesThatDifferAddTheTwoDriveLines) {
    const std::string old = numbered_lines(20);
    struct Case {
        const char* answers;
        const char* new_file_path;
        std::string expected;
        std::string first_tail;
    };
    const std::vector<Case> cases = {
        {"\r\r\r", "C:\\AUTOEXEC.BAT", ADDED_SAME + old, "/CC:"},
        {"D\r\r\r", "C:\\AUTOEXEC.BAT", ADDED_D_FROM_C + old, "/CC:"},
        {"c\r\r\r", "C:\\AUTOEXEC.BAT",
         "@ECHO OFF\r\nc:\r\nCD\\VDX\r\nVELDRIX\r\nC:\r\nCD\\\r\n" + old, "/CC:"},
        // Booting from D:, whose root holds no AUTOEXEC.BAT yet.
        {"\rLOCK\rD\r", "D:\\AUTOEXEC.BAT",
         "@ECHO OFF\r\nC:\r\nCD\\LOCK\r\nVELDRIX\r\nD:\r\nCD\\\r\n", "/CD:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        Installation run(&old, c.answers);
        ASSERT_EQ(run.outcome.kind, testpc::Outcome::rebooted);
        EXPECT_EQ(run.rig.machine.read_file(c.new_file_path), c.expected);
        std::vector<std::string> tails = run.rewrite_tails();
        ASSERT_GE(tails.size(), 2u);
        EXPECT_EQ(tails[0], c.first_tail);
        EXPECT_EQ(tails[1], "/C CD\\");
    }
}

TEST(AutoexecRewrite, EarlierAutoexecVdxIsReplaced) {
    std::string old = numbered_lines(4);
    SettlerRig rig;
    rig.machine.write_file("C:\\AUTOEXEC.BAT", old);
    rig.machine.write_file("C:\\AUTOEXEC.VDX", "from an earlier run\r\n");
    rig.type_default_installation();
    ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::rebooted);
    EXPECT_EQ(rig.machine.read_file("C:\\AUTOEXEC.VDX"), old);
}

TEST_F(SettlerTest, UpdatingLineShowsWhileTheCommandsRun) {
    std::string row;
    uint8_t attr = 0, start_line = 0;
    dos.observe = [&](const testpc::CommandRun& run) {
        if (run.tail != "/C CD\\") return;
        row = machine.row_text(12).substr(20, 37);
        attr = machine.attr_at(21, 12);
        start_line = machine.cursor_start_line();
    };
    type_default_installation();
    run_settler();
    EXPECT_EQ(row, "Please Wait...  Updating Autoexec.Bat");
    EXPECT_EQ(attr, attribute(15));
    EXPECT_EQ(start_line, 32);
}

// When the REN did not happen, the installer keeps the old file as AUTOEXEC.VDX itself before
// AUTOEXEC.BAT is written anew.
TEST(AutoexecSafety, OldFileIsSavedWhenTheRenameDidNotHappen) {
    struct Case {
        const char* what;
        std::function<uint16_t(const std::string&)> start_code;
    };
    const Case cases[] = {
        {"REN cannot start",
         [](const std::string& tail) -> uint16_t {
             return tail.find("REN") != std::string::npos ? 8 : 0;
         }},
        {"DEL and REN cannot start",
         [](const std::string& tail) -> uint16_t {
             return tail.find("AUTOEXEC") != std::string::npos ? 8 : 0;
         }},
        {"REN fails in the interpreter",
         [](const std::string& tail) -> uint16_t {
             if (tail.find("REN") == std::string::npos) return 0;
             testpc::TestMachine::current().write_file("C:\\AUTOEXEC.VDX", "in the way");
             return 0;
         }},
    };
    std::string old = numbered_lines(25);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettlerRig rig;
        rig.machine.write_file("C:\\AUTOEXEC.BAT", old);
        rig.dos.start_code = [&](const testpc::CommandRun& run) { return c.start_code(run.tail); };
        rig.type_default_installation();
        ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::rebooted);
        EXPECT_EQ(rig.machine.read_file("C:\\AUTOEXEC.VDX"), old);
        EXPECT_EQ(rig.machine.read_file("C:\\AUTOEXEC.BAT"), ADDED_SAME + old);
    }
}

TEST(AutoexecSafety, OldFileThatCannotBeSavedIsLeftAlone) {
    std::string old = numbered_lines(5);
    SettlerRig rig;
    rig.machine.write_file("C:\\AUTOEXEC.BAT", old);
    rig.machine.fail_opens_of("C:\\AUTOEXEC.VDX");
    rig.dos.start_code = [](const testpc::CommandRun& run) -> uint16_t {
        return run.tail.find("REN") != std::string::npos ? 8 : 0;
    };
    rig.type_default_installation();
    testpc::Outcome outcome = rig.run_settler();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(rig.machine.read_file("C:\\AUTOEXEC.BAT"), old);
    rig.expect_cells(39, 10, "Error!", attribute(30));
    rig.expect_cells(3, 12,
                     "AUTOEXEC.BAT could not be saved as AUTOEXEC.VDX and has been left unchanged.",
                     attribute(15));
    EXPECT_EQ(rig.machine.cursor_row(), 24);
}

// A new start-up file that could not be written whole is never put in place: the old files stay
// as they were, and the run ends on an error page instead of the summary. Where DOS runs INSTALL=
// lines, CONFIG.SYS is written first.
TEST(AutoexecSafety, NewFileThatCannotBeWrittenLeavesTheOldFileAsItWas) {
    struct Case {
        const char* what;
        uint16_t dos_version;
        const std::string* old;  // none: no old AUTOEXEC.BAT
        std::function<void(testpc::TestMachine&)> at_the_boot_drive_root;
        const char* message;
    };
    const std::string long_old = numbered_lines(25);
    const std::string short_old = numbered_lines(3);
    const char* autoexec_message =
        "  AUTOEXEC.BAT could not be written and has been left as it was.";
    const char* config_message = "  CONFIG.SYS could not be written and has been left as it was.";
    const Case cases[] = {
        {"disk full", 330, &long_old, [](testpc::TestMachine& pc) { pc.disk_full_after(20); },
         autoexec_message},
        {"disk full, short old file", 330, &short_old,
         [](testpc::TestMachine& pc) { pc.disk_full_after(20); }, autoexec_message},
        {"disk full, no old file", 330, nullptr,
         [](testpc::TestMachine& pc) { pc.disk_full_after(10); }, autoexec_message},
        {"new file cannot be created", 330, &long_old,
         [](testpc::TestMachine& pc) { pc.fail_opens_of("C:\\AUTOEXEC.BAT"); }, autoexec_message},
        {"disk full before CONFIG.SYS", 500, &long_old,
         [](testpc::TestMachine& pc) { pc.disk_full_after(20); }, config_message},
        {"CONFIG.SYS cannot be created", 622, &long_old,
         [](testpc::TestMachine& pc) { pc.fail_opens_of("C:\\CONFIG.SYS"); }, config_message},
    };
    const std::string old_config = "FILES=30\r\nBUFFERS=20\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettlerRig rig;
        testpc::TestMachine& pc = rig.machine;
        pc.set_dos_version(c.dos_version);
        pc.file_system().delete_file("C:\\AUTOEXEC.BAT");
        if (c.old) pc.write_file("C:\\AUTOEXEC.BAT", *c.old);
        pc.write_file("C:\\CONFIG.SYS", old_config);
        rig.dos.observe = [&](const testpc::CommandRun& run) {
            if (run.tail == "/C CD\\") c.at_the_boot_drive_root(pc);
        };
        rig.type_default_installation();
        testpc::Outcome outcome = rig.run_settler();
        EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(pc.file_exists("C:\\AUTOEXEC.BAT"), c.old != nullptr);
        if (c.old) {
            EXPECT_EQ(pc.read_file("C:\\AUTOEXEC.BAT"), *c.old);
        }
        EXPECT_FALSE(pc.file_exists("C:\\AUTOEXEC.VDX"));
        EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"), old_config);
        EXPECT_FALSE(pc.file_exists("C:\\CONFIG.VDX"));
        EXPECT_EQ(rig.tails().back(), "/C CD\\");
        for (const char* work : {"C:\\AUTOEXEC.LKN", "C:\\AUTOEXEC.LKO", "C:\\AUTOEXEC.LKV",
                                 "C:\\CONFIG.LKN", "C:\\CONFIG.LKO", "C:\\CONFIG.LKV"}) {
            EXPECT_FALSE(pc.file_exists(work)) << work;
        }
        rig.expect_cells(39, 10, "Error!", attribute(30));
        rig.expect_cells(1, 12, c.message, attribute(15));
        EXPECT_EQ(pc.cursor_row(), 24);
        EXPECT_NE(pc.cursor_start_line(), 32);
    }
}

}  // namespace
}  // namespace settler_test
