// A new user installs VELDRIX on the simulated PC, as the manual tells it: the package disk in
// A:, SETTLER at the prompt, the pages answered, KEYSET, the restart into the boot lock.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/types.h"
#include "e2e/support/pc_fixture.h"
#include "platform/machine_contract.h"
#include "platform/pc/dosfs/dosfs.h"

namespace {

const std::vector<std::string> PACKAGE(std::begin(PACKAGE_FILES), std::end(PACKAGE_FILES));
const std::string PASSWORD = "Tulip42";
const std::string ADDED_LINES = "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\n";
// The simulated PC answers as DOS 6.22, which runs INSTALL= lines.
const std::string OLD_CONFIG = "FILES=30\r\nBUFFERS=20\r\n";
const std::string CONFIG_LINES = "SWITCHES=/N\r\nINSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n";

std::string package_bytes(const std::string& dos_name) {
    std::ifstream in(e2e::package_dir() + "/" + dosfs::cp437_to_utf8(dos_name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Thirty lines of an ordinary start-up file; the last one leaves a mark on the screen.
std::string old_autoexec() {
    std::string old = "PROMPT $P$G\r\nPATH C:\\DOS\r\n";
    for (int i = 3; i < 30; ++i)
        old += "SET OLD" + std::to_string(i) + "=line " + std::to_string(i) + "\r\n";
    old += "ECHO The old start-up goes on\r\n";
    return old;
}

class Installation : public ::testing::Test {
  protected:
    Installation() {
        for (const std::string& name : PACKAGE) pc.install(name, "A:\\");
        pc.write_file("C:\\AUTOEXEC.BAT", old_autoexec());
        pc.write_file("C:\\CONFIG.SYS", OLD_CONFIG);
    }
    // The whole session: the installation, the restart, a wrong and a right password.
    e2e::RunResult install(const std::string& manual_answer, const std::string& printer_keys) {
        std::string keys = "A:\rSETTLER\r";
        keys += "\r";      // the notice
        keys += "\r\r\r";  // drive, directory and boot drive as offered
        keys += manual_answer + printer_keys;
        keys += "1" + PASSWORD + "\r" + PASSWORD + "\r";  // KEYSET: one key, its password twice
        keys += "\r";                                     // the summary
        keys += "Wrong1\r";                               // after the restart, at the boot lock
        keys += PASSWORD + "\r";
        return pc.boot(keys);
    }
    bool screen_shows_anywhere(const std::string& text) const {
        e2e::Screen screen = pc.screen();
        for (int row = 1; row <= 25; ++row) {
            if (screen.row_text(row).find(text) != std::string::npos) return true;
        }
        return false;
    }
    e2e::Pc pc;
};

TEST_F(Installation, NewUserInstallsAndTheMachineStartsIntoTheLock) {
    e2e::RunResult result = install("N", "");
    SCOPED_TRACE(result.errors);

    for (const std::string& name : PACKAGE) {
        EXPECT_EQ(pc.read_file("C:\\VDX\\" + name), package_bytes(name))
            << dosfs::cp437_to_utf8(name);
    }
    EXPECT_TRUE(pc.file_exists("C:\\VDX\\VELDRIX.CFG"));
    EXPECT_TRUE(pc.file_exists("C:\\VDX\\PW1.DAT"));
    EXPECT_EQ(pc.read_file("C:\\VDX\\PW1.DAT").find(PASSWORD), std::string::npos);
    EXPECT_EQ(pc.read_file("C:\\AUTOEXEC.VDX"), old_autoexec());
    EXPECT_EQ(pc.read_file("C:\\AUTOEXEC.BAT"), ADDED_LINES + old_autoexec());
    EXPECT_EQ(pc.read_file("C:\\CONFIG.VDX"), OLD_CONFIG);
    EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"), CONFIG_LINES + OLD_CONFIG);
    for (const char* work : {"C:\\AUTOEXEC.LKN", "C:\\AUTOEXEC.LKO", "C:\\AUTOEXEC.LKV",
                             "C:\\CONFIG.LKN", "C:\\CONFIG.LKO", "C:\\CONFIG.LKV"}) {
        EXPECT_FALSE(pc.file_exists(work)) << work;
    }
    EXPECT_FALSE(std::ifstream(pc.dir() + "/PRN.TXT").good());  // nothing printed

    // The boot lock held the start-up: one illegal attempt, then the right password.
    std::string log = pc.read_file("C:\\VDX\\VELDRIX.LOG");
    EXPECT_NE(log.find("Illegal Attempt Made"), std::string::npos) << log;
    EXPECT_NE(log.find("Correct Password Entered!"), std::string::npos) << log;
    EXPECT_LT(log.find("Illegal Attempt Made"), log.find("Correct Password Entered!"));
    // The alarm sounded: the siren's low tone is its last.
    bool siren = false;
    for (const std::string& line : pc.speaker_log()) {
        siren = siren || (line.size() > 4 && line.compare(line.size() - 4, 4, " 150") == 0);
    }
    EXPECT_TRUE(siren);
    // The old lines ran after the lock: the lock cleared the screen, and the mark came after.
    EXPECT_TRUE(screen_shows_anywhere("The old start-up goes on"));
}

TEST_F(Installation, YesAtTheManualQuestionPrintsTheManual) {
    e2e::RunResult result = install("Y", "\r");
    SCOPED_TRACE(result.errors);
    std::ifstream printer(pc.dir() + "/PRN.TXT", std::ios::binary);
    std::stringstream printed;
    printed << printer.rdbuf();
    EXPECT_EQ(printed.str(), package_bytes(MANUAL_DOC));
    EXPECT_EQ(pc.read_file("C:\\AUTOEXEC.BAT"), ADDED_LINES + old_autoexec());
}

}  // namespace

namespace {

// A FreeDOS 1.x hard-disk start-up on the simulated PC, whose DOS reads FDCONFIG.SYS and whose
// COMMAND.COM runs the batch that SHELL= names with /P=: SETTLER takes the menu out for its
// default choice (the user agreed) and puts the lock into those two files, and the next start holds
// on the INSTALL= line of FDCONFIG.SYS, then runs every line of FDAUTO.BAT. C:\AUTOEXEC.BAT, which
// nothing reads, is left alone.
TEST(InstallationLayouts, FreeDosStartUpIsLockedThroughFdconfigAndFdauto) {
    e2e::Pc pc;
    for (const std::string& name : PACKAGE) pc.install(name, "A:\\");
    const std::string fdconfig =
        "!FILES=40\r\n!LASTDRIVE=Z\r\nSWITCHES=/F\r\nMENUDEFAULT=2,5\r\nMENU 2 - FreeDOS\r\n"
        "1?FILES=20\r\n"
        "1234?SHELL=C:\\FREEDOS\\BIN\\COMMAND.COM C:\\FREEDOS\\BIN /E:1024 /P=C:\\FDAUTO.BAT\r\n";
    const std::string fdauto =
        "@ECHO OFF\r\nSET DOSDIR=C:\\FREEDOS\r\nECHO FreeDOS start-up goes on\r\n";
    pc.write_file("C:\\FDCONFIG.SYS", fdconfig);
    pc.write_file("C:\\FDAUTO.BAT", fdauto);
    pc.write_file("C:\\AUTOEXEC.BAT", "ECHO nothing reads this\r\n");
    // At start FDAUTO.BAT runs, not AUTOEXEC.BAT: SETTLER is started from that prompt.
    // Y at the page that the menu will be taken out.
    std::string keys = "A:\rSETTLER\r\r\r\r\rYN1" + PASSWORD + "\r" + PASSWORD + "\r\r";
    keys += "Wrong1\r" + PASSWORD + "\r";  // after the restart, at the lock
    e2e::RunResult result = pc.boot(keys);
    SCOPED_TRACE(result.errors);
    EXPECT_TRUE(result.powered_off);

    EXPECT_EQ(pc.read_file("C:\\FDCONFIG.SYS"),
              "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n!FILES=40\r\n!LASTDRIVE=Z\r\n"
              "SWITCHES=/F /N\r\nREM MENUDEFAULT=2,5\r\nREM MENU 2 - FreeDOS\r\nREM 1?FILES=20\r\n"
              "SHELL=C:\\FREEDOS\\BIN\\COMMAND.COM C:\\FREEDOS\\BIN /E:1024 /P=C:\\FDAUTO.BAT\r\n");
    EXPECT_EQ(pc.read_file("C:\\FDCONFIG.VDX"), fdconfig);
    EXPECT_EQ(pc.read_file("C:\\FDAUTO.BAT"),
              ADDED_LINES + "SET DOSDIR=C:\\FREEDOS\r\nECHO FreeDOS start-up goes on\r\n");
    EXPECT_EQ(pc.read_file("C:\\FDAUTO.VDX"), fdauto);
    EXPECT_EQ(pc.read_file("C:\\AUTOEXEC.BAT"), "ECHO nothing reads this\r\n");
    EXPECT_FALSE(pc.file_exists("C:\\CONFIG.SYS"));

    // The lock held the start from FDCONFIG.SYS: one wrong password, then the right one, and
    // FDAUTO.BAT's VELDRIX line let the start go on without asking twice.
    const std::string log = pc.read_file("C:\\VDX\\VELDRIX.LOG");
    EXPECT_EQ(log.find("Illegal Attempt Made"), log.rfind("Illegal Attempt Made")) << log;
    EXPECT_NE(log.find("Illegal Attempt Made"), std::string::npos) << log;
    EXPECT_NE(log.find("Correct Password Entered!"), std::string::npos) << log;
    e2e::Screen screen = pc.screen();
    bool went_on = false;
    for (int row = 1; row <= 25; ++row) {
        went_on =
            went_on || screen.row_text(row).find("FreeDOS start-up goes on") != std::string::npos;
    }
    EXPECT_TRUE(went_on);
}

// Windows 98's MSDOS.SYS, hidden, system and read-only: the page, Y, and after the installation
// BootKeys=0 in its [Options] with every other byte and the attributes kept.
TEST(InstallationLayouts, WindowsMsdosSysGetsBootKeysOff) {
    e2e::Pc pc;
    for (const std::string& name : PACKAGE) pc.install(name, "A:\\");
    pc.write_file("C:\\AUTOEXEC.BAT", old_autoexec());
    pc.write_file("C:\\CONFIG.SYS", OLD_CONFIG);
    const std::string paths = "[Paths]\r\nWinDir=C:\\WINDOWS\r\nHostWinBootDrv=C\r\n\r\n";
    std::string padding;
    for (char end = 'a'; end <= 's'; ++end) padding += ";" + std::string(68, 'x') + end + "\r\n";
    const std::string options = "BootMulti=1\r\nBootGUI=1\r\nWinVer=4.10.2222\r\n" + padding;
    const std::string msdos_sys = paths + "[Options]\r\n" + options;
    pc.write_file("C:\\MSDOS.SYS", msdos_sys);
    dosfs::DriveState state = {};
    state.current_drive = 2;
    dosfs::FileSystem drives(pc.dir(), state);
    const uint8_t attributes =
        file_attribute::hidden | file_attribute::system | file_attribute::read_only;
    ASSERT_EQ(drives.set_attributes("C:\\MSDOS.SYS", attributes), dosfs::ok);

    std::string keys = "A:\rSETTLER\r\r\r\r\rYN1" + PASSWORD + "\r" + PASSWORD + "\r\r";
    keys += PASSWORD + "\r";  // after the restart, at the lock
    e2e::RunResult result = pc.boot(keys);
    SCOPED_TRACE(result.errors);
    EXPECT_TRUE(result.powered_off);

    EXPECT_EQ(pc.read_file("C:\\MSDOS.SYS"), paths + "[Options]\r\nBootKeys=0\r\n" + options);
    EXPECT_EQ(pc.read_file("C:\\MSDOS.VDX"), msdos_sys);
    uint8_t now = 0;
    EXPECT_EQ(drives.attributes("C:\\MSDOS.SYS", now), dosfs::ok);
    EXPECT_EQ(now, attributes);
    EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"), CONFIG_LINES + OLD_CONFIG);
    EXPECT_NE(pc.read_file("C:\\VDX\\VELDRIX.LOG").find("Correct Password Entered!"),
              std::string::npos);
}

}  // namespace
