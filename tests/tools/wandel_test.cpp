// WANDEL on the test machine: key choice, the current password, the new one twice, the new
// enciphered password file.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "lock/lock_rig.h"
#include "lock/next_start.h"
#include "tools/tool_fixture.h"

void wandel_main();

namespace tool_test {
namespace {

const std::string PW1 = "C:\\VDX\\PW1.DAT";
const std::string PW2 = "C:\\VDX\\PW2.DAT";

class WandelTest : public ToolTest {
  protected:
    testpc::Outcome wandel(const std::string& keys) {
        pc.type(keys);
        return pc.run(wandel_main);
    }
};

TEST_F(WandelTest, OneKeyChangesKeyOneWithoutAKeyPage) {
    configure(1);

    testpc::Outcome outcome = wandel(std::string(PASSWORD_1) + "\rNew Gate 7\rNew Gate 7\r");

    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(decipher(PW1), "New Gate 7\r\n");
    EXPECT_EQ(pc.read_file(PW1).find("New Gate"), std::string::npos) << "never in the clear";
    EXPECT_EQ(row(6), centred("Change The Password Of A Key"));
    EXPECT_EQ(row(12).find("Enter Key Number"), std::string::npos);
    EXPECT_EQ(row(13), centred("New Password Again"));
    EXPECT_EQ(row(16), centred("The Password Of Key 1 Has Been Changed."));
    EXPECT_FALSE(pc.file_exists(PW2));
    EXPECT_TRUE(pc.flushed_since_last_change()) << "past a disk cache, before the end";
    EXPECT_TRUE(lock_test::keyboard_buffer_wiped(pc)) << "nothing typed lingers";
}

TEST_F(WandelTest, TwoKeysAskForTheKeyAndChangeOnlyThatOne) {
    configure(2);
    const std::string pw1_before = pc.read_file(PW1);
    pc.type("x3");
    pc.type_extended(0x32);  // Alt+M: its scan code is "2", but an extended key is no choice
    pc.type("2");
    pc.type(std::string(PASSWORD_2) + "\rfresh\rfresh\r");

    testpc::Outcome outcome = pc.run(wandel_main);

    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(decipher(PW2), "fresh\r\n");
    EXPECT_EQ(pc.read_file(PW1), pw1_before);
    EXPECT_EQ(row(16), centred("The Password Of Key 2 Has Been Changed."));
}

TEST_F(WandelTest, KeyOneOfTwoUsesPwOne) {
    configure(2);
    const std::string pw2_before = pc.read_file(PW2);

    EXPECT_EQ(wandel(std::string("1") + PASSWORD_1 + "\rabc\rabc\r").exit_code, 0);
    EXPECT_EQ(decipher(PW1), "abc\r\n");
    EXPECT_EQ(pc.read_file(PW2), pw2_before);
}

TEST_F(WandelTest, KeyPageShowsTheQuestion) {
    configure(2);

    EXPECT_EQ(wandel("").kind, testpc::Outcome::out_of_keys);
    EXPECT_EQ(row(12), std::string(32, ' ') + "Enter Key Number \xB1");
    EXPECT_EQ(pc.cursor_column(), 50);
    EXPECT_EQ(pc.cursor_row(), 12);
}

struct Refusal {
    const char* what;
    int key_count;
    void (*prepare)(WandelTest& test, testpc::TestMachine& pc);
    const char* keys;
    const char* message;
};
void PrintTo(const Refusal& value, std::ostream* out) {
    *out << value.what;
}

class WandelRefusalTest : public WandelTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(WandelRefusalTest, ChangesNothing) {
    const Refusal& refusal = GetParam();
    if (refusal.key_count > 0) configure(refusal.key_count);
    if (refusal.prepare != nullptr) refusal.prepare(*this, pc);
    const std::string pw1 = pc.read_file(PW1), pw2 = pc.read_file(PW2);

    testpc::Outcome outcome = wandel(refusal.keys);

    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(pc.read_file(PW1), pw1);
    EXPECT_EQ(pc.read_file(PW2), pw2);
    EXPECT_EQ(row(16), centred(refusal.message));
    EXPECT_EQ(pc.attr_at(40, 16), 0x0E);
    EXPECT_EQ(pc.keys_left(), 0u);
}

const std::string RIGHT_1 = std::string(PASSWORD_1) + "\r";
constexpr const char* ESCAPED = "Esc Pressed. Nothing Was Changed.";

INSTANTIATE_TEST_SUITE_P(
    Cases, WandelRefusalTest,
    ::testing::Values(
        Refusal{"NotConfigured", 0, nullptr, "", "Program Has Not Been Configured. Run KEYSET.EXE"},
        Refusal{"KeyCountThree", 1,
                [](WandelTest&, testpc::TestMachine& pc) {
                    pc.write_file("C:\\VDX\\VELDRIX.CFG", "3\r\n");
                },
                "", "Program Has Not Been Configured. Run KEYSET.EXE"},
        Refusal{"SecondPasswordFileMissing", 2,
                [](WandelTest&, testpc::TestMachine& pc) {
                    pc.file_system().delete_file("C:\\VDX\\PW2.DAT");
                },
                "2", "Program Has Not Been Configured. Run KEYSET.EXE"},
        Refusal{"PasswordFileUnderAnotherKey", 1,
                [](WandelTest& test, testpc::TestMachine&) {
                    test.write_password_file("C:\\VDX\\PW1.DAT", "Moor4Gate\r\n", "OTHERKEY");
                },
                "", "Program Has Not Been Configured. Run KEYSET.EXE"},  // nothing asked
        Refusal{"EscAtTheKeyPage", 2, nullptr, "\x1B", ESCAPED},
        Refusal{"EscForTheCurrentPassword", 1, nullptr, "Moor\x1B", ESCAPED},
        Refusal{"EscAfterAWrongPassword", 1, nullptr, "Moor4Gat\r\x1B", ESCAPED},
        Refusal{"EscForTheNewPassword", 1, nullptr, "Moor4Gate\rnew\x1B", ESCAPED},
        Refusal{"EscForTheSecondEntry", 1, nullptr, "Moor4Gate\rnew\rne\x1B", ESCAPED},
        Refusal{"EscAfterDifferentEntries", 1, nullptr, "Moor4Gate\rnew one\rnew One\r\x1B",
                ESCAPED}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.what; });

// An entry that cannot be used is refused with a line that says why, the same question comes
// again, and a right answer then goes on to the end.
struct AskAgain {
    const char* what;
    int key_count;
    const char* refused_keys;  // up to and with the refused entry
    const char* message;
    const char* asked_again;  // the label of the box asked next
    const char* rest;         // keys from there to the end of a run that changes the password
};
void PrintTo(const AskAgain& value, std::ostream* out) {
    *out << value.what;
}

class WandelAskAgainTest : public WandelTest, public ::testing::WithParamInterface<AskAgain> {};

TEST_P(WandelAskAgainTest, RefusesTheEntryAndAsksAgain) {
    const AskAgain& again = GetParam();
    configure(again.key_count);
    const std::string pw1 = pc.read_file(PW1);

    testpc::Outcome outcome = wandel(again.refused_keys);

    EXPECT_EQ(outcome.kind, testpc::Outcome::out_of_keys);
    EXPECT_EQ(row(16), centred(again.message));
    EXPECT_EQ(pc.attr_at(40, 16), 0x0E);
    EXPECT_EQ(row(13), centred(again.asked_again));
    EXPECT_EQ(row(11), std::string(29, ' ') + "\xB3" + std::string(21, '\xB1') + "\xB3");
    EXPECT_EQ(pc.cursor_column(), 31);
    EXPECT_EQ(pc.cursor_row(), 11);
    EXPECT_EQ(pc.read_file(PW1), pw1);

    pc.type(std::string(again.refused_keys) + again.rest);
    outcome = pc.run(wandel_main);
    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(decipher(PW1), "Gate 9\r\n");
    EXPECT_EQ(row(16), centred("The Password Of Key 1 Has Been Changed."));
    EXPECT_EQ(pc.keys_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WandelAskAgainTest,
    ::testing::Values(
        AskAgain{"WrongCurrentPassword", 1, "Moor4Gat\r", "Wrong Password. Type It Again.",
                 "Current Password Of Key 1", "Moor4Gate\rGate 9\rGate 9\r"},
        AskAgain{"OtherKeysPassword", 2, "1second key\r", "Wrong Password. Type It Again.",
                 "Current Password Of Key 1", "Moor4Gate\rGate 9\rGate 9\r"},
        AskAgain{"CurrentPasswordTooLong", 1, "Moor4GateMoor4GateMoor4Gate\r",
                 "Wrong Password. Type It Again.", "Current Password Of Key 1",
                 "Moor4Gate\rGate 9\rGate 9\r"},
        AskAgain{"NoCurrentPassword", 1, "\r", "No Password Typed. Type It Again.",
                 "Current Password Of Key 1", "Moor4Gate\rGate 9\rGate 9\r"},
        AskAgain{"NoNewPassword", 1, "Moor4Gate\r\r",
                 "An Empty Password Is Not Allowed. Type It Again.", "New Password",
                 "Gate 9\rGate 9\r"},
        AskAgain{"NoSecondEntry", 1, "Moor4Gate\rGate 9\r\r",
                 "An Empty Password Is Not Allowed. Type It Again.", "New Password Again",
                 "Gate 9\r"},
        AskAgain{"NewPasswordsDiffer", 1, "Moor4Gate\rnew one\rnew One\r",
                 "The Two Passwords Differ. Type Them Again.", "New Password", "Gate 9\rGate 9\r"},
        // The keys past the 21st are read to the Enter, so none spills into the next entry.
        AskAgain{"NewPasswordTooLong", 1, "Moor4Gate\r1234567890123456789012345\r",
                 "More Than 21 Characters. Type It Again.", "New Password", "Gate 9\rGate 9\r"},
        AskAgain{"CtrlZInNewPassword", 1, "Moor4Gate\rab\x1A\r",
                 "Ctrl-Z Cannot Be Part Of A Password. Type It Again.", "New Password",
                 "Gate 9\rGate 9\r"}),
    [](const ::testing::TestParamInfo<AskAgain>& info) { return info.param.what; });

TEST_F(WandelTest, RefusalLineGoesOnceTheAnswerIsRight) {
    configure(1);

    EXPECT_EQ(wandel("Moor4Gat\rMoor4Gate\r").kind, testpc::Outcome::out_of_keys);
    EXPECT_EQ(row(13), centred("New Password"));
    EXPECT_EQ(row(16), "");
    EXPECT_EQ(row(22), centred("Esc Leaves Everything As It Was"));
    EXPECT_EQ(pc.attr_at(40, 22), 0x08);
}

TEST_F(WandelTest, FullDiskLeavesThePasswordFileAsItWas) {
    configure(1);
    const std::string before = pc.read_file(PW1);
    pc.disk_full_after(0);

    testpc::Outcome outcome = wandel(RIGHT_1 + "new\rnew\r");

    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(pc.read_file(PW1), before);
    EXPECT_EQ(decipher(PW1), std::string(PASSWORD_1) + "\r\n");
}

TEST_F(WandelTest, TwentyOneCharacterPasswordWithEveryKindOfKey) {
    configure(1);
    const std::string longest = std::string("\x03\x08\x09") + "abcdefghijklmnopqr";  // 21 keys

    EXPECT_EQ(wandel(RIGHT_1 + longest + "\r" + longest + "\r").exit_code, 0);
    EXPECT_EQ(decipher(PW1), longest + "\r\n");
    EXPECT_EQ(row(11), std::string(29, ' ') + "\xB3" + std::string(21, '*') + "\xB3");
}

// A power loss at every file step of WANDEL, then the next start of the machine (the lock, with
// no other program run in between): it asks, exactly one of the old and the new password of the
// changed key opens it, the other key keeps its password, and no password lies on the disk in
// the clear. Also under a disk cache that writes behind, with the power cut once more when WANDEL
// has ended.
TEST_F(WandelTest, APowerLossAtAnyPointLeavesAPasswordTheNextStartAccepts) {
    struct Case {
        const char* what;
        int key_count;
        char key;
        std::string keys;
        std::string old_password, other_password;
    };
    const std::vector<Case> cases = {
        {"the only key", 1, '1', RIGHT_1 + "Gate 9\rGate 9\r", PASSWORD_1, ""},
        {"key 2 of two", 2, '2', "2" + std::string(PASSWORD_2) + "\rGate 9\rGate 9\r", PASSWORD_2,
         PASSWORD_1},
    };
    for (const Case& c : cases) {
        for (const testpc::TestMachine::DiskCache cache : testpc::DISK_CACHES) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(testpc::disk_cache_name(cache));
            bool finished = false;
            int opened_by_new = 0;
            for (int operations = 0; !finished && operations < 1000; ++operations) {
                SCOPED_TRACE(operations);
                pc.set_disk_cache(cache);
                std::filesystem::remove_all(pc.host_path("C:\\VDX"));
                pc.make_directory("C:\\VDX");
                configure(c.key_count);
                lock_test::install_lock_files(pc);
                pc.power_loss_after(operations);
                testpc::Outcome outcome = wandel(c.keys);
                pc.power_loss_after(-1);
                pc.power_cut();
                finished = outcome.kind == testpc::Outcome::ended;
                if (finished) {
                    EXPECT_EQ(outcome.exit_code, 0);
                } else {
                    ASSERT_EQ(outcome.kind, testpc::Outcome::power_lost);
                }
                for (const std::string& plain : {c.old_password, std::string("Gate 9")}) {
                    EXPECT_FALSE(lock_test::any_file_holds(pc, "C:\\VDX", plain)) << plain;
                }
                const lock_test::StartPage page = lock_test::page_at_start(pc);
                ASSERT_NE(page, lock_test::StartPage::neither);
                const bool old_opens = lock_test::opens(pc, page, c.key, c.old_password);
                const bool new_opens = lock_test::opens(pc, page, c.key, "Gate 9");
                EXPECT_NE(old_opens, new_opens);
                opened_by_new += new_opens ? 1 : 0;
                if (!c.other_password.empty()) {
                    EXPECT_TRUE(lock_test::opens(pc, page, '1', c.other_password));
                }
            }
            EXPECT_TRUE(finished);
            EXPECT_GT(opened_by_new, 1);
        }
    }
}

// WANDEL writes the key's file under the key setting; a lock's INSTALL= line that holds another
// key is given that one (none for the default), every other byte of CONFIG.SYS kept, so that the
// run from CONFIG.SYS reads the new file. A CONFIG.SYS that cannot be rewritten is said.
TEST_F(WandelTest, TheInstallLineFollowsTheKeyTheFileWasWrittenUnder) {
    const std::string line = "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX";
    const auto config_sys = [](const std::string& install) {
        return "FILES=30\r\n" + install + "\r\nSWITCHES=/N\r\n";
    };
    struct Case {
        const char* what;
        const char* setting;  // "" for none; the files are under it
        std::string before, after;
        bool rewritable;
    };
    const std::vector<Case> cases = {
        {"a line without the setting's key", "NEWKEY22", config_sys(line),
         config_sys(line + " VELDRIX_PWKEY=NEWKEY22"), true},
        {"a line with the key already", "NEWKEY22", config_sys(line + " VELDRIX_PWKEY=NEWKEY22"),
         config_sys(line + " VELDRIX_PWKEY=NEWKEY22"), true},
        {"the default and a line with an old key", "", config_sys(line + " VELDRIX_PWKEY=OLDKEY33"),
         config_sys(line), true},
        {"a CONFIG.SYS that cannot be rewritten", "NEWKEY22", config_sys(line), config_sys(line),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string setting = c.setting;
        const std::string key = setting.empty() ? "KESTRA61" : setting;
        pc.unset_env("VELDRIX_PWKEY");
        if (!setting.empty()) pc.set_env("VELDRIX_PWKEY", setting);
        // Files under a key that the line does not hand over: KEYSET keeps that key in
        // VELDRIX.CFG, for the run from CONFIG.SYS.
        pc.write_file("C:\\VDX\\VELDRIX.CFG",
                      c.rewritable ? "1\r\n" : "1\r\nVELDRIX_PWKEY=" + setting + "\r\n");
        write_password_file(PW1, std::string(PASSWORD_1) + "\r\n", key);
        lock_test::install_lock_files(pc);
        pc.write_file("C:\\CONFIG.SYS", c.before);
        if (!c.rewritable) pc.fail_opens_of("C:\\CONFIG.LKN");

        testpc::Outcome outcome = wandel(RIGHT_1 + "Gate 9\rGate 9\r");
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, c.rewritable ? 0 : 1);
        EXPECT_EQ(decipher(PW1, key), "Gate 9\r\n");
        EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"), c.after);
        EXPECT_EQ(row(16), centred("The Password Of Key 1 Has Been Changed."));
        EXPECT_EQ(row(18),
                  c.rewritable ? "" : centred("The INSTALL= Line Could Not Be Given The New Key."));
        for (int at = 1; at <= 25; ++at) EXPECT_EQ(row(at).find("KEY22"), std::string::npos);

        // The next start asks in the run from CONFIG.SYS, under its line's key or the recorded one.
        const lock_test::Boot boot = lock_test::boot_page_at_start(pc, setting);
        ASSERT_EQ(boot.page, lock_test::StartPage::password);
        EXPECT_TRUE(boot.config_run_asked);
        EXPECT_TRUE(lock_test::boot_opens(pc, setting, boot.page, '1', "Gate 9"));
        EXPECT_FALSE(lock_test::boot_opens(pc, setting, boot.page, '1', PASSWORD_1));
    }
}

}  // namespace
}  // namespace tool_test
