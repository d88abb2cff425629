// The boot lock in the simulated PC: configured by KEYSET with piped keys, started from the
// installation directory as AUTOEXEC.BAT starts it, with the real interpreter and cipher batch.
#include <gtest/gtest.h>

#include <string>

#include "common/types.h"
#include "e2e/support/pc_fixture.h"

namespace {

const std::string PASSWORD = "Tulip42";

class LockE2e : public ::testing::Test {
  protected:
    LockE2e() {
        pc.make_directory("C:\\VDX");
        for (const char* name : {"VELDRIX.EXE", "KEYSET.EXE", CIPHER_BATCH_NAME,
                                 CIPHER_PROGRAM_A_NAME, CIPHER_PROGRAM_B_NAME}) {
            pc.install(name, "C:\\VDX");
        }
        pc.write_file("C:\\KEYS.BAT", "@ECHO OFF\r\nCD\\VDX\r\nKEYSET\r\n");
        pc.write_file("C:\\LOCK.BAT", "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\n");
    }

    void configure_one_key() {
        e2e::RunResult result = pc.run("KEYS", "1" + PASSWORD + "\r" + PASSWORD + "\r");
        ASSERT_EQ(result.exit_code, 0) << result.errors;
        ASSERT_TRUE(pc.file_exists("C:\\VDX\\PW1.DAT"));
        ASSERT_EQ(pc.read_file("C:\\VDX\\VELDRIX.CFG"), "1\r\n");
    }

    int stars_shown() const {
        e2e::Screen screen = pc.screen();
        int stars = 0;
        for (int column = 31; column <= 51; ++column) stars += screen.char_at(column, 11) == U'*';
        return stars;
    }

    e2e::Pc pc;
};

TEST_F(LockE2e, AWrongThenTheRightPasswordEndsWithZeroAndIsLogged) {
    configure_one_key();
    const std::string enciphered = pc.read_file("C:\\VDX\\PW1.DAT");
    EXPECT_EQ(enciphered.find(PASSWORD), std::string::npos);

    e2e::RunResult result = pc.run("LOCK", "Wrong1\r" + PASSWORD + "\r");
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_FALSE(result.powered_off);
    EXPECT_EQ(pc.read_file("C:\\VDX\\PW1.DAT"), enciphered);

    const std::string log = pc.read_file("C:\\VDX\\VELDRIX.LOG");
    size_t attempt = log.find("Illegal Attempt Made");
    size_t access = log.find("System Access By Key # 1 On ");
    size_t correct = log.find("Correct Password Entered!");
    ASSERT_NE(attempt, std::string::npos);
    ASSERT_NE(access, std::string::npos);
    ASSERT_NE(correct, std::string::npos);
    EXPECT_LT(attempt, access);
    EXPECT_LT(access, correct);
    EXPECT_NE(log.find("VELDRIX.LOG Not Found"), std::string::npos);  // the first run's header
    EXPECT_EQ(log.find("Wrong1"), std::string::npos);
    EXPECT_TRUE(pc.screen().shows(32, 6, "Password Protection"));
}

TEST_F(LockE2e, CtrlCAndCtrlBreakAtThePromptAreOneStarEachAndNeverEndTheLock) {
    configure_one_key();
    // Ctrl-\ is the keyboard break at the launcher's keyboard. The input ends at the prompt.
    e2e::RunResult result = pc.run("LOCK", "Tu\x03\x1c");
    EXPECT_TRUE(result.powered_off) << "the lock was still waiting for keys";
    EXPECT_EQ(stars_shown(), 4);

    const std::string enciphered = pc.read_file("C:\\VDX\\PW1.DAT");
    result = pc.run("LOCK",
                    "Tu\x03\x1c"
                    "lip42\r" +
                        PASSWORD + "\r");
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    const std::string log = pc.read_file("C:\\VDX\\VELDRIX.LOG");
    EXPECT_NE(log.find("Illegal Attempt Made"), std::string::npos);
    EXPECT_NE(log.find("Correct Password Entered!"), std::string::npos);
    EXPECT_EQ(pc.read_file("C:\\VDX\\PW1.DAT"), enciphered);
}

TEST_F(LockE2e, WithoutConfigurationTheLockEndsWithOne) {
    e2e::RunResult result = pc.run("LOCK");
    EXPECT_EQ(result.exit_code, 1) << result.errors;
    EXPECT_NE(pc.read_file("C:\\VDX\\VELDRIX.LOG").find("PW.DAT Not Found"), std::string::npos);
}

TEST_F(LockE2e, KeysetWithTwoKeysAndEscLeavingEverythingAsItWas) {
    configure_one_key();
    const std::string first = pc.read_file("C:\\VDX\\PW1.DAT");
    // Reconfiguring asks key 1's current password first; Esc at the key count changes nothing.
    e2e::RunResult result = pc.run("KEYS", PASSWORD + "\r\x1b");
    EXPECT_EQ(result.exit_code, 1) << result.errors;
    EXPECT_EQ(pc.read_file("C:\\VDX\\PW1.DAT"), first);
    EXPECT_EQ(pc.read_file("C:\\VDX\\VELDRIX.CFG"), "1\r\n");

    result = pc.run("KEYS", PASSWORD + "\r2one\rone\rtwo\rtwo\r");
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(pc.read_file("C:\\VDX\\VELDRIX.CFG"), "2\r\n");
    result = pc.run("LOCK", "2two\r");
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_NE(pc.read_file("C:\\VDX\\VELDRIX.LOG").find("System Access By Key # 2"),
              std::string::npos);
}

}  // namespace
