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

// The setting's key first, then the default: a file under either opens; one under neither holds
// the start (the held page), and is never taken for a missing configuration.
TEST(PasswordCheck, TheKeySettingOrTheDefaultDeciphersTheFile) {
    struct Case {
        const char* what;
        const char* setting;  // nullptr: not set
        const char* file_key;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"the setting's key", "OTHERKEY", "OTHERKEY", true},
        {"the default without the setting", nullptr, DEFAULT_KEY, true},
        {"the default for an empty setting", "", DEFAULT_KEY, true},
        {"the default after the setting", "OTHERKEY", DEFAULT_KEY, true},
        {"a setting that would change the command is never used", "K\" > NUL & DEL PW1.DAT",
         DEFAULT_KEY, true},
        {"neither opens a file of another key", "OTHERKEY", "ELSEWISE", false},
        {"nor the default alone", nullptr, "OTHERKEY", false},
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
        if (c.opens) {
            ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
            EXPECT_EQ(outcome.exit_code, 0);
        } else {
            EXPECT_EQ(held_on_unreadable_file(rig.machine, outcome), "");
        }
        EXPECT_TRUE(rig.tails().empty());
        EXPECT_EQ(rig.machine.read_file(PW1), before);
        EXPECT_EQ(rig.log().find("PW.DAT Not Found"), std::string::npos);
    }
}

// A password file in the clear (an earlier version's, or one written by hand) is a password only
// when it is nothing else: one line of 1 to 21 characters, CR LF, CR or LF, at most a Ctrl-Z. It is
// enciphered before the entry, and its line opens. Anything else in the clear holds the start and
// stays as it was, byte for byte.
TEST(PasswordCheck, AFileInTheClearIsAPasswordOnlyWhenItReadsAsOne) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string password;  // "" when it is no password
    };
    std::string random(64, '\0');
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 167 + 71) % 251);
    const std::vector<Case> cases = {
        {"CR LF", "plain\r\n", "plain"},
        {"a lone CR", "plain\r", "plain"},
        {"a lone LF", "plain\n", "plain"},
        {"CR LF and Ctrl-Z", "plain\r\n\x1a", "plain"},
        {"21 characters", std::string(21, 'p') + "\r\n", std::string(21, 'p')},
        {"keys a box takes as characters", "a\x08\t\x1b\x03\xe1\r\n", "a\x08\t\x1b\x03\xe1"},
        {"a second line", "plain\r\nsecond line\r\n", ""},
        {"an empty line after it", "plain\r\n\r\n", ""},
        {"a byte after the Ctrl-Z", "plain\r\n\x1a\x1a", ""},
        {"LF CR", "plain\n\r", ""},
        {"no line end", "plain", ""},
        {"Ctrl-Z without a line end", "plain\x1a", ""},
        {"22 characters", std::string(22, 'p') + "\r\n", ""},
        {"an empty line", "\r\n", ""},
        {"a NUL in the line", std::string("pl\0in\r\n", 7), ""},
        {"an empty file", "", ""},
        {"random bytes", random, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        rig.machine.write_file("C:\\VDX\\VELDRIX.CFG", "1\r\n");
        rig.machine.write_file(PW1, c.bytes);
        if (!c.password.empty()) {
            rig.machine.type("wrong\r" + c.password + "\r");
            testpc::Outcome outcome = rig.run();
            ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
            EXPECT_EQ(outcome.exit_code, 0);
            EXPECT_EQ(attempts_in(rig.log()), 1u);
            EXPECT_EQ(deciphered(rig, PW1), c.bytes);
        } else {
            rig.machine.type("plain\r");
            EXPECT_EQ(held_on_unreadable_file(rig.machine, rig.run()), "");
            EXPECT_EQ(rig.machine.read_file(PW1), c.bytes);
            EXPECT_EQ(attempts_in(rig.log()), 0u);
        }
        EXPECT_TRUE(rig.tails().empty());
        EXPECT_FALSE(rig.machine.file_exists("C:\\VDX\\Q7WORK.NEW"));
    }
}

// The enciphering comes before the entry: with no key typed the run stops at the prompt, the file
// already enciphered.
TEST(PasswordCheck, APlainPasswordFileIsEncipheredBeforeTheEntry) {
    LockRig rig;
    rig.machine.write_file("C:\\VDX\\VELDRIX.CFG", "1\r\n");
    rig.machine.write_file(PW1, "plain\r\n");
    ASSERT_EQ(rig.run().kind, testpc::Outcome::out_of_keys);
    EXPECT_EQ(rig.machine.row_text(13).substr(33, 14), "Enter Password");
    EXPECT_EQ(deciphered(rig, PW1), "plain\r\n");
    EXPECT_EQ(rig.machine.read_file(PW1).find("plain"), std::string::npos);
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

// A password file that is there but that no key the lock knows reads: damaged in any of the ways
// a disk damages a file, under another key or format, or holding no password. Both runs of a start
// (from AUTOEXEC.BAT, and from CONFIG.SYS, which hands nothing over) hold the start on the page
// that says so: nothing is asked, logged or run, every key typed is taken and dropped, and the
// file stays as it was, byte for byte. A missing file is the only not-configured start.
TEST(PasswordCheck, APasswordFileNoKeyReadsHoldsTheStart) {
    struct Case {
        const char* what;
        void (*damage)(std::string& bytes);  // of the enciphered "secret\r\n"
    };
    const std::vector<Case> cases = {
        {"one bit flipped in the tag", [](std::string& b) { b[12] ^= 0x10; }},
        {"one bit flipped in the cipher text", [](std::string& b) { b[41] ^= 0x01; }},
        {"the last byte flipped", [](std::string& b) { b.back() ^= '\xFF'; }},
        {"the header's first byte flipped", [](std::string& b) { b[0] ^= 0x01; }},
        {"cut to its header", [](std::string& b) { b.resize(8); }},
        {"cut by one byte", [](std::string& b) { b.pop_back(); }},
        {"junk after a header",
         [](std::string& b) {
             b.resize(8);
             for (int i = 0; i < 48; ++i) b.push_back(static_cast<char>(i * 37 + 5));
         }},
        {"a whole file with bytes behind it", [](std::string& b) { b += "\r\nmore"; }},
        {"random bytes",
         [](std::string& b) {
             b.assign(300, '\0');
             for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>((i * 89 + 13) % 256);
         }},
        {"a later format version", [](std::string& b) { b[7] = 2; }},
    };
    for (const bool from_config_sys : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (from_config_sys ? ", from CONFIG.SYS" : ""));
            LockRig rig;
            rig.configure("1\r\n", "secret");
            std::string bytes = rig.machine.read_file(PW1);
            c.damage(bytes);
            rig.machine.write_file(PW1, bytes);
            if (from_config_sys) {
                rig.machine.change_directory("C:\\");
                rig.machine.unset_env("COMSPEC");
                rig.machine.set_command_tail(" /BOOT C:\\VDX");
            }
            rig.machine.type("secret\r");
            EXPECT_EQ(held_on_unreadable_file(rig.machine, rig.run()), "");
            EXPECT_EQ(rig.machine.tones(), (std::vector<testpc::Tone>{{3000, 100}}));
            EXPECT_EQ(rig.machine.read_file(PW1), bytes);
            EXPECT_EQ(rig.log(), "");
            EXPECT_TRUE(rig.tails().empty());
            for (const char* work : {"Q7WORK.NEW", "Q7WORK.OLD", "Q7WORK.JOB"}) {
                EXPECT_FALSE(rig.machine.file_exists(std::string("C:\\VDX\\") + work)) << work;
            }
        }
    }
}

// The same for files that are whole but give no password to check: under another key, an empty
// first line, an empty file, one that does not open.
TEST(PasswordCheck, APasswordFileWithNoPasswordToCheckHoldsTheStart) {
    struct Case {
        const char* what;
        void (*arrange)(LockRig&);
    };
    const std::vector<Case> cases = {
        {"enciphered under another key",
         [](LockRig& rig) { rig.write_password_file(PW1, "x\r\n", "ELSEWISE"); }},
        {"an empty first line",
         [](LockRig& rig) { rig.write_password_file(PW1, "\r\nsecret\r\n"); }},
        {"an empty file", [](LockRig& rig) { rig.write_password_file(PW1, ""); }},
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
        const std::string before = rig.machine.read_file(PW1);
        rig.machine.type("secret\r");
        EXPECT_EQ(held_on_unreadable_file(rig.machine, rig.run()), "");
        EXPECT_EQ(rig.machine.read_file(PW1), before);
        EXPECT_EQ(rig.log(), "");
    }
}

// Key 2's file is read only for key 2: a damaged PW2.DAT holds a start that chose key 2, and key 1
// still opens.
TEST(PasswordCheck, ADamagedSecondFileHoldsOnlyKeyTwo) {
    for (const char key : {'1', '2'}) {
        SCOPED_TRACE(key);
        LockRig rig;
        rig.configure("2\r\n", "first", "second");
        std::string bytes = rig.machine.read_file("C:\\VDX\\PW2.DAT");
        bytes.back() ^= 1;
        rig.machine.write_file("C:\\VDX\\PW2.DAT", bytes);
        rig.machine.type(std::string(1, key) + (key == '1' ? "first\r" : "second\r"));
        testpc::Outcome outcome = rig.run();
        if (key == '1') {
            ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
            EXPECT_EQ(outcome.exit_code, 0);
        } else {
            EXPECT_EQ(held_on_unreadable_file(rig.machine, outcome), "");
        }
        EXPECT_EQ(rig.machine.read_file("C:\\VDX\\PW2.DAT"), bytes);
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
