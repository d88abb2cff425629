// The start-up files users have: FDCONFIG.SYS before CONFIG.SYS, the start batch that a SHELL=
// line names with /P=, and SHELL= lines that run no start batch, which a page shows before
// anything changes.
#include <map>
#include <optional>

#include "settler_fixture.h"

namespace settler_test {
namespace {

const std::string ADDED = "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\n";
const std::string INSTALL = "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n";
const std::string OLD_AUTOEXEC = "PROMPT $P$G\r\nPATH C:\\DOS\r\n";  // the rig's own
// The shape of a FreeDOS 1.3 hard-disk installation: a menu, and FDAUTO.BAT as the start batch.
const std::string FDCONFIG =
    "!COUNTRY=001,858,C:\\FREEDOS\\BIN\\COUNTRY.SYS\r\n!LASTDRIVE=Z\r\n!BUFFERS=20\r\n"
    "!FILES=40\r\n!MENUCOLOR=7,0\r\nMENUDEFAULT=2,5\r\nMENU 1 - Load FreeDOS with JEMMEX\r\n"
    "MENU 2 - Load FreeDOS with JEMM386\r\n12?DOS=HIGH\r\n"
    "1?DEVICE=C:\\FREEDOS\\BIN\\JEMMEX.EXE NOVME NOINVLPG\r\n"
    "234?DEVICE=C:\\FREEDOS\\BIN\\HIMEMX.EXE\r\n"
    "1234?SHELL=C:\\FREEDOS\\BIN\\COMMAND.COM C:\\FREEDOS\\BIN /E:1024 /P=C:\\FDAUTO.BAT\r\n";
const std::string FDAUTO = "@ECHO OFF\r\nSET DOSDIR=C:\\FREEDOS\r\nPATH %DOSDIR%\\BIN\r\n";
const std::string FDAUTO_LINES = "SET DOSDIR=C:\\FREEDOS\r\nPATH %DOSDIR%\\BIN\r\n";

struct Layout {
    const char* what;
    uint16_t dos_version;
    std::map<std::string, std::string> before;                // besides the rig's C:\AUTOEXEC.BAT
    bool page;                                                // the page before the copy
    std::map<std::string, std::optional<std::string>> after;  // files and what they hold
};

TEST(StartLayout, TheFilesDosReadsGetTheLockAndEveryUserLineIsKept) {
    const Layout cases[] = {
        {"FreeDOS 1.3: FDCONFIG.SYS and FDAUTO.BAT",
         710,
         {{"C:\\FDCONFIG.SYS", FDCONFIG}, {"C:\\FDAUTO.BAT", FDAUTO}},
         false,
         {{"C:\\FDCONFIG.SYS", "SWITCHES=/N\r\n" + INSTALL + FDCONFIG},
          {"C:\\FDCONFIG.VDX", FDCONFIG},
          {"C:\\FDAUTO.BAT", ADDED + FDAUTO_LINES},
          {"C:\\FDAUTO.VDX", FDAUTO},
          {"C:\\AUTOEXEC.BAT", OLD_AUTOEXEC},
          {"C:\\AUTOEXEC.VDX", std::nullopt},
          {"C:\\CONFIG.SYS", std::nullopt}}},
        {"FDCONFIG.SYS wins over CONFIG.SYS",
         710,
         {{"C:\\FDCONFIG.SYS", "FILES=40\r\n"}, {"C:\\CONFIG.SYS", "FILES=20\r\n"}},
         false,
         {{"C:\\FDCONFIG.SYS", "SWITCHES=/N\r\n" + INSTALL + "FILES=40\r\n"},
          {"C:\\CONFIG.SYS", "FILES=20\r\n"},
          {"C:\\AUTOEXEC.BAT", ADDED + OLD_AUTOEXEC}}},
        {"SHELL= /P= names a batch in a directory, without the drive",
         622,
         {{"C:\\CONFIG.SYS", "SHELL=C:\\DOS\\COMMAND.COM C:\\DOS /E:512 /p=\\BOOT\\START.BAT\r\n"},
          {"C:\\BOOT\\START.BAT", "ECHO start\r\n"}},
         false,
         {{"C:\\BOOT\\START.BAT", ADDED + "ECHO start\r\n"},
          {"C:\\BOOT\\START.VDX", "ECHO start\r\n"},
          {"C:\\AUTOEXEC.BAT", OLD_AUTOEXEC}}},
        {"the last SHELL= line counts; /P alone runs AUTOEXEC.BAT",
         622,
         {{"C:\\CONFIG.SYS", "SHELL=COMMAND.COM /P=C:\\OTHER.BAT\r\nSHELL=C:\\COMMAND.COM /P\r\n"}},
         false,
         {{"C:\\AUTOEXEC.BAT", ADDED + OLD_AUTOEXEC}, {"C:\\OTHER.BAT", std::nullopt}}},
        {"a batch /P= names that is not there yet is written",
         710,
         {{"C:\\FDCONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=C:\\FDAUTO.BAT\r\n"}},
         false,
         {{"C:\\FDAUTO.BAT", ADDED}, {"C:\\FDAUTO.VDX", std::nullopt}}},
        {"/D: no start batch runs",
         622,
         {{"C:\\CONFIG.SYS", "SHELL=C:\\COMMAND.COM /D /P\r\n"}},
         true,
         {{"C:\\CONFIG.SYS", "SWITCHES=/N\r\n" + INSTALL + "SHELL=C:\\COMMAND.COM /D /P\r\n"},
          {"C:\\AUTOEXEC.BAT", OLD_AUTOEXEC},
          {"C:\\AUTOEXEC.VDX", std::nullopt}}},
        {"a SHELL= line without /P runs no start batch",
         622,
         {{"C:\\CONFIG.SYS", "SHELL=C:\\COMMAND.COM C:\\ /E:512\r\n"}},
         true,
         {{"C:\\CONFIG.SYS", "SWITCHES=/N\r\n" + INSTALL + "SHELL=C:\\COMMAND.COM C:\\ /E:512\r\n"},
          {"C:\\AUTOEXEC.BAT", OLD_AUTOEXEC}}},
    };
    for (const Layout& c : cases) {
        SCOPED_TRACE(c.what);
        SettlerRig rig;
        rig.machine.set_dos_version(c.dos_version);
        rig.machine.file_system().make_directory("C:\\BOOT");
        for (const auto& [path, bytes] : c.before) rig.machine.write_file(path, bytes);
        rig.machine.type(c.page ? "\r\r\r\r\rn\r" : "\r\r\r\rn\r");
        ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::rebooted);
        for (const auto& [path, bytes] : c.after) {
            SCOPED_TRACE(path);
            EXPECT_EQ(rig.machine.file_exists(path), bytes.has_value());
            if (bytes) {
                EXPECT_EQ(rig.machine.read_file(path), *bytes);
            }
        }
    }
}

// The page names the configuration file, why no start batch runs and what the lock then relies
// on; Esc there quits with nothing changed. Where DOS runs no INSTALL= lines either, nothing could
// start the lock: the run stops with nothing changed.
TEST(StartLayout, NoStartBatchIsShownBeforeAnythingChanges) {
    struct Case {
        const char* what;
        uint16_t dos_version;
        std::string config;
        std::vector<std::pair<int, std::string>> rows;  // (row, text from column 1)
    };
    const Case cases[] = {
        {"/D",
         622,
         "SHELL=C:\\COMMAND.COM /D /P\r\n",
         {{10, std::string(39, ' ') + "Note!"},
          {12, "    C:\\CONFIG.SYS starts no start-up batch file (its SHELL= line"},
          {13, "    has no /P, or has /D)."},
          {14, "    VELDRIX will be started by the INSTALL= line of C:\\CONFIG.SYS alone."},
          {20, std::string(25, ' ') + "Enter = Continue     Esc = Quit"}}},
        {"a batch on a drive that is not there",
         710,
         "SHELL=C:\\COMMAND.COM /P=E:\\START.BAT\r\n",
         {{12, "    C:\\CONFIG.SYS names a start-up batch file on a drive"},
          {13, "    that is not there, so VELDRIX cannot be put into it."},
          {14, "    VELDRIX will be started by the INSTALL= line of C:\\CONFIG.SYS alone."}}},
        {"DOS 3.30: nothing starts the lock",
         330,
         "SHELL=C:\\COMMAND.COM /D /P\r\n",
         {{10, std::string(38, ' ') + "Error!"},
          {12, "  VELDRIX cannot be started by this start-up: nothing was changed."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettlerRig rig;
        rig.machine.set_dos_version(c.dos_version);
        rig.machine.write_file("C:\\CONFIG.SYS", c.config);
        rig.machine.type("\r\r\r\r\x1b");
        testpc::Outcome outcome = rig.run_settler();
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 1);
        for (const auto& [row, text] : c.rows) {
            EXPECT_EQ(rig.text_at(1, row, static_cast<int>(text.size())), text) << "row " << row;
        }
        EXPECT_TRUE(rig.tails().empty()) << "no command ran, nothing was copied";
        EXPECT_EQ(rig.machine.read_file("C:\\CONFIG.SYS"), c.config);
        EXPECT_EQ(rig.machine.read_file("C:\\AUTOEXEC.BAT"), OLD_AUTOEXEC);
        EXPECT_FALSE(rig.machine.file_exists("C:\\CONFIG.VDX"));
    }
}

}  // namespace
}  // namespace settler_test
