// The password check: the password file read in memory only, the comparison, what an unusable
// password file does, and a password file found in the clear.
#include <gtest/gtest.h>

#include "lock_rig.h"

namespace lock_test {
namespace {

constexpr uint32_t ALARM_MS = 17795;
constexpr const char* PW1 = "C:\\VDX\\PW1.DAT";

size_t attempts_in(const std::string& log) {
    size_t count = 0;
    for (size_t at = log.find("Illegal Attempt Made"); at != std::string::npos;
         at = log.find("Illegal Attempt Made", at + 1)) {
        ++count;
    }
    return count;
}

// The plain text of a password file under `key`; "(not enciphered)" when it does not decipher.
std::string deciphered(const LockRig& rig, const std::string& dos_path,
                       const std::string& key = DEFAULT_KEY) {
    (void)rig;
    uint8_t plain[256] = {};
    int32_t size = 0;
    CipherResult result = decipher_file_to_memory(
        TextSpan(dos_path.data(), static_cast<int>(dos_path.size())),
        TextSpan(key.data(), static_cast<int>(key.size())), plain, sizeof plain, &size);
    if (result != CipherResult::deciphered) return "(not enciphered)";
    return std::string(reinterpret_cast<char*>(plain), static_cast<size_t>(size));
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
        EXPECT_TRUE(rig.tails().empty());  // no command interpreter, no cipher run
        EXPECT_EQ(rig.machine.read_file("C:\\VDX\\PW1.DAT"), before);
    }
}

// The file is read once: a password file changed on the disk during the first alarm does not
// change what the later attempts are compared with.
TEST(PasswordCheck, EveryAttemptIsComparedWithThePasswordReadOnce) {
    LockRig rig;
    rig.configure("1\r\n", "right");
    bool changed = false;
    rig.machine.on_speaker_change([&](const testpc::SpeakerChange&) {
        if (changed) return;
        changed = true;
        rig.write_password_file(PW1, "other\r\n");
    });
    rig.machine.type("one\rother\rthree\rright\r");
    testpc::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    ASSERT_EQ(outcome.exit_code, 0);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(rig.tails().empty());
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
    EXPECT_TRUE(rig.tails().empty());
    EXPECT_EQ(attempts_in(rig.log()), 1u);
    EXPECT_EQ(rig.machine.read_file("C:\\VDX\\PW1.DAT"), first);
    EXPECT_EQ(rig.machine.read_file("C:\\VDX\\PW2.DAT"), second);
}

TEST(PasswordCheck, TheKeySettingDeciphersTheFile) {
    struct Case {
        const char* what;
        const char* setting;  // nullptr: not set
        const char* file_key;
        int exit_code;
    };
    const std::vector<Case> cases = {
        {"the setting's key", "OTHERKEY", "OTHERKEY", 0},
        {"the default without the setting", nullptr, DEFAULT_KEY, 0},
        {"the default for an empty setting", "", DEFAULT_KEY, 0},
        {"the default does not open a file of another key", nullptr, "OTHERKEY", 1},
        {"the setting does not open a file of the default", "OTHERKEY", DEFAULT_KEY, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        if (c.setting != nullptr) rig.machine.set_env("VELDRIX_PWKEY", c.setting);
        rig.machine.write_file("C:\\VDX\\VELDRIX.CFG", "1\r\n");
        rig.write_password_file(PW1, "secret\r\n", c.file_key);
        const std::string before = rig.machine.read_file(PW1);
        rig.machine.type("secret\r");
        testpc::Outcome outcome = rig.run();
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, c.exit_code);
        EXPECT_EQ(rig.machine.read_file(PW1), before);
    }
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

// A password file in the clear (an earlier version's, or one written by hand): its first line is
// the password, and it is enciphered before the password is asked for.
TEST(PasswordCheck, APlainPasswordFileIsEncipheredBeforeTheEntry) {
    const std::string plain = "plain\r\nsecond line\r\n";
    {
        LockRig rig;
        rig.machine.write_file("C:\\VDX\\VELDRIX.CFG", "1\r\n");
        rig.machine.write_file(PW1, plain);
        // No key typed: the run stops at the prompt, with the file already enciphered.
        ASSERT_EQ(rig.run().kind, testpc::Outcome::out_of_keys);
        EXPECT_EQ(deciphered(rig, PW1), plain);
        EXPECT_EQ(rig.machine.read_file(PW1).find("plain"), std::string::npos);
    }
    LockRig rig;
    rig.machine.write_file("C:\\VDX\\VELDRIX.CFG", "1\r\n");
    rig.machine.write_file(PW1, plain);
    rig.machine.type("second line\rplain\r");
    testpc::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(attempts_in(rig.log()), 1u);
    EXPECT_EQ(deciphered(rig, PW1), plain);
    EXPECT_TRUE(rig.tails().empty());
}

// A disk that refuses the enciphered form leaves the file as it was; the lock still holds and
// opens only with the file's first line.
TEST(PasswordCheck, APlainPasswordFileOnAFullDiskStillLocks) {
    LockRig rig;
    rig.machine.write_file("C:\\VDX\\VELDRIX.CFG", "1\r\n");
    rig.machine.write_file(PW1, "plain\r\n");
    rig.machine.disk_full_after(0);
    rig.machine.type("wrong\rplain\r");
    testpc::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(rig.machine.read_file(PW1), "plain\r\n");
    EXPECT_FALSE(rig.machine.file_exists("C:\\VDX\\Q7WORK.NEW"));
    EXPECT_FALSE(rig.machine.file_exists("C:\\VDX\\Q7WORK.JOB"));
}

// Power lost at every file step of the enciphering of a plain password file: the next start asks,
// the file's first line opens it, and once the enciphered form has taken the file's name the file
// is never plain again. Also under a disk cache that writes behind.
TEST(PasswordCheck, APowerLossWhileAPlainFileIsEncipheredLeavesOneWholeForm) {
    const std::string plain = "plain\r\n";
    for (const testpc::TestMachine::DiskCache cache : testpc::DISK_CACHES) {
        SCOPED_TRACE(testpc::disk_cache_name(cache));
        bool finished = false;
        bool enciphered_at_an_earlier_cut = false;
        for (int operations = 0; !finished && operations < 500; ++operations) {
            SCOPED_TRACE(operations);
            LockRig rig;
            rig.machine.set_disk_cache(cache);
            rig.machine.write_file("C:\\VDX\\VELDRIX.CFG", "1\r\n");
            rig.machine.write_file(PW1, plain);
            rig.machine.power_loss_after(operations);
            testpc::Outcome cut = rig.run();  // no keys: it stops at the prompt when not cut
            rig.machine.power_loss_after(-1);
            finished = cut.kind == testpc::Outcome::out_of_keys;
            if (!finished) {
                ASSERT_EQ(cut.kind, testpc::Outcome::power_lost);
            }
            // Cut before the new form took the name: the plain file as it was (or renamed away for
            // a moment, which the next start undoes); after it: enciphered, at every later cut too.
            const bool enciphered_by_then = deciphered(rig, PW1) == plain;
            if (!enciphered_by_then && rig.machine.file_exists(PW1)) {
                EXPECT_EQ(rig.machine.read_file(PW1), plain);
            }
            if (enciphered_at_an_earlier_cut) {
                EXPECT_TRUE(enciphered_by_then);
            }
            enciphered_at_an_earlier_cut = enciphered_at_an_earlier_cut || enciphered_by_then;
            // The next start.
            rig.machine.type("plain\r");
            testpc::Outcome next = rig.run();
            ASSERT_EQ(next.kind, testpc::Outcome::ended);
            EXPECT_EQ(next.exit_code, 0);
            EXPECT_EQ(deciphered(rig, PW1), plain);
            for (const char* work : {"Q7WORK.NEW", "Q7WORK.OLD", "Q7WORK.JOB"}) {
                EXPECT_FALSE(rig.machine.file_exists(std::string("C:\\VDX\\") + work)) << work;
            }
        }
        EXPECT_TRUE(finished);
    }
}

TEST(PasswordCheck, AnUnusablePasswordFileIsNotConfigured) {
    struct Case {
        const char* what;
        void (*arrange)(LockRig&);
    };
    const std::vector<Case> cases = {
        {"enciphered under another key",
         [](LockRig& rig) { rig.write_password_file(PW1, "x\r\n", "ELSEWISE"); }},
        {"damaged",
         [](LockRig& rig) {
             rig.write_password_file(PW1, "secret\r\n");
             std::string bytes = rig.machine.read_file(PW1);
             bytes.back() ^= 1;
             rig.machine.write_file(PW1, bytes);
         }},
        {"the cipher header cut short",
         [](LockRig& rig) {
             rig.write_password_file(PW1, "secret\r\n");
             rig.machine.write_file(PW1, rig.machine.read_file(PW1).substr(0, 20));
         }},
        {"a later format version",
         [](LockRig& rig) {
             rig.write_password_file(PW1, "secret\r\n");
             std::string bytes = rig.machine.read_file(PW1);
             bytes[7] = 2;
             rig.machine.write_file(PW1, bytes);
         }},
        {"an empty first line",
         [](LockRig& rig) { rig.write_password_file(PW1, "\r\nsecret\r\n"); }},
        {"an empty file", [](LockRig& rig) { rig.write_password_file(PW1, ""); }},
        {"an empty first line in the clear",
         [](LockRig& rig) { rig.machine.write_file(PW1, "\r\nsecret\r\n"); }},
        {"a file that cannot be opened",
         [](LockRig& rig) {
             rig.write_password_file(PW1, "secret\r\n");
             rig.machine.fail_opens_of(PW1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        rig.machine.write_file("C:\\VDX\\VELDRIX.CFG", "1\r\n");
        c.arrange(rig);
        const bool in_the_clear =
            !rig.machine.read_file(PW1).empty() && rig.machine.read_file(PW1)[0] != '\x1a';
        const std::string before = rig.machine.read_file(PW1);
        rig.machine.type("secret\r");
        testpc::Outcome outcome = rig.run();
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_NE(rig.log().find("PW.DAT Not Found"), std::string::npos);
        EXPECT_EQ(attempts_in(rig.log()), 0u);
        EXPECT_EQ(rig.machine.keys_left(), 7u);  // no entry is taken that nothing can check
        EXPECT_TRUE(rig.tails().empty());
        // Never changed, except that a file in the clear is enciphered.
        if (in_the_clear) {
            EXPECT_EQ(deciphered(rig, PW1), before);
        } else {
            EXPECT_EQ(rig.machine.read_file(PW1), before);
        }
    }
}

// A full disk: nothing the lock must write can be written, yet it holds and opens only with the
// password.
TEST(PasswordCheck, AFullDiskAtStartStillLocks) {
    for (const std::string& keys : {std::string("wrong\r"), std::string("wrong\rsecret\r")}) {
        SCOPED_TRACE(keys);
        LockRig rig;
        rig.configure("1\r\n", "secret");
        const std::string before = rig.machine.read_file(PW1);
        rig.machine.disk_full_after(0);
        rig.machine.type(keys);
        testpc::Outcome outcome = rig.run();
        if (keys.find("secret") == std::string::npos) {
            EXPECT_EQ(outcome.kind, testpc::Outcome::out_of_keys);
        } else {
            ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
            EXPECT_EQ(outcome.exit_code, 0);
        }
        EXPECT_EQ(rig.machine.read_file(PW1), before);
    }
}

// The check runs nothing: without COMSPEC, and with every command start failing, the right
// password opens and a wrong one is answered as always.
TEST(PasswordCheck, NeedsNoCommandInterpreter) {
    LockRig rig;
    rig.configure("1\r\n", "secret");
    rig.machine.unset_env("COMSPEC");
    rig.machine.on_command([](const testpc::CommandRun&) -> uint16_t { return 8; });
    rig.machine.type("wrong\rsecret\r");
    testpc::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(attempts_in(rig.log()), 1u);
    EXPECT_TRUE(rig.tails().empty());
}

}  // namespace
}  // namespace lock_test
