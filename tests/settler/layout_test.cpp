// The start-up files users have: FDCONFIG.SYS (DR-DOS's DCONFIG.SYS) before CONFIG.SYS, the start
// batch that a SHELL= line names with /P=, and SHELL= lines that run no start batch, which a page
// shows before anything changes.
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
// The same as the rewrite leaves it: choice 2's lines without their prefix, the rest as remarks.
const std::string FDCONFIG_CHOICE_2 =
    "!COUNTRY=001,858,C:\\FREEDOS\\BIN\\COUNTRY.SYS\r\n!LASTDRIVE=Z\r\n!BUFFERS=20\r\n"
    "!FILES=40\r\nREM !MENUCOLOR=7,0\r\nREM MENUDEFAULT=2,5\r\n"
    "REM MENU 1 - Load FreeDOS with JEMMEX\r\nREM MENU 2 - Load FreeDOS with JEMM386\r\n"
    "DOS=HIGH\r\nREM 1?DEVICE=C:\\FREEDOS\\BIN\\JEMMEX.EXE NOVME NOINVLPG\r\n"
    "DEVICE=C:\\FREEDOS\\BIN\\HIMEMX.EXE\r\n"
    "SHELL=C:\\FREEDOS\\BIN\\COMMAND.COM C:\\FREEDOS\\BIN /E:1024 /P=C:\\FDAUTO.BAT\r\n";
// MS-DOS 6's menu: blocks, and a SWITCHES line in one of them.
const std::string DOS6_MENU =
    "[MENU]\r\nMENUITEM=WIN,Windows\r\nMENUITEM=DOS,DOS only\r\nMENUDEFAULT=WIN,10\r\n"
    "[COMMON]\r\nFILES=40\r\n[WIN]\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\nSWITCHES=/F\r\n"
    "[DOS]\r\nBUFFERS=20\r\n";
const std::string DOS6_MENU_N =
    "[MENU]\r\nMENUITEM=WIN,Windows\r\nMENUITEM=DOS,DOS only\r\nMENUDEFAULT=WIN,10\r\n"
    "[COMMON]\r\nFILES=40\r\n[WIN]\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\nSWITCHES=/F /N\r\n"
    "[DOS]\r\nBUFFERS=20\r\n";
// A FreeDOS menu in CONFIG.SYS, a SWITCHES line of the other choice's.
const std::string FREEDOS_MENU_CONFIG =
    "MENUDEFAULT=1,3\r\nMENU 1 - Normal\r\nMENU 2 - Clean\r\n1?DEVICE=C:\\DOS\\HIMEM.SYS\r\n"
    "2?SWITCHES=/F\r\nFILES=30\r\n";
// A FreeDOS menu whose choices start different batches.
const std::string PER_CHOICE_SHELLS =
    "MENUDEFAULT=1,5\r\nMENU 1 - Work\r\nMENU 2 - Games\r\n"
    "1?SHELL=C:\\COMMAND.COM C:\\ /P=C:\\WORK.BAT\r\n"
    "2?SHELL=C:\\COMMAND.COM C:\\ /P=C:\\GAMES.BAT\r\n";
const std::string FDAUTO = "@ECHO OFF\r\nSET DOSDIR=C:\\FREEDOS\r\nPATH %DOSDIR%\\BIN\r\n";
const std::string FDAUTO_LINES = "SET DOSDIR=C:\\FREEDOS\r\nPATH %DOSDIR%\\BIN\r\n";

// The same lines with LF alone at their ends.
std::string lf_ends(std::string text) {
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

struct Layout {
    const char* what;
    uint16_t dos_version;
    std::map<std::string, std::string> before;  // besides the rig's C:\AUTOEXEC.BAT
    const char* page_keys;  // at the pages before the copy: "\r" no start batch, "y" the menu
    std::map<std::string, std::optional<std::string>> after;  // files and what they hold
};

TEST(StartLayout, TheFilesDosReadsGetTheLockAndEveryUserLineIsKept) {
    const Layout cases[] = {
        {"FreeDOS 1.3: FDCONFIG.SYS and FDAUTO.BAT, the menu taken out for choice 2",
         710,
         {{"C:\\FDCONFIG.SYS", FDCONFIG}, {"C:\\FDAUTO.BAT", FDAUTO}},
         "y",
         {{"C:\\FDCONFIG.SYS", "SWITCHES=/N\r\n" + INSTALL + FDCONFIG_CHOICE_2},
          {"C:\\FDCONFIG.VDX", FDCONFIG},
          {"C:\\FDAUTO.BAT", ADDED + FDAUTO_LINES},
          {"C:\\FDAUTO.VDX", FDAUTO},
          {"C:\\AUTOEXEC.BAT", OLD_AUTOEXEC},
          {"C:\\AUTOEXEC.VDX", std::nullopt},
          {"C:\\CONFIG.SYS", std::nullopt}}},
        // The FreeDOS kernel ends a line at a lone LF too: so does the rewrite of the file.
        {"FDCONFIG.SYS with LF line ends",
         710,
         {{"C:\\FDCONFIG.SYS", lf_ends(FDCONFIG)}, {"C:\\FDAUTO.BAT", FDAUTO}},
         "y",
         {{"C:\\FDCONFIG.SYS", "SWITCHES=/N\r\n" + INSTALL + FDCONFIG_CHOICE_2},
          {"C:\\FDCONFIG.VDX", lf_ends(FDCONFIG)}}},
        {"a FreeDOS menu in CONFIG.SYS, taken out for choice 1",
         622,
         {{"C:\\CONFIG.SYS", FREEDOS_MENU_CONFIG}},
         "y",
         {{"C:\\CONFIG.SYS", "SWITCHES=/N\r\n" + INSTALL +
                                 "REM MENUDEFAULT=1,3\r\nREM MENU 1 - Normal\r\n"
                                 "REM MENU 2 - Clean\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\n"
                                 "REM 2?SWITCHES=/F\r\nFILES=30\r\n"},
          {"C:\\CONFIG.VDX", FREEDOS_MENU_CONFIG},
          {"C:\\AUTOEXEC.BAT", ADDED + OLD_AUTOEXEC}}},
        // Above the first block every choice runs the lock's lines; MS-DOS obeys the last SWITCHES
        // line, so the block's gains /N, and the head's own is read before the menu.
        {"an MS-DOS 6 menu",
         622,
         {{"C:\\CONFIG.SYS", DOS6_MENU}},
         "",
         {{"C:\\CONFIG.SYS", "SWITCHES=/N\r\n" + INSTALL + DOS6_MENU_N},
          {"C:\\CONFIG.VDX", DOS6_MENU}}},
        {"an MS-DOS 6 menu under a SWITCHES line of the common part",
         622,
         {{"C:\\CONFIG.SYS", "SWITCHES=/F\r\n" + DOS6_MENU}},
         "",
         {{"C:\\CONFIG.SYS", INSTALL + "SWITCHES=/F /N\r\n" + DOS6_MENU_N}}},
        // FreeDOS knows no blocks and reads every SWITCHES line as one file's.
        {"an MS-DOS 6 menu in FDCONFIG.SYS",
         710,
         {{"C:\\FDCONFIG.SYS", DOS6_MENU}},
         "",
         {{"C:\\FDCONFIG.SYS", INSTALL + DOS6_MENU_N}}},
        {"FDCONFIG.SYS wins over CONFIG.SYS",
         710,
         {{"C:\\FDCONFIG.SYS", "FILES=40\r\n"}, {"C:\\CONFIG.SYS", "FILES=20\r\n"}},
         "",
         {{"C:\\FDCONFIG.SYS", "SWITCHES=/N\r\n" + INSTALL + "FILES=40\r\n"},
          {"C:\\CONFIG.SYS", "FILES=20\r\n"},
          {"C:\\AUTOEXEC.BAT", ADDED + OLD_AUTOEXEC}}},
        // DR-DOS reads DCONFIG.SYS before CONFIG.SYS; the CONFIG.SYS beside it stays as it is.
        {"DCONFIG.SYS wins over CONFIG.SYS",
         622,
         {{"C:\\DCONFIG.SYS", "FILES=40\r\n"}, {"C:\\CONFIG.SYS", "FILES=20\r\n"}},
         "",
         {{"C:\\DCONFIG.SYS", "SWITCHES=/N\r\n" + INSTALL + "FILES=40\r\n"},
          {"C:\\DCONFIG.VDX", "FILES=40\r\n"},
          {"C:\\CONFIG.SYS", "FILES=20\r\n"},
          {"C:\\CONFIG.VDX", std::nullopt},
          {"C:\\AUTOEXEC.BAT", ADDED + OLD_AUTOEXEC}}},
        {"SHELL= /P= names a batch in a directory, without the drive",
         622,
         {{"C:\\CONFIG.SYS", "SHELL=C:\\DOS\\COMMAND.COM C:\\DOS /E:512 /p=\\BOOT\\START.BAT\r\n"},
          {"C:\\BOOT\\START.BAT", "ECHO start\r\n"}},
         "",
         {{"C:\\BOOT\\START.BAT", ADDED + "ECHO start\r\n"},
          {"C:\\BOOT\\START.VDX", "ECHO start\r\n"},
          {"C:\\AUTOEXEC.BAT", OLD_AUTOEXEC}}},
        {"the last SHELL= line counts; /P alone runs AUTOEXEC.BAT",
         622,
         {{"C:\\CONFIG.SYS", "SHELL=COMMAND.COM /P=C:\\OTHER.BAT\r\nSHELL=C:\\COMMAND.COM /P\r\n"}},
         "",
         {{"C:\\AUTOEXEC.BAT", ADDED + OLD_AUTOEXEC}, {"C:\\OTHER.BAT", std::nullopt}}},
        // Each choice its own batch: the menu goes for the default choice, so its batch runs and
        // gets the lock's lines; the other choice's stays as it was.
        {"per-choice shells, choice 1 the default",
         710,
         {{"C:\\FDCONFIG.SYS", PER_CHOICE_SHELLS},
          {"C:\\WORK.BAT", "ECHO work\r\n"},
          {"C:\\GAMES.BAT", "ECHO games\r\n"}},
         "y",
         {{"C:\\FDCONFIG.SYS", "SWITCHES=/N\r\n" + INSTALL +
                                   "REM MENUDEFAULT=1,5\r\nREM MENU 1 - Work\r\n"
                                   "REM MENU 2 - Games\r\n"
                                   "SHELL=C:\\COMMAND.COM C:\\ /P=C:\\WORK.BAT\r\n"
                                   "REM 2?SHELL=C:\\COMMAND.COM C:\\ /P=C:\\GAMES.BAT\r\n"},
          {"C:\\WORK.BAT", ADDED + "ECHO work\r\n"},
          {"C:\\WORK.VDX", "ECHO work\r\n"},
          {"C:\\GAMES.BAT", "ECHO games\r\n"},
          {"C:\\GAMES.VDX", std::nullopt},
          {"C:\\AUTOEXEC.BAT", OLD_AUTOEXEC}}},
        {"per-choice shells, a shell line of every choice after the default's",
         710,
         {{"C:\\FDCONFIG.SYS",
           "MENUDEFAULT=2\r\n2?SHELL=C:\\COMMAND.COM /P=C:\\GAMES.BAT\r\n"
           "13?SHELL=C:\\COMMAND.COM /P=C:\\WORK.BAT\r\n"},
          {"C:\\GAMES.BAT", "ECHO games\r\n"}},
         "y",
         {{"C:\\GAMES.BAT", ADDED + "ECHO games\r\n"}, {"C:\\WORK.BAT", std::nullopt}}},
        {"a batch /P= names that is not there yet is written",
         710,
         {{"C:\\FDCONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=C:\\FDAUTO.BAT\r\n"}},
         "",
         {{"C:\\FDAUTO.BAT", ADDED}, {"C:\\FDAUTO.VDX", std::nullopt}}},
        {"/D: no start batch runs",
         622,
         {{"C:\\CONFIG.SYS", "SHELL=C:\\COMMAND.COM /D /P\r\n"}},
         "\r",
         {{"C:\\CONFIG.SYS", "SWITCHES=/N\r\n" + INSTALL + "SHELL=C:\\COMMAND.COM /D /P\r\n"},
          {"C:\\AUTOEXEC.BAT", OLD_AUTOEXEC},
          {"C:\\AUTOEXEC.VDX", std::nullopt}}},
        {"a SHELL= line without /P runs no start batch",
         622,
         {{"C:\\CONFIG.SYS", "SHELL=C:\\COMMAND.COM C:\\ /E:512\r\n"}},
         "\r",
         {{"C:\\CONFIG.SYS", "SWITCHES=/N\r\n" + INSTALL + "SHELL=C:\\COMMAND.COM C:\\ /E:512\r\n"},
          {"C:\\AUTOEXEC.BAT", OLD_AUTOEXEC}}},
    };
    for (const Layout& c : cases) {
        SCOPED_TRACE(c.what);
        SettlerRig rig;
        rig.machine.set_dos_version(c.dos_version);
        rig.machine.file_system().make_directory("C:\\BOOT");
        for (const auto& [path, bytes] : c.before) rig.machine.write_file(path, bytes);
        rig.machine.type(std::string("\r\r\r\r") + c.page_keys + "n\r");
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

// A FreeDOS menu, at whose "Select from Menu" F5 would skip the lock's lines, is shown before
// anything changes. N or Esc quits with nothing changed; other keys are passed over; Y goes on and
// the menu is taken out (the table above).
TEST(StartLayout, FreeDosMenuIsTakenOutOnlyWhenTheUserAgrees) {
    const std::vector<std::pair<int, std::string>> rows = {
        {10, std::string(39, ' ') + "Note!"},
        {12, "    C:\\FDCONFIG.SYS holds a start menu. At its \"Select from Menu\" F5 skips"},
        {13, "    every line of the file, those that start VELDRIX too. So the menu will"},
        {14, "    be taken out: the lines of its default choice, 2, will run at every"},
        {15, "    start without it. Your old file is kept as FDCONFIG.VDX."},
        {20, std::string(23, ' ') + "Y = Take The Menu Out     N = Quit"}};
    // The last: an extended key whose second byte is the code of "1" is passed over too.
    const std::string key_cases[] = {"n", "N", "\x1b", "x\r\x1b", std::string("\0\x31n", 3)};
    for (const std::string& keys : key_cases) {
        SCOPED_TRACE(testing::PrintToString(keys));
        SettlerRig rig;
        rig.machine.set_dos_version(710);
        rig.machine.write_file("C:\\FDCONFIG.SYS", FDCONFIG);
        rig.machine.type("\r\r\r\r" + keys);
        testpc::Outcome outcome = rig.run_settler();
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 1);
        for (const auto& [row, text] : rows) {
            EXPECT_EQ(rig.text_at(1, row, static_cast<int>(text.size())), text) << "row " << row;
        }
        rig.expect_cells(24, 20, "Y = Take The Menu Out     N = Quit", attribute(14));
        EXPECT_TRUE(rig.tails().empty()) << "no command ran, nothing was copied";
        EXPECT_EQ(rig.machine.read_file("C:\\FDCONFIG.SYS"), FDCONFIG);
        EXPECT_FALSE(rig.machine.file_exists("C:\\FDCONFIG.VDX"));
        EXPECT_EQ(rig.machine.read_file("C:\\AUTOEXEC.BAT"), OLD_AUTOEXEC);
    }
}

// A run over an installation whose menu was taken out asks nothing more: the lines are the same,
// and FDCONFIG.VDX keeps the user's file with its menu.
TEST(StartLayout, RunAgainOverATakenOutMenuLeavesTheFilesAsTheyAre) {
    SettlerRig rig;
    rig.machine.set_dos_version(710);
    rig.machine.write_file("C:\\FDCONFIG.SYS", FDCONFIG);
    rig.machine.write_file("C:\\FDAUTO.BAT", FDAUTO);
    rig.machine.type("\r\r\r\ryn\r");
    ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::rebooted);
    const std::string config = "SWITCHES=/N\r\n" + INSTALL + FDCONFIG_CHOICE_2;
    ASSERT_EQ(rig.machine.read_file("C:\\FDCONFIG.SYS"), config);
    rig.machine.change_directory("A:\\");
    rig.machine.type("\r\r\r\rn\r");
    ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::rebooted);
    EXPECT_EQ(rig.machine.read_file("C:\\FDCONFIG.SYS"), config);
    EXPECT_EQ(rig.machine.read_file("C:\\FDCONFIG.VDX"), FDCONFIG);
    EXPECT_EQ(rig.machine.read_file("C:\\FDAUTO.BAT"), ADDED + FDAUTO_LINES);
}

}  // namespace
}  // namespace settler_test
