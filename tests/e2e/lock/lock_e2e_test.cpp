// The boot lock in the simulated PC: configured by KEYSET with piped keys, started from the
// installation directory as AUTOEXEC.BAT starts it, with the real interpreter and cipher batch.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "common/types.h"
#include "e2e/support/pc_fixture.h"

namespace {

const std::string PASSWORD = "Tulip42";

class LockE2e : public ::testing::Test {
  protected:
    LockE2e() {
        pc.make_directory("C:\\VDX");
        for (const char* name : {VELDRIX_EXE, KEYSET_EXE, CIPHER_BATCH_NAME, CIPHER_PROGRAM_A_NAME,
                                 CIPHER_PROGRAM_B_NAME}) {
            pc.install(name, "C:\\VDX");
        }
        pc.write_file("C:\\KEYS.BAT", "@ECHO OFF\r\nCD\\VDX\r\nKEYSET\r\n");
        pc.write_file("C:\\LOCK.BAT", "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\n");
        pc.write_file("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\n");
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

// The PC booted on the real clock with `keys` in a pipe that stays open, powered off (its process
// group killed) as soon as VELDRIX.LOG holds `logged`. Gives false when that never came.
bool cut_power_once_logged(const e2e::Pc& pc, const std::string& keys, const std::string& logged) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return false;
    std::string launcher = e2e::launcher_path();
    std::string machine = pc.dir();
    pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        dup2(pipe_ends[0], 0);
        close(pipe_ends[1]);
        for (const char* name : {"VELDRIX_PC_CLOCK", "VELDRIX_PC_SPEAKER_LOG", "VELDRIX_PC_MACHINE",
                                 "VELDRIX_PC_DOS_ENV", "VELDRIX_PC_STDOUT_FD"}) {
            unsetenv(name);
        }
        execl(launcher.c_str(), launcher.c_str(), "--machine", machine.c_str(), "boot",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(child, child);
    close(pipe_ends[0]);
    const bool written =
        write(pipe_ends[1], keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
    bool seen = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (written && !seen && std::chrono::steady_clock::now() < deadline) {
        seen = pc.read_file("C:\\VDX\\VELDRIX.LOG").find(logged) != std::string::npos;
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(-child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipe_ends[1]);
    return seen;
}

// The power cut while the lock answers a wrong password (the alarm sounds on the real clock):
// the next start asks again, the right password opens it, and PW1.DAT never changed.
TEST_F(LockE2e, APowerCutDuringTheCheckLeavesThePasswordFileAndTheNextStartAsks) {
    configure_one_key();
    ASSERT_EQ(pc.run("LOCK", PASSWORD + "\r").exit_code, 0);  // the first run's log, at once
    const std::string enciphered = pc.read_file("C:\\VDX\\PW1.DAT");

    ASSERT_TRUE(cut_power_once_logged(pc, "Wrong1\r", "Illegal Attempt Made"));
    EXPECT_EQ(pc.read_file("C:\\VDX\\PW1.DAT"), enciphered);

    e2e::RunResult next = pc.boot(PASSWORD + "\rECHO OPEN>C:\\OPEN.TXT\rEXIT\r");
    EXPECT_EQ(next.exit_code, 0) << next.errors;
    EXPECT_TRUE(pc.file_exists("C:\\OPEN.TXT"));  // the prompt came after the password
    EXPECT_EQ(pc.read_file("C:\\VDX\\PW1.DAT"), enciphered);
    const std::string log = pc.read_file("C:\\VDX\\VELDRIX.LOG");
    size_t opened = 0;
    for (size_t at = log.find("Correct Password Entered!"); at != std::string::npos;
         at = log.find("Correct Password Entered!", at + 1)) {
        ++opened;
    }
    EXPECT_EQ(opened, 2u);  // the run before the cut, and the next start
}

// Enter, then Ctrl-Break (Ctrl-\) or Ctrl-C at once, at a boot: the line meant for the prompt
// never reaches one; the input runs out with the lock still asking.
TEST_F(LockE2e, ABreakRightAfterEnterNeverReachesThePrompt) {
    configure_one_key();
    ASSERT_EQ(pc.run("LOCK", PASSWORD + "\r").exit_code, 0);
    const std::string enciphered = pc.read_file("C:\\VDX\\PW1.DAT");
    const std::vector<std::string> starts = {"\r\x1c", "Wrong1\r\x1c",     "\x1c\r",
                                             "\r\x03", "Wrong1\r\x03\x1c", "\x1c\x1c\x1c\r\x1c"};
    for (const std::string& start : starts) {
        SCOPED_TRACE(testing::PrintToString(start));
        e2e::RunResult result = pc.boot(start + "\rECHO OPEN>C:\\OPEN.TXT\r");
        EXPECT_TRUE(result.powered_off) << result.errors;
        EXPECT_FALSE(pc.file_exists("C:\\OPEN.TXT"));
        EXPECT_EQ(pc.read_file("C:\\VDX\\PW1.DAT"), enciphered);
        EXPECT_TRUE(pc.screen().shows(34, 13, "Enter Password"));
    }
}

}  // namespace

// The lock started from CONFIG.SYS, before the interpreter and AUTOEXEC.BAT, as the installer
// sets it up: one password page per start, and the AUTOEXEC.BAT line then passes at once.
class LockFromConfigSys : public LockE2e {
  protected:
    void SetUp() override {
        configure_one_key();
        pc.write_file("C:\\CONFIG.SYS",
                      "SWITCHES=/N\r\nINSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n");
        ASSERT_EQ(pc.run("LOCK", PASSWORD + "\r").exit_code, 0);  // the first run's new log
    }

  public:
    size_t accesses_logged() const {
        const std::string log = pc.read_file("C:\\VDX\\VELDRIX.LOG");
        size_t count = 0;
        for (size_t at = log.find("Correct Password Entered!"); at != std::string::npos;
             at = log.find("Correct Password Entered!", at + 1))
            ++count;
        return count;
    }
};

TEST_F(LockFromConfigSys, TheRightPasswordOnceReachesThePromptInTheRootDirectory) {
    // After the password the next line goes to the prompt: a second password page would take it.
    e2e::RunResult result = pc.boot(PASSWORD + "\rCD>C:\\WHERE.TXT\rEXIT\r");
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(pc.read_file("C:\\WHERE.TXT"), "C:\\\r\n");
    EXPECT_EQ(accesses_logged(), 2u);  // the set-up's run, then this start's CONFIG.SYS run
    // The mark is taken by the AUTOEXEC.BAT run: nothing of it is left for a later start.
    for (int at = 0; at < 16; ++at) EXPECT_EQ(pc.bios_byte(0xF0 + at), 0) << at;
}

TEST_F(LockFromConfigSys, AWrongPasswordSoundsTheAlarmAndEveryStartAsksAgain) {
    e2e::RunResult first = pc.boot("Wrong1\r" + PASSWORD + "\rEXIT\r");
    ASSERT_EQ(first.exit_code, 0) << first.errors;
    EXPECT_NE(pc.read_file("C:\\VDX\\VELDRIX.LOG").find("Illegal Attempt Made"), std::string::npos);
    // A second start asks again: keys meant for a prompt only fill the password box.
    e2e::RunResult second = pc.boot("ECHO OPEN>C:\\OPEN.TXT\r");
    EXPECT_TRUE(second.powered_off);
    EXPECT_FALSE(pc.file_exists("C:\\OPEN.TXT"));
}

TEST_F(LockFromConfigSys, ABreakRightAfterEnterNeverReachesThePrompt) {
    const std::string enciphered = pc.read_file("C:\\VDX\\PW1.DAT");
    for (const std::string start : {"\r\x1c", "Wrong1\r\x03\x1c", "\x1c\x1c\r\x1c"}) {
        SCOPED_TRACE(testing::PrintToString(start));
        e2e::RunResult result = pc.boot(start + "\rECHO OPEN>C:\\OPEN.TXT\r");
        EXPECT_TRUE(result.powered_off) << result.errors;
        EXPECT_FALSE(pc.file_exists("C:\\OPEN.TXT"));
        EXPECT_EQ(pc.read_file("C:\\VDX\\PW1.DAT"), enciphered);
    }
}

const std::string NEW_PASSWORD = "Lily9";
const std::string INSTALL_LINE = "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX";

// KEYSET under a new key setting: it asks for key 1's password, which it reads under the key of
// the INSTALL= line (none: the default), writes the files under the new key, and gives the line
// that key.
void configure_under_other_key(e2e::Pc& pc, const std::string& keys) {
    pc.write_file("C:\\KEYS.BAT",
                  "@ECHO OFF\r\nSET VELDRIX_PWKEY=Other77\r\nCD\\VDX\r\nKEYSET\r\n");
    e2e::RunResult result = pc.run("KEYS", PASSWORD + "\r" + keys);
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(pc.screen().row_text(row).find("Other77"), std::string::npos) << row;
    }
    pc.write_file("C:\\AUTOEXEC.BAT",
                  "@ECHO OFF\r\nSET VELDRIX_PWKEY=Other77\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\n");
}

// Every cell of the page that holds a start on a password file that no key reads ("" when the
// screen shows it, else the first row that differs).
std::string held_page_differences(const e2e::Screen& screen) {
    for (int row = 1; row <= 25; ++row) {
        std::string text(80, ' ');
        std::vector<uint8_t> attrs(80, 0x00);
        const auto put = [&](int column, const std::string& words, uint8_t attr) {
            text.replace(static_cast<size_t>(column - 1), words.size(), words);
            for (size_t i = 0; i < words.size(); ++i) attrs[column - 1 + i] = attr;
        };
        if (row == 10) put(38, "Error!", 0x8E);
        if (row == 12) put(18, "Password File Cannot Be Read. See VELDRIX.DOC", 0x0F);
        if (screen.row_text(row) != text)
            return "row " + std::to_string(row) + ": " + screen.row_text(row);
        for (int column = 1; column <= 80; ++column) {
            if (screen.attr_at(column, row) != attrs[column - 1])
                return "attribute at " + std::to_string(column) + "," + std::to_string(row);
        }
    }
    return "";
}

// A password file that is there but that no key reads, on the PC as a user's disk damages it: every
// start is held on its page, from CONFIG.SYS, with the password and a prompt line typed after it,
// and the file stays as it was, byte for byte; the next start too. Nothing reaches the prompt.
TEST_F(LockFromConfigSys, ADamagedPasswordFileHoldsEveryStart) {
    struct Case {
        const char* what;
        void (*damage)(std::string& bytes);
    };
    const std::vector<Case> cases = {
        {"one bit flipped after the header", [](std::string& b) { b[9] ^= 0x04; }},
        {"the last byte flipped", [](std::string& b) { b.back() ^= '\xFF'; }},
        {"cut to its header", [](std::string& b) { b.resize(8); }},
        {"cut by one byte", [](std::string& b) { b.pop_back(); }},
        {"junk after a header",
         [](std::string& b) {
             b.resize(8);
             for (int i = 0; i < 40; ++i) b.push_back(static_cast<char>(i * 53 + 11));
         }},
        {"a whole file with bytes behind it", [](std::string& b) { b += "\x1a\x1a\x1a"; }},
        {"the header's first byte flipped", [](std::string& b) { b[0] ^= 0x40; }},
        {"random bytes",
         [](std::string& b) {
             b.assign(512, '\0');
             for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>((i * 131 + 7) % 256);
         }},
    };
    const std::string whole = pc.read_file("C:\\VDX\\PW1.DAT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = whole;
        c.damage(bytes);
        pc.write_file("C:\\VDX\\PW1.DAT", bytes);
        const std::string log_before = pc.read_file("C:\\VDX\\VELDRIX.LOG");
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            e2e::RunResult result = pc.boot(PASSWORD + "\rECHO OPEN>C:\\OPEN.TXT\r");
            EXPECT_TRUE(result.powered_off) << result.errors;
            EXPECT_FALSE(pc.file_exists("C:\\OPEN.TXT"));
            EXPECT_EQ(held_page_differences(pc.screen()), "");
            EXPECT_EQ(pc.read_file("C:\\VDX\\PW1.DAT"), bytes);
        }
        EXPECT_EQ(pc.read_file("C:\\VDX\\VELDRIX.LOG"), log_before);
    }
    // A password in the clear that is nothing else still opens, and is enciphered.
    pc.write_file("C:\\VDX\\PW1.DAT", PASSWORD + "\r\n");
    e2e::RunResult plain = pc.boot(PASSWORD + "\rECHO OPEN>C:\\OPEN.TXT\rEXIT\r");
    ASSERT_EQ(plain.exit_code, 0) << plain.errors;
    EXPECT_TRUE(pc.file_exists("C:\\OPEN.TXT"));
    EXPECT_EQ(pc.read_file("C:\\VDX\\PW1.DAT").find(PASSWORD), std::string::npos);
}

// The key setting changed by hand while the INSTALL= line kept the old key, nothing recorded: the
// run from CONFIG.SYS cannot read the files and holds the start there (it never leaves it to the
// run from AUTOEXEC.BAT, which a break at power-on could stop). KEYSET, run again at the prompt
// under the setting the files were written with, is the way back: the next start asks and opens.
TEST_F(LockFromConfigSys, AnInstallLineWithTheOldKeyHoldsTheStartUntilKeysetRunsAgain) {
    configure_under_other_key(pc, "1" + PASSWORD + "\r" + PASSWORD + "\r");
    pc.write_file("C:\\CONFIG.SYS", "SWITCHES=/N\r\n" + INSTALL_LINE + "\r\n");
    const std::string log_before = pc.read_file("C:\\VDX\\VELDRIX.LOG");

    e2e::RunResult held = pc.boot(PASSWORD + "\rECHO OPEN>C:\\OPEN.TXT\r");
    EXPECT_TRUE(held.powered_off) << held.errors;
    EXPECT_FALSE(pc.file_exists("C:\\OPEN.TXT"));
    EXPECT_EQ(held_page_differences(pc.screen()), "");
    EXPECT_EQ(pc.read_file("C:\\VDX\\VELDRIX.LOG"), log_before);

    configure_under_other_key(pc, "1" + NEW_PASSWORD + "\r" + NEW_PASSWORD + "\r");
    EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"),
              "SWITCHES=/N\r\n" + INSTALL_LINE + " VELDRIX_PWKEY=Other77\r\n");
    e2e::RunResult right = pc.boot(NEW_PASSWORD + "\rECHO OPEN>C:\\OPEN.TXT\rEXIT\r");
    ASSERT_EQ(right.exit_code, 0) << right.errors;
    EXPECT_TRUE(pc.file_exists("C:\\OPEN.TXT"));
}

// KEYSET with a new key and new passwords (`keyset_keys` after the current password): the
// INSTALL= line carries the key, and the next start asks once, in the run from CONFIG.SYS (the key
// pressed once with two keys), which opens with the new password only.
void expect_new_key_start(LockFromConfigSys& test, e2e::Pc& pc, const std::string& keyset_keys,
                          const std::string& key_choice) {
    configure_under_other_key(pc, keyset_keys);
    EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"),
              "SWITCHES=/N\r\n" + INSTALL_LINE + " VELDRIX_PWKEY=Other77\r\n");
    const size_t opened_before = test.accesses_logged();

    e2e::RunResult old = pc.boot(key_choice + PASSWORD + "\rECHO OPEN>C:\\OPEN.TXT\r");
    EXPECT_TRUE(old.powered_off) << old.errors;
    EXPECT_FALSE(pc.file_exists("C:\\OPEN.TXT"));

    // A second key page would take the password's letters as its keys and wait.
    e2e::RunResult right = pc.boot(key_choice + NEW_PASSWORD + "\rECHO OPEN>C:\\OPEN.TXT\rEXIT\r");
    ASSERT_EQ(right.exit_code, 0) << right.errors;
    EXPECT_TRUE(pc.file_exists("C:\\OPEN.TXT"));
    EXPECT_EQ(test.accesses_logged(), opened_before + 1);
    const std::string log = pc.read_file("C:\\VDX\\VELDRIX.LOG");
    EXPECT_EQ(log.find("PW.DAT Not Found"), std::string::npos);
    EXPECT_EQ(log.find("Other77"), std::string::npos);
}

TEST_F(LockFromConfigSys, AfterKeysetWithANewKeyOneKeyOpensWithTheNewPasswordAtOnce) {
    expect_new_key_start(*this, pc, "1" + NEW_PASSWORD + "\r" + NEW_PASSWORD + "\r", "");
}

TEST_F(LockFromConfigSys, AfterKeysetWithANewKeyTheKeyIsPressedOnce) {
    expect_new_key_start(*this, pc, "2one\rone\r" + NEW_PASSWORD + "\r" + NEW_PASSWORD + "\r", "2");
}

// After the lock opens, the password is nowhere in the PC's memory: not in the BIOS keyboard
// buffer, as its bytes or as keyboard words, nor in the input the keys came from.
TEST_F(LockFromConfigSys, ThePasswordIsNowhereInMemoryOnceTheLockOpened) {
    const std::string secret = "Qz8" + PASSWORD;  // letters found nowhere else in the PC
    pc.write_file("C:\\KEYS.BAT", "@ECHO OFF\r\nCD\\VDX\r\nKEYSET\r\n");
    ASSERT_EQ(pc.run("KEYS", PASSWORD + "\r1" + secret + "\r" + secret + "\r").exit_code, 0);
    for (const char* keys : {"", "Wrong1\r"}) {
        SCOPED_TRACE(keys);
        // No key after the password: the PC waits at the prompt when the input ends.
        const size_t opened_before = accesses_logged();
        e2e::RunResult result = pc.boot(keys + secret + "\r");
        ASSERT_TRUE(result.powered_off) << result.errors;
        ASSERT_EQ(accesses_logged(), opened_before + 1);
        const std::string memory = pc.memory_image();
        ASSERT_GT(memory.size(), 0x100000u);
        EXPECT_EQ(memory.find(secret), std::string::npos);
        // As keyboard words: each character followed by its scan code.
        for (size_t at = 0; at + 2 * secret.size() <= memory.size(); ++at) {
            size_t matched = 0;
            while (matched < secret.size() && memory[at + 2 * matched] == secret[matched])
                ++matched;
            ASSERT_LT(matched, secret.size()) << "as keyboard words at " << at;
        }
    }
}
