// The title, the notice page with its way out, and the package check with its error page.
#include <map>
#include <string>
#include <vector>

#include "common/types.h"
#include "settler_fixture.h"

namespace settler_test {
namespace {

const std::string RULE(17, '\xC4');
const std::string NOTICE_1 =
    "This installation program will make changes to your AUTOEXEC.BAT file.";

class NoticeTest : public SettlerTest {
  protected:
    void expect_title() const {
        expect_cells(33, 1, RULE, attribute(11));
        expect_cells(33, 2, "  VELDRIX  V 2.0 ", attribute(15));
        expect_cells(33, 3, RULE, attribute(11));
        expect_cells(36, 4, "Installation", attribute(15));
    }
    void expect_notice_below_row_13() const {
        expect_cells(5, 14,
                     "AUTOEXEC.BAT file will be renamed AUTOEXEC.VDX.  Press Esc to quit and",
                     attribute(15));
        expect_cells(5, 15, "back up your AUTOEXEC.BAT file or hit Enter to continue.",
                     attribute(15));
        expect_cells(26, 20, "Enter = Continue     Esc = Quit", attribute(14));
    }
};

TEST_F(NoticeTest, EscQuitsWithTheNoticeOnScreenAndTheCursorBack) {
    machine.type("\x1b");
    testpc::Outcome outcome = run_settler();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 1);

    expect_title();
    expect_cells(40, 10, "Note!", attribute(30));
    EXPECT_EQ(text_at(1, 11, 80), std::string(80, ' '));
    expect_cells(1, 12, "    " + NOTICE_1, attribute(15));
    expect_cells(5, 13, "These changes  are necessary for  VELDRIX  to work properly.  Your old",
                 attribute(15));
    expect_notice_below_row_13();
    EXPECT_EQ(text_at(1, 1, 32), std::string(32, ' '));
    EXPECT_EQ(machine.cursor_column(), 1);
    EXPECT_EQ(machine.cursor_row(), 24);
    EXPECT_NE(machine.cursor_start_line(), 32);
    EXPECT_TRUE(machine.commands().empty());
    EXPECT_EQ(machine.read_file("C:\\AUTOEXEC.BAT"), "PROMPT $P$G\r\nPATH C:\\DOS\r\n");
}

// Extended keys arrive as 0 and a scan code, folded to the code plus 128: 155 becomes 27.
TEST(NoticeKeys, OnlyEscOrAnExtendedKeyFoldingToEscQuits) {
    struct Case {
        const char* keys;
        int scan_code;  // an extended key after `keys`, or -1
        bool quits;
    };
    const Case cases[] = {
        {"\x1b", -1, true}, {"", 155, true}, {"\r", -1, false},
        {"q", -1, false},   {"", 59, false}, {"", 27, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys ") + c.keys + " scan " + std::to_string(c.scan_code));
        // A machine without the package: going on ends at the check with its error page.
        SettlerRig rig(false);
        testpc::TestMachine& fresh = rig.machine;
        fresh.type(c.keys);
        if (c.scan_code >= 0) fresh.type_extended(static_cast<uint8_t>(c.scan_code));
        testpc::Outcome outcome = fresh.run(settler_main);
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(fresh.char_at(39, 10), c.quits ? ' ' : 'E');
        EXPECT_EQ(fresh.now_ms(), c.quits ? 0u : 3000u);
    }
}

// The notice names the start-up files of the drive DOS started from that the installation will
// change: AUTOEXEC.BAT alone beside CONFIG.SYS, in the installer's own words, else the files
// themselves, the configuration file first where DOS runs INSTALL= lines.
TEST(NoticeFiles, TheNoticeNamesTheFilesThatWillChange) {
    const std::string FDCONFIG =
        "FILES=40\r\nSHELL=C:\\FREEDOS\\BIN\\COMMAND.COM /E:1024 /P=C:\\FDAUTO.BAT\r\n";
    const std::vector<std::string> AUTOEXEC_ALONE = {
        "    " + NOTICE_1,
        "    These changes  are necessary for  VELDRIX  to work properly.  Your old",
        "    AUTOEXEC.BAT file will be renamed AUTOEXEC.VDX.  Press Esc to quit and",
        "    back up your AUTOEXEC.BAT file or hit Enter to continue."};
    struct Case {
        const char* what;
        uint16_t dos_version;
        std::map<std::string, std::string> files;  // besides the rig's C:\AUTOEXEC.BAT
        std::vector<std::string> rows;             // rows 12 to 15
    };
    const std::vector<Case> cases = {
        {"no CONFIG.SYS", 622, {}, AUTOEXEC_ALONE},
        {"CONFIG.SYS, AUTOEXEC.BAT named by its /P=",
         622,
         {{"C:\\CONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=c:\\autoexec.bat\r\n"}},
         AUTOEXEC_ALONE},
        {"DOS 3.30", 330, {{"C:\\CONFIG.SYS", "FILES=20\r\n"}}, AUTOEXEC_ALONE},
        {"FreeDOS: FDCONFIG.SYS and FDAUTO.BAT",
         710,
         {{"C:\\FDCONFIG.SYS", FDCONFIG}, {"C:\\FDAUTO.BAT", "@ECHO OFF\r\n"}},
         {"    This installation program will make changes to your FDCONFIG.SYS and",
          "    FDAUTO.BAT files.  These changes are necessary for VELDRIX to work.",
          "    Your old files will be renamed FDCONFIG.VDX and FDAUTO.VDX.",
          "    Press Esc to quit and back up these files or hit Enter to continue."}},
        {"FDCONFIG.SYS with AUTOEXEC.BAT",
         710,
         {{"C:\\FDCONFIG.SYS", "FILES=40\r\n"}},
         {"    This installation program will make changes to your FDCONFIG.SYS and",
          "    AUTOEXEC.BAT files.  These changes are necessary for VELDRIX to work.",
          "    Your old files will be renamed FDCONFIG.VDX and AUTOEXEC.VDX.",
          "    Press Esc to quit and back up these files or hit Enter to continue."}},
        {"CONFIG.SYS whose SHELL= line runs no batch",
         622,
         {{"C:\\CONFIG.SYS", "SHELL=C:\\COMMAND.COM C:\\ /E:512\r\n"}},
         {"    This installation program will make changes to your CONFIG.SYS file.",
          "    These changes  are necessary for  VELDRIX  to work properly.  Your old",
          "    CONFIG.SYS file will be renamed CONFIG.VDX.  Press Esc to quit and",
          "    back up your CONFIG.SYS file or hit Enter to continue."}},
        {"DOS 3.30 with another batch",
         330,
         {{"C:\\CONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=C:\\DOS\\START.BAT\r\n"}},
         {"    This installation program will make changes to your START.BAT file.",
          "    These changes  are necessary for  VELDRIX  to work properly.  Your old",
          "    START.BAT file will be renamed START.VDX.  Press Esc to quit and",
          "    back up your START.BAT file or hit Enter to continue."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettlerRig rig;
        rig.machine.set_dos_version(c.dos_version);
        for (const auto& [path, bytes] : c.files) rig.machine.write_file(path, bytes);
        rig.machine.type("\x1b");
        ASSERT_EQ(rig.run_settler().exit_code, 1);
        for (int row = 12; row <= 15; ++row) {
            const std::string& line = c.rows[static_cast<size_t>(row - 12)];
            rig.expect_cells(1, row, line, attribute(15));
            EXPECT_EQ(rig.machine.row_text(row).substr(line.size()),
                      std::string(80 - line.size(), ' '));
        }
        rig.expect_cells(26, 20, "Enter = Continue     Esc = Quit", attribute(14));
        for (const auto& [path, bytes] : c.files) EXPECT_EQ(rig.machine.read_file(path), bytes);
    }
}

// The error page stands on a cleared page under the title: nothing of the notice stays.
TEST_F(NoticeTest, MissingFilePageStandsOnAPageOfItsOwn) {
    machine.file_system().delete_file("A:\\MORVANE.EXE");
    machine.type("\r");
    testpc::Outcome outcome = run_settler();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 1);

    expect_title();
    expect_cells(1, 10, std::string(38, ' ') + "Error!", attribute(30));
    const std::string message =
        "         Program file MORVANE.EXE is missing. Program has been halted.";
    expect_cells(1, 12, message, attribute(15));
    for (int row = 5; row <= 25; ++row) {
        const int from = row == 10 ? 45 : row == 12 ? static_cast<int>(message.size()) + 1 : 1;
        for (int column = from; column <= 80; ++column) {
            EXPECT_EQ(machine.char_at(column, row), ' ') << column << "," << row;
        }
    }
    for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(machine.attr_at(column, 13), 0x00) << column;  // black, as the page ends
    }
    EXPECT_EQ(machine.cursor_row(), 24);
    EXPECT_EQ(machine.cursor_column(), 1);
    EXPECT_EQ(machine.cursor_start_line(), 32);  // stays hidden
    EXPECT_EQ(machine.now_ms(), 3000u);
    EXPECT_TRUE(machine.commands().empty());
}

TEST(PackageCheck, OnlyTheFirstMissingFileInCheckingOrderIsNamed) {
    struct Case {
        std::vector<std::string> removed;
        std::string named;
    };
    const std::vector<Case> cases = {
        {{KEYSET_EXE, VELDRIX_EXE}, VELDRIX_EXE},
        {{MANUAL_DOC, CIPHER_BATCH_NAME}, CIPHER_BATCH_NAME},
        {{LOCKOFF_COM, CIPHER_PROGRAM_B_NAME}, CIPHER_PROGRAM_B_NAME},
        {{MANUAL_DOC}, MANUAL_DOC},
        {{MORVANE_EXE, FILEWARD_EXE}, MORVANE_EXE},
    };
    for (const Case& c : cases) {
        SettlerRig rig;
        testpc::TestMachine& fresh = rig.machine;
        for (const std::string& gone : c.removed) fresh.file_system().delete_file("A:\\" + gone);
        fresh.type("\r");
        ASSERT_EQ(fresh.run(settler_main).exit_code, 1);
        EXPECT_EQ(fresh.row_text(12).substr(9, 13 + c.named.size()), "Program file " + c.named);
    }
}

// SETTLER.EXE is copied but never looked for; a directory bearing a file's name does not count.
TEST_F(NoticeTest, CheckIgnoresSettlerAndRefusesADirectory) {
    machine.file_system().delete_file("A:\\SETTLER.EXE");
    machine.file_system().delete_file("A:\\WANDEL.EXE");
    machine.make_directory("A:\\WANDEL.EXE");
    machine.type("\r");
    ASSERT_EQ(run_settler().exit_code, 1);
    EXPECT_EQ(text_at(10, 12, 30), "Program file WANDEL.EXE is mis");
}

}  // namespace
}  // namespace settler_test
