// The tools in the simulated PC after a real configuration by KEYSET: LOCKOFF and LOCKON on the
// start-up file, WANDEL's new password accepted by the boot lock, MORVANE on the boot lock's log.
#include <gtest/gtest.h>

#include <string>

#include "common/package_files.h"
#include "e2e/support/pc_fixture.h"

namespace {

constexpr const char* STARTUP = "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\nPROMPT $P$G\r\n";
constexpr const char* STARTUP_OFF =
    "@ECHO OFF\r\nCD\\VDX\r\nREM VELDRIX\r\nCD\\\r\nPROMPT $P$G\r\n";
constexpr const char* CONFIG_ON =
    "SWITCHES=/N\r\nINSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\nFILES=30\r\n";
constexpr const char* CONFIG_OFF =
    "SWITCHES=/N\r\nREM INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\nFILES=30\r\n";

class ToolsE2e : public ::testing::Test {
  protected:
    ToolsE2e() {
        pc.make_directory("C:\\VDX");
        for (const char* name :
             {VELDRIX_EXE, KEYSET_EXE, LOCKOFF_COM, LOCKON_COM, WANDEL_EXE, MORVANE_EXE,
              "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE.BAT", "\xC4\xC4\xC4Q7\xC4\xC4\xC4.COM",
              "\xCD\xCD\xCDQ7\xCD\xCD\xCD.COM"}) {
            pc.install(name, "C:\\VDX");
        }
        pc.write_file("C:\\AUTOEXEC.BAT", STARTUP);
        EXPECT_EQ(in_vdx("KEYSET", "1Moor4Gate\rMoor4Gate\r").exit_code, 0);
        EXPECT_TRUE(pc.file_exists("C:\\VDX\\PW1.DAT"));
    }

    // Runs a program in the installation directory, as a user at the C:\VDX> prompt would.
    e2e::RunResult in_vdx(const std::string& program, const std::string& keys) {
        pc.write_file("C:\\INVDX.BAT", "@ECHO OFF\r\nCD\\VDX\r\n" + program + "\r\n");
        return pc.run("INVDX", keys);
    }

    e2e::Pc pc;
};

TEST_F(ToolsE2e, LockoffAndLockonSwitchTheStartUpLines) {
    pc.write_file("C:\\CONFIG.SYS", CONFIG_ON);
    EXPECT_EQ(in_vdx("LOCKOFF", "wrong\r").exit_code, 1);
    EXPECT_EQ(pc.read_file("C:\\AUTOEXEC.BAT"), STARTUP);
    EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"), CONFIG_ON);

    EXPECT_EQ(in_vdx("LOCKOFF", "Moor4Gate\r").exit_code, 0);
    EXPECT_EQ(pc.read_file("C:\\AUTOEXEC.BAT"), STARTUP_OFF);
    EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"), CONFIG_OFF);

    EXPECT_EQ(in_vdx("LOCKON", "Moor4Gate\r").exit_code, 0);
    EXPECT_EQ(pc.read_file("C:\\AUTOEXEC.BAT"), STARTUP);
    EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"), CONFIG_ON);
    for (const char* work :
         {"C:\\AUTOEXEC.LKN", "C:\\AUTOEXEC.LKO", "C:\\CONFIG.LKN", "C:\\CONFIG.LKO"}) {
        EXPECT_FALSE(pc.file_exists(work)) << work;
    }
}

TEST_F(ToolsE2e, NewPasswordFromWandelOpensTheBootLock) {
    const std::string pw1_before = pc.read_file("C:\\VDX\\PW1.DAT");
    EXPECT_EQ(in_vdx("WANDEL", "Moor4Gate\rNew\x1B").exit_code, 1);
    EXPECT_EQ(pc.read_file("C:\\VDX\\PW1.DAT"), pw1_before) << "Esc changes nothing";
    // A wrong current password and two entries that differ are asked again.
    EXPECT_EQ(
        in_vdx("WANDEL", "Moor4Gat\rMoor4Gate\rNew Gate\rNew gate\rNew Gate\rNew Gate\r").exit_code,
        0);
    const std::string pw1_after = pc.read_file("C:\\VDX\\PW1.DAT");
    EXPECT_NE(pw1_after, pw1_before);
    EXPECT_EQ(pw1_after.find("New Gate"), std::string::npos);

    EXPECT_EQ(in_vdx("VELDRIX", "New Gate\r").exit_code, 0);
    EXPECT_EQ(pc.read_file("C:\\VDX\\PW1.DAT"), pw1_after) << "the lock enciphers it again";
    EXPECT_EQ(in_vdx("LOCKOFF", "Moor4Gate\r").exit_code, 1) << "the old password is gone";
}

TEST_F(ToolsE2e, MorvaneShowsTheLogTheBootLockWrote) {
    ASSERT_EQ(in_vdx("VELDRIX", "Moor4Gate\r").exit_code, 0);

    e2e::RunResult result = in_vdx("MORVANE", "");  // waits at the first page

    EXPECT_TRUE(result.powered_off);
    e2e::Screen screen = pc.screen();
    EXPECT_TRUE(screen.shows(30, 8, "VELDRIX.LOG Not Found"));
    EXPECT_TRUE(screen.shows(28, 14, "Correct Password Entered!"));
    EXPECT_TRUE(screen.shows(1, 25, " VELDRIX.LOG   End Of Log   Any Key = Quit", 0x30));
}

// End (the terminal's CSI F) shows the last page of a long log at once, read from the end of the
// file; PgUp (CSI 5 ~) the page before.
TEST_F(ToolsE2e, MorvaneEndShowsTheLastPageOfALongLog) {
    std::string log;
    for (int i = 1; i <= 3000; ++i) log += "Start " + std::to_string(i) + "\r\n";
    pc.write_file("C:\\VDX\\VELDRIX.LOG", log);

    in_vdx("MORVANE", "\x1B[F");
    e2e::Screen screen = pc.screen();
    EXPECT_TRUE(screen.shows(1, 1, "Start 2978 "));
    EXPECT_TRUE(screen.shows(1, 23, "Start 3000 "));
    EXPECT_TRUE(screen.shows(1, 25, " VELDRIX.LOG   End Of Log", 0x30));

    in_vdx("MORVANE", "\x1B[F\x1B[5~");
    screen = pc.screen();
    EXPECT_TRUE(screen.shows(1, 1, "Start 2955 "));
    EXPECT_TRUE(screen.shows(1, 25, " VELDRIX.LOG   99 %   PgDn Next  PgUp Back", 0x30));
}

}  // namespace
