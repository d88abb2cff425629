// The password check: the two cipher runs around the read of the stored password, the
// comparison, and what an unusable password file or a failed run does.
#include <gtest/gtest.h>

#include "lock_rig.h"

namespace lock_test {
namespace {

const std::string TAIL_1 = std::string("/C ") + std::string(8, '\xFE') + " \"KESTRA61\" PW1.DAT";
const std::string TAIL_2 = std::string("/C ") + std::string(8, '\xFE') + " \"KESTRA61\" PW2.DAT";
constexpr uint32_t ALARM_MS = 17795;

size_t attempts_in(const std::string& log) {
    size_t count = 0;
    for (size_t at = log.find("Illegal Attempt Made"); at != std::string::npos;
         at = log.find("Illegal Attempt Made", at + 1)) {
        ++count;
    }
    return count;
}

TEST(PasswordCheck, TypedPasswordMustEqualTheStoredOneByteForByte) {
    struct Case {
        const char* what;
        std::string stored_line;  // the first line of PW1.DAT, deciphered
        std::string first_attempt;
        bool first_matches;
        std::string right;  // typed after a wrong first attempt
    };
    const std::string long_line = "abcdefghijklmnopqrstuvwxyz";
    const std::vector<Case> cases = {
        {"the same", "Secret", "Secret", true, ""},
        {"letter case counts", "Secret", "secret", false, "Secret"},
        {"a blank more at the end", "Secret", "Secret ", false, "Secret"},
        {"the last character missing", "Secret", "Secre", false, "Secret"},
        {"Enter alone never matches", "Secret", "", false, "Secret"},
        {"only 21 characters are stored", long_line, long_line.substr(0, 21), true, ""},
        {"the 22nd key makes the attempt wrong", long_line.substr(0, 21), long_line.substr(0, 22),
         false, long_line.substr(0, 21)},
        {"a lone CR ends the stored line", "Sec\rret", "Sec", true, ""},
        {"Ctrl-Z ends the stored line", "Sec\x1aret", "Sec", true, ""},
        {"Backspace is part of the password", "ab\b", "ab\b", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        rig.machine.write_file("C:\\VDX\\VELDRIX.CFG", "1\r\n");
        rig.write_password_file("C:\\VDX\\PW1.DAT", c.stored_line + "\r\nsecond line\r\n");
        const std::string before = rig.machine.read_file("C:\\VDX\\PW1.DAT");
        // 22 keys end the entry by themselves; every other attempt ends with Enter.
        rig.machine.type(c.first_attempt + (c.first_attempt.size() > 21 ? "" : "\r"));
        if (!c.first_matches) rig.machine.type(c.right + "\r");
        testpc::Outcome outcome = rig.run();
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(attempts_in(rig.log()), c.first_matches ? 0u : 1u);
        EXPECT_EQ(rig.tails(), (std::vector<std::string>{TAIL_1, TAIL_1}));
        EXPECT_EQ(rig.machine.read_file("C:\\VDX\\PW1.DAT"), before);
    }
}

TEST(PasswordCheck, ThreeWrongAttemptsNeedOnlyTheTwoRuns) {
    LockRig rig;
    rig.configure("1\r\n", "right");
    rig.machine.type("one\rtwo\rthree\rright\r");
    testpc::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(rig.tails().size(), 2u);
    EXPECT_EQ(attempts_in(rig.log()), 3u);
    EXPECT_EQ(rig.machine.now_ms(), 3 * ALARM_MS);
}

TEST(PasswordCheck, KeyTwoUsesItsOwnFileAndLeavesTheFirstAlone) {
    LockRig rig;
    rig.configure("2\r\n", "first", "second");
    const std::string first = rig.machine.read_file("C:\\VDX\\PW1.DAT");
    const std::string second = rig.machine.read_file("C:\\VDX\\PW2.DAT");
    rig.machine.type("2first\rsecond\r");  // key 1's password is wrong for key 2
    ASSERT_EQ(rig.run().exit_code, 0);
    EXPECT_EQ(rig.tails(), (std::vector<std::string>{TAIL_2, TAIL_2}));
    EXPECT_EQ(attempts_in(rig.log()), 1u);
    EXPECT_EQ(rig.machine.read_file("C:\\VDX\\PW1.DAT"), first);
    EXPECT_EQ(rig.machine.read_file("C:\\VDX\\PW2.DAT"), second);
}

TEST(PasswordCheck, TheKeySettingReachesTheBatch) {
    LockRig rig;
    rig.machine.set_env("VELDRIX_PWKEY", "OTHERKEY");
    rig.machine.write_file("C:\\VDX\\VELDRIX.CFG", "1\r\n");
    rig.write_password_file("C:\\VDX\\PW1.DAT", "secret\r\n", "OTHERKEY");
    rig.machine.type("secret\r");
    ASSERT_EQ(rig.run().exit_code, 0);
    const std::string tail = std::string("/C ") + std::string(8, '\xFE') + " \"OTHERKEY\" PW1.DAT";
    EXPECT_EQ(rig.tails(), (std::vector<std::string>{tail, tail}));
}

TEST(PasswordCheck, AKeySettingThatWouldChangeTheCommandIsNeverHandedOver) {
    LockRig rig;
    rig.machine.set_env("VELDRIX_PWKEY", "K\" > NUL & DEL PW1.DAT");
    rig.machine.write_file("C:\\VDX\\VELDRIX.CFG", "1\r\n");
    rig.write_password_file("C:\\VDX\\PW1.DAT", "secret\r\n");
    const std::string before = rig.machine.read_file("C:\\VDX\\PW1.DAT");
    rig.machine.type("secret\r");
    EXPECT_EQ(rig.run().exit_code, 1);
    EXPECT_TRUE(rig.tails().empty());
    EXPECT_EQ(rig.machine.read_file("C:\\VDX\\PW1.DAT"), before);
    EXPECT_NE(rig.log().find("PW.DAT Not Found"), std::string::npos);
}

TEST(PasswordCheck, ABatchThatDoesNothingIsNotNoticed) {
    LockRig rig;
    rig.cipher_acts = false;
    rig.machine.write_file("C:\\VDX\\VELDRIX.CFG", "1\r\n");
    rig.machine.write_file("C:\\VDX\\PW1.DAT", "plain\r\n");
    rig.machine.type("plain\r");
    EXPECT_EQ(rig.run().exit_code, 0);
    EXPECT_EQ(rig.tails().size(), 2u);
}

TEST(PasswordCheck, AnUnusablePasswordFileIsNotConfigured) {
    struct Case {
        const char* what;
        void (*arrange)(LockRig&);
        size_t runs;
    };
    const std::vector<Case> cases = {
        {"enciphered under another key",
         [](LockRig& rig) { rig.write_password_file("C:\\VDX\\PW1.DAT", "x\r\n", "ELSEWISE"); }, 1},
        {"damaged",
         [](LockRig& rig) {
             rig.write_password_file("C:\\VDX\\PW1.DAT", "secret\r\n");
             std::string bytes = rig.machine.read_file("C:\\VDX\\PW1.DAT");
             bytes.back() ^= 1;
             rig.machine.write_file("C:\\VDX\\PW1.DAT", bytes);
         },
         1},
        {"an empty first line",
         [](LockRig& rig) { rig.write_password_file("C:\\VDX\\PW1.DAT", "\r\nsecret\r\n"); }, 2},
        {"an empty file", [](LockRig& rig) { rig.write_password_file("C:\\VDX\\PW1.DAT", ""); }, 2},
        {"a file that cannot be opened",
         [](LockRig& rig) {
             rig.write_password_file("C:\\VDX\\PW1.DAT", "secret\r\n");
             rig.machine.fail_opens_of("C:\\VDX\\PW1.DAT");
         },
         2},
        {"no command interpreter",
         [](LockRig& rig) {
             rig.write_password_file("C:\\VDX\\PW1.DAT", "secret\r\n");
             rig.machine.unset_env("COMSPEC");
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        rig.machine.write_file("C:\\VDX\\VELDRIX.CFG", "1\r\n");
        c.arrange(rig);
        const std::string before = rig.machine.read_file("C:\\VDX\\PW1.DAT");
        rig.machine.type("secret\r");
        testpc::Outcome outcome = rig.run();
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_NE(rig.log().find("PW.DAT Not Found"), std::string::npos);
        EXPECT_EQ(attempts_in(rig.log()), 0u);
        EXPECT_EQ(rig.cipher_results.size(), c.runs);
        EXPECT_EQ(rig.machine.read_file("C:\\VDX\\PW1.DAT"), before);  // never left deciphered
    }
}

// What each cipher run does, in order: acts on the file, does not start (the interpreter's start
// code 8, not enough memory), or starts but leaves the file as it was. Runs past the list act.
enum class CipherRun { acts, fails_to_start, does_nothing };

void script_runs(LockRig& rig, std::vector<CipherRun> script) {
    auto count = std::make_shared<size_t>(0);
    rig.machine.on_command([&rig, count, script](const testpc::CommandRun& run) -> uint16_t {
        size_t number = (*count)++;
        CipherRun what = number < script.size() ? script[number] : CipherRun::acts;
        if (what == CipherRun::fails_to_start) return 8;
        if (what == CipherRun::does_nothing) return 0;
        std::string file = run.tail.substr(run.tail.rfind(' ') + 1);
        rig.cipher_results.push_back(
            cipher_file_in_place(TextSpan(file.data(), static_cast<int>(file.size())), "KESTRA61"));
        return 0;
    });
}

TEST(PasswordCheck, ASecondRunThatLeavesTheFileDecipheredIsTriedOnceMore) {
    for (CipherRun second : {CipherRun::fails_to_start, CipherRun::does_nothing}) {
        SCOPED_TRACE(second == CipherRun::fails_to_start ? "does not start" : "does nothing");
        LockRig rig;
        rig.configure("1\r\n", "secret");
        const std::string before = rig.machine.read_file("C:\\VDX\\PW1.DAT");
        script_runs(rig, {CipherRun::acts, second});
        rig.machine.type("secret\r");
        ASSERT_EQ(rig.run().exit_code, 0);
        EXPECT_EQ(rig.tails(), (std::vector<std::string>{TAIL_1, TAIL_1, TAIL_1}));
        EXPECT_EQ(rig.machine.read_file("C:\\VDX\\PW1.DAT"), before);
    }
}

// A first run that leaves the file enciphered is not followed by a second one, which would
// decipher the file and leave it so; without a password to compare with, the key is not
// configured.
TEST(PasswordCheck, AFirstRunThatLeavesTheFileEncipheredIsNotFollowedByADecipheringOne) {
    for (CipherRun first : {CipherRun::fails_to_start, CipherRun::does_nothing}) {
        SCOPED_TRACE(first == CipherRun::fails_to_start ? "does not start" : "does nothing");
        LockRig rig;
        rig.configure("1\r\n", "secret");
        const std::string before = rig.machine.read_file("C:\\VDX\\PW1.DAT");
        script_runs(rig, {first});
        rig.machine.type("secret\r");
        testpc::Outcome outcome = rig.run();
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(rig.tails(), (std::vector<std::string>{TAIL_1}));
        EXPECT_EQ(rig.machine.read_file("C:\\VDX\\PW1.DAT"), before);
        EXPECT_EQ(rig.log(), lines({std::string(26, ' ') + cp437("┌──────[ WARNING ]───────┐"),
                                    std::string(26, ' ') + cp437("│    PW.DAT Not Found    │"),
                                    std::string(26, ' ') + cp437("└────────────────────────┘")}));
    }
}

}  // namespace
}  // namespace lock_test
