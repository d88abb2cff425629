// KEYSET: what it asks, what it refuses, what it writes, and that Esc leaves every file as it
// was. The boot lock is run on the same machine to show that it reads what KEYSET wrote, also
// when a power loss cut KEYSET short.
#include "tools/keyset/keyset.h"

#include <gtest/gtest.h>

#include <map>

#include "lock/lock_rig.h"
#include "lock/next_start.h"
#include "platform/platform.h"
#include "tools/keyset/keyset_state.h"

namespace {

using namespace std::string_literals;
using lock_test::DEFAULT_KEY;
using lock_test::LockRig;

constexpr const char* CFG = "C:\\VDX\\VELDRIX.CFG";
constexpr const char* PW1 = "C:\\VDX\\PW1.DAT";
constexpr const char* PW2 = "C:\\VDX\\PW2.DAT";
constexpr const char* CONFIG_SYS = "C:\\CONFIG.SYS";
constexpr int MESSAGE_ROW = 16;
// The lock's INSTALL= line as the installer writes it, without a key and with one.
const std::string INSTALL_LINE = "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX";
std::string with_key(const std::string& key) {
    return INSTALL_LINE + " VELDRIX_PWKEY=" + key;
}
// A configuration file around the lock's line.
std::string config_sys(const std::string& install_line) {
    return "FILES=30\r\n" + install_line + "\r\nSWITCHES=/F /N\r\nDEVICE=C:\\DOS\\ANSI.SYS\r\n";
}

// The plain text of a password file under `key` ("" when it does not decipher).
std::string deciphered(const std::string& dos_path, const std::string& key = "KESTRA61") {
    uint8_t plain[256] = {};
    int32_t size = 0;
    CipherResult result = decipher_file_to_memory(
        TextSpan(dos_path.data(), static_cast<int>(dos_path.size())),
        TextSpan(key.data(), static_cast<int>(key.size())), plain, sizeof plain, &size);
    if (result != CipherResult::deciphered) return "";
    return std::string(reinterpret_cast<char*>(plain), static_cast<size_t>(size));
}

std::string trimmed_row(const testpc::TestMachine& machine, int row) {
    std::string text = machine.row_text(row);
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

testpc::Outcome run_keyset(LockRig& rig, const std::string& keys) {
    rig.machine.type(keys);
    return rig.machine.run(keyset_main);
}

// The configuration files as they lie on the disk.
std::map<std::string, std::string> files_of(const LockRig& rig) {
    std::map<std::string, std::string> files;
    for (const char* name : {CFG, PW1, PW2, "C:\\VDX\\VELDRIX.$$$", CONFIG_SYS}) {
        files[name] = rig.machine.file_exists(name) ? rig.machine.read_file(name) : "(none)";
    }
    return files;
}

TEST(Keyset, ConfiguresOneKeyWithThePasswordEncipheredOnly) {
    LockRig rig;
    testpc::Outcome outcome = run_keyset(rig, "1Tulip42\rTulip42\r");
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(rig.machine.read_file(CFG), "1\r\n");
    EXPECT_EQ(deciphered(PW1), "Tulip42\r\n");
    EXPECT_EQ(rig.machine.read_file(PW1).find("Tulip42"), std::string::npos);
    EXPECT_FALSE(rig.machine.file_exists(PW2));
    EXPECT_FALSE(rig.machine.file_exists("C:\\VDX\\VELDRIX.$$$"));
    EXPECT_EQ(trimmed_row(rig.machine, MESSAGE_ROW), "Configured With One Key.");
    EXPECT_TRUE(rig.machine.flushed_since_last_change());  // past a disk cache, before the end
    EXPECT_TRUE(g_keyset.new_passwords[0].empty());        // wiped at the end
    EXPECT_TRUE(lock_test::keyboard_buffer_wiped(rig.machine));  // nothing typed lingers
}

TEST(Keyset, EnciphersWithThePasswordFileKeySetting) {
    LockRig rig;
    rig.machine.set_env("VELDRIX_PWKEY", "OTHERKEY");
    ASSERT_EQ(run_keyset(rig, "1pw\rpw\r").exit_code, 0);
    EXPECT_EQ(deciphered(PW1, "OTHERKEY"), "pw\r\n");
    EXPECT_EQ(deciphered(PW1), "");
}

TEST(Keyset, AKeySettingTheBootLockCannotUseWritesNothing) {
    LockRig rig;
    rig.machine.set_env("VELDRIX_PWKEY", "two words");
    EXPECT_EQ(run_keyset(rig, "1pw\rpw\r").exit_code, 1);
    EXPECT_FALSE(rig.machine.file_exists(CFG));
    EXPECT_FALSE(rig.machine.file_exists(PW1));
    EXPECT_EQ(trimmed_row(rig.machine, MESSAGE_ROW), "The Key In VELDRIX_PWKEY Cannot Be Used.");
}

TEST(Keyset, TheBootLockAcceptsWhatKeysetWrote) {
    struct Case {
        const char* what;
        std::string keyset_keys;
        std::string lock_keys;
    };
    const std::string odd = "a\b\x03\0H"s;  // Backspace, Ctrl-C and the two bytes of Up
    const std::vector<Case> cases = {
        {"one key", "1abc\rabc\r", "abc\r"},
        {"two keys, key 2", "2one\rone\rtwo\rtwo\r", "2two\r"},
        {"two keys, key 1", "2one\rone\rtwo\rtwo\r", "1one\r"},
        {"keys that are characters at the lock's prompt", "1" + odd + "\r" + odd + "\r",
         odd + "\r"},
        {"twenty-one characters", "1" + std::string(21, 'q') + "\r" + std::string(21, 'q') + "\r",
         std::string(21, 'q') + "\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        ASSERT_EQ(run_keyset(rig, c.keyset_keys).exit_code, 0);
        rig.machine.type(c.lock_keys);
        testpc::Outcome outcome = rig.run();
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(rig.log().find("Illegal Attempt Made"), std::string::npos);
    }
}

TEST(Keyset, RefusesUnusablePasswordsWithALineAndAsksAgain) {
    struct Case {
        const char* what;
        std::string refused_keys;  // after "1"
        std::string message;
        std::string asked_again;  // the label of the entry that follows the refusal
        std::string finish_keys;  // what then completes the configuration
        std::string password;     // as stored in the end
    };
    const std::string again_label = "Key 1 Password Again";
    const std::string new_label = "New Password Of Key 1";
    const std::string empty = "An Empty Password Is Not Allowed. Type It Again.";
    const std::vector<Case> cases = {
        {"an empty password", "\r", empty, new_label, "good\rgood\r", "good"},
        {"an empty second entry", "abc\r\r", empty, again_label, "abc\r", "abc"},
        {"two different entries", "abc\rabd\r", "The Two Passwords Differ. Type Them Again.",
         new_label, "good\rgood\r", "good"},
        {"more than 21 characters", std::string(22, 'z') + "\r",
         "More Than 21 Characters. Type It Again.", new_label, "good\rgood\r", "good"},
        {"Ctrl-Z", "ab\x1a\r", "Ctrl-Z Cannot Be Part Of A Password. Type It Again.", new_label,
         "good\rgood\r", "good"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            LockRig rig;
            // Stopped right after the refusal, to read it.
            testpc::Outcome stopped = run_keyset(rig, "1" + c.refused_keys);
            ASSERT_EQ(stopped.kind, testpc::Outcome::out_of_keys);
            EXPECT_EQ(trimmed_row(rig.machine, MESSAGE_ROW), c.message);
            EXPECT_EQ(trimmed_row(rig.machine, 13), c.asked_again);
            EXPECT_EQ(files_of(rig).at(CFG), "(none)");
        }
        LockRig again;
        testpc::Outcome outcome = run_keyset(again, "1" + c.refused_keys + c.finish_keys);
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(deciphered(PW1), c.password + "\r\n");
    }
}

TEST(Keyset, KeyCountIsOneKeyPressOfOneOrTwo) {
    {
        LockRig rig;
        testpc::Outcome stopped = run_keyset(rig, "");
        ASSERT_EQ(stopped.kind, testpc::Outcome::out_of_keys);
        EXPECT_EQ(rig.machine.row_text(12).substr(28, 25), "Number Of Keys (1 Or 2) \xB1");
        EXPECT_EQ(rig.machine.attr_at(29, 12), 0x0F);
        EXPECT_EQ(rig.machine.attr_at(53, 12), 0x0B);
        EXPECT_EQ(rig.machine.cursor_column(), 53);
        EXPECT_EQ(trimmed_row(rig.machine, 6), "Key Configuration");
        EXPECT_EQ(trimmed_row(rig.machine, 22), "Esc Leaves Everything As It Was");
    }

    LockRig typed;
    ASSERT_EQ(run_keyset(typed,
                         "3x\r0"
                         "2a\ra\rb\rb\r")
                  .exit_code,
              0);
    EXPECT_EQ(typed.machine.read_file(CFG), "2\r\n");
    EXPECT_EQ(deciphered(PW1), "a\r\n");
    EXPECT_EQ(deciphered(PW2), "b\r\n");
}

TEST(Keyset, EntryBoxIsTheBootLocksWithOneStarPerKey) {
    LockRig rig;
    ASSERT_EQ(run_keyset(rig, "1abcd").kind, testpc::Outcome::out_of_keys);
    EXPECT_EQ(rig.machine.row_text(10).substr(29, 23), lock_test::cp437("┌─────────────────────┐"));
    EXPECT_EQ(rig.machine.row_text(11).substr(29, 23), lock_test::cp437("│****▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒│"));
    EXPECT_EQ(rig.machine.row_text(12).substr(29, 23), lock_test::cp437("└──── 21 Char Max ────┘"));
    for (int column = 31; column <= 34; ++column) EXPECT_EQ(rig.machine.attr_at(column, 11), 0x0F);
    EXPECT_EQ(rig.machine.attr_at(35, 11), 0x01);
    EXPECT_EQ(rig.machine.cursor_column(), 35);
    EXPECT_EQ(rig.machine.cursor_row(), 11);
    EXPECT_EQ(trimmed_row(rig.machine, 22), "Esc Leaves Everything As It Was");
}

TEST(Keyset, EscAtAnyQuestionLeavesEveryFileAsItWas) {
    struct Case {
        const char* what;
        bool configured;
        std::string keys;
        bool in_an_entry;  // Esc ended a password entry (not the key count's key press)
    };
    const std::vector<Case> cases = {
        {"at the key count", false, "\x1b", false},
        {"in the first entry", false, "1ab\x1b", true},
        {"in the second entry", false, "1ab\rab\x1b", true},
        {"in key 2's entry", false, "2ab\rab\rc\x1b", true},
        {"at the current password", true, "\x1b", true},
        {"at the key count of a reconfiguration", true, "old\r\x1b", false},
        {"after key 2 of a reconfiguration", true, "old\r1new\rnew\x1b", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        if (c.configured) rig.configure("2\r\n", "old", "older");
        const auto before = files_of(rig);
        testpc::Outcome outcome = run_keyset(rig, c.keys);
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(files_of(rig), before);
        EXPECT_EQ(trimmed_row(rig.machine, MESSAGE_ROW), "Esc Pressed. Nothing Was Changed.");
        for (int row : {10, 11, 12, 13, 22}) EXPECT_EQ(trimmed_row(rig.machine, row), "") << row;
        if (c.in_an_entry) {
            EXPECT_TRUE(lock_test::keyboard_buffer_wiped(rig.machine));
        }
    }
}

TEST(Keyset, AConfigurationInPlaceAsksForKeyOnesCurrentPasswordFirst) {
    {
        LockRig rig;
        rig.configure("2\r\n", "old", "older");
        testpc::Outcome stopped = run_keyset(rig, "wrong\r");
        ASSERT_EQ(stopped.kind, testpc::Outcome::out_of_keys);
        EXPECT_EQ(trimmed_row(rig.machine, MESSAGE_ROW), "Wrong Password. Type It Again.");
        EXPECT_EQ(trimmed_row(rig.machine, 13), "Current Password Of Key 1");
    }

    // Key 2's password does not open it; key 1's does. Going to one key removes PW2.DAT.
    LockRig again;
    again.configure("2\r\n", "old", "older");
    testpc::Outcome outcome = run_keyset(again, "older\r\rold\r1new\rnew\r");
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(again.machine.read_file(CFG), "1\r\n");
    EXPECT_EQ(deciphered(PW1), "new\r\n");
    EXPECT_FALSE(again.machine.file_exists(PW2));
    EXPECT_TRUE(g_keyset.current_password.empty());
    EXPECT_TRUE(g_keyset.stored_password.empty());
    // The finished page: the title and the outcome, no box and no Esc hint left standing.
    EXPECT_EQ(trimmed_row(again.machine, MESSAGE_ROW), "Configured With One Key.");
    for (int row : {10, 11, 12, 13, 22}) EXPECT_EQ(trimmed_row(again.machine, row), "") << row;
}

// A PW1.DAT that no key the lock knows can read (the setting, the INSTALL= line's, the default,
// those VELDRIX.CFG records) holds a password KEYSET cannot ask for: it says so, asks nothing and
// changes nothing, and the configuration still opens under its own key.
TEST(Keyset, APasswordFileTheKeySettingCannotReadIsNeverReplaced) {
    struct Case {
        const char* what;
        void (*arrange)(LockRig&);
        bool opens_under_its_key;  // at the next start, with the key it was written with
    };
    const std::vector<Case> cases = {
        {"a key that neither the setting nor the INSTALL= line holds",
         [](LockRig& rig) {
             rig.machine.set_env("VELDRIX_PWKEY", "NEWKEY22");
             rig.write_password_file(PW1, "old\r\n", "OLDKEY33");
             rig.write_password_file(PW2, "older\r\n", "OLDKEY33");
         },
         true},
        {"the INSTALL= line and VELDRIX.CFG name keys that are not the files'",
         [](LockRig& rig) {
             rig.machine.set_env("VELDRIX_PWKEY", "NEWKEY22");
             rig.write_password_file(PW1, "old\r\n", "OLDKEY33");
             rig.write_password_file(PW2, "older\r\n", "OLDKEY33");
             rig.machine.write_file(CFG, "2\r\nVELDRIX_PWKEY=OTHER44\r\n");
             rig.machine.write_file(CONFIG_SYS, config_sys(with_key("OTHER55")));
         },
         true},
        {"damaged",
         [](LockRig& rig) {
             std::string bytes = rig.machine.read_file(PW1);
             bytes.back() ^= 1;
             rig.machine.write_file(PW1, bytes);
         },
         false},
        {"a later format version",
         [](LockRig& rig) {
             std::string bytes = rig.machine.read_file(PW1);
             bytes[7] = 2;
             rig.machine.write_file(PW1, bytes);
         },
         false},
        {"a file that cannot be opened", [](LockRig& rig) { rig.machine.fail_opens_of(PW1); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        rig.configure("2\r\n", "old", "older");
        c.arrange(rig);
        const auto before = files_of(rig);
        testpc::Outcome outcome = run_keyset(rig, "1fresh\rfresh\r");
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(rig.machine.keys_left(), 13u);  // nothing asked
        EXPECT_EQ(files_of(rig), before);
        struct Line {
            int row;
            const char* text;
            uint8_t attribute;
        };
        const Line page[] = {
            {16, "PW1.DAT Cannot Be Read With The Key In VELDRIX_PWKEY.", 0x0E},
            {18, "Run KEYSET With The Key That PW1.DAT Was Written With.", 0x0F},
            {19, "Nothing Was Changed.", 0x0F},
        };
        for (const Line& line : page) {
            const std::string text = line.text;
            const int column = 1 + (80 - static_cast<int>(text.size())) / 2;
            EXPECT_EQ(rig.machine.row_text(line.row),
                      std::string(column - 1, ' ') + text +
                          std::string(80 - column + 1 - text.size(), ' '));
            for (int at = 0; at < static_cast<int>(text.size()); ++at) {
                EXPECT_EQ(rig.machine.attr_at(column + at, line.row), line.attribute) << at;
            }
        }
        for (int row : {10, 11, 12, 13, 17, 22})
            EXPECT_EQ(trimmed_row(rig.machine, row), "") << row;
        EXPECT_TRUE(g_keyset.stored_password.empty());

        // The next start, under the key the files were written with.
        if (!c.opens_under_its_key) continue;
        rig.machine.set_env("VELDRIX_PWKEY", "OLDKEY33");
        rig.machine.run([] {  // the keys typed at the refusal
            for (;;) read_key();
        });
        EXPECT_TRUE(lock_test::opens(rig.machine, lock_test::StartPage::key, '1', "old"));
        EXPECT_TRUE(lock_test::opens(rig.machine, lock_test::StartPage::key, '2', "older"));
    }
}

// The owner's way back from a damaged PW1.DAT, which holds every start: with VELDRIX.CFG deleted
// (from a boot floppy) the start is not configured and goes on, and KEYSET then sets new passwords
// without asking for the unreadable one; the next start asks and opens with the new password.
TEST(Keyset, WithoutVeldrixCfgAPasswordFileNoKeyReadsIsReplaced) {
    LockRig rig;
    rig.configure("1\r\n", "old");
    std::string bytes = rig.machine.read_file(PW1);
    bytes[20] ^= 0x08;
    rig.machine.write_file(PW1, bytes);
    rig.machine.write_file(CONFIG_SYS, config_sys(INSTALL_LINE));
    EXPECT_EQ(lock_test::boot_page_at_start(rig.machine, "").page, lock_test::StartPage::held);

    rig.remove(CFG);
    EXPECT_EQ(lock_test::boot_page_at_start(rig.machine, "").page, lock_test::StartPage::neither);
    testpc::Outcome outcome = run_keyset(rig, "1fresh\rfresh\r");
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(deciphered(PW1), "fresh\r\n");
    const lock_test::Boot boot = lock_test::boot_page_at_start(rig.machine, "");
    ASSERT_EQ(boot.page, lock_test::StartPage::password);
    EXPECT_TRUE(boot.config_run_asked);
    EXPECT_TRUE(lock_test::boot_opens(rig.machine, "", boot.page, '1', "fresh"));
}

// A PW1.DAT in the clear (written by hand, or by an earlier version) is a password the boot lock
// takes: KEYSET asks for it like any other. An empty first line is no password at all.
TEST(Keyset, APasswordFileInTheClearIsAConfigurationAnEmptyOneIsNone) {
    {
        LockRig rig;
        rig.machine.write_file(CFG, "1\r\n");
        rig.machine.write_file(PW1, "handmade\r\n");
        testpc::Outcome outcome = run_keyset(rig, "wrong\rhandmade\r1new\rnew\r");
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(deciphered(PW1), "new\r\n");
        EXPECT_FALSE(lock_test::any_file_holds(rig.machine, "C:\\VDX", "handmade"));
    }
    LockRig empty;
    empty.machine.write_file(CFG, "1\r\n");
    empty.write_password_file(PW1, "\r\nsecret\r\n");
    ASSERT_EQ(run_keyset(empty, "1fresh\rfresh\r").exit_code, 0);
    EXPECT_EQ(deciphered(PW1), "fresh\r\n");
}

TEST(Keyset, AFullDiskEndsWithOneAndKeepsTheOldConfiguration) {
    LockRig rig;
    rig.configure("1\r\n", "old");
    const auto before = files_of(rig);
    rig.machine.disk_full_after(0);
    testpc::Outcome outcome = run_keyset(rig, "old\r1new\rnew\r");
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(trimmed_row(rig.machine, MESSAGE_ROW).rfind("Could Not Write The Configuration: ", 0),
              0u);
    EXPECT_EQ(files_of(rig), before);
}

// A power loss at every file step of a reconfiguration (one key "old" to two keys "new" and
// "two"), then the next start of the machine, with no KEYSET run in between: the lock asks, and
// exactly one of the old and the new password of key 1 opens it; a second key, once configured,
// opens with its password. No password ever lies on the disk in the clear. Also under a disk cache
// that writes behind, with the power cut once more when KEYSET has ended.
TEST(Keyset, APowerLossAtAnyPointLeavesAConfigurationTheNextStartOpens) {
    const std::string keys = "old\r2new\rnew\rtwo\rtwo\r";
    for (const testpc::TestMachine::DiskCache cache : testpc::DISK_CACHES) {
        SCOPED_TRACE(testpc::disk_cache_name(cache));
        bool finished = false;
        int opened_by_new = 0;
        for (int operations = 0; !finished && operations < 2000; ++operations) {
            SCOPED_TRACE(operations);
            LockRig rig;
            rig.machine.set_disk_cache(cache);
            rig.configure("1\r\n", "old");
            rig.machine.power_loss_after(operations);
            testpc::Outcome outcome = run_keyset(rig, keys);
            rig.machine.power_loss_after(-1);
            rig.machine.power_cut();
            finished = outcome.kind == testpc::Outcome::ended;
            if (finished) {
                EXPECT_EQ(outcome.exit_code, 0);
            } else {
                ASSERT_EQ(outcome.kind, testpc::Outcome::power_lost);
            }
            for (const char* plain : {"old\r\n", "new\r\n", "two\r\n"}) {
                EXPECT_FALSE(lock_test::any_file_holds(rig.machine, "C:\\VDX", plain)) << plain;
            }
            const lock_test::StartPage page = lock_test::page_at_start(rig.machine);
            ASSERT_TRUE(page == lock_test::StartPage::password ||
                        page == lock_test::StartPage::key);
            const bool old_opens = lock_test::opens(rig.machine, page, '1', "old");
            const bool new_opens = lock_test::opens(rig.machine, page, '1', "new");
            EXPECT_NE(old_opens, new_opens);
            opened_by_new += new_opens ? 1 : 0;
            if (page == lock_test::StartPage::key) {
                EXPECT_TRUE(lock_test::opens(rig.machine, page, '2', "two"));
            }
            EXPECT_FALSE(rig.machine.file_exists("C:\\VDX\\VELDRIX.$$$"));
        }
        EXPECT_TRUE(finished);
        EXPECT_GT(opened_by_new, 1);  // the crash points after the new PW1.DAT took its name
    }
}

// A new key setting over a configuration under the old one: KEYSET reads key 1's password under
// the key of the lock's INSTALL= line (the default when it names none), writes the files under
// the setting and gives the line that key (none for the default); every other byte of the
// configuration file stays. The next start asks once, in the run from the configuration file
// when the line runs, and opens with the new passwords only.
TEST(Keyset, ANewKeySettingRewritesTheFilesAndTheInstallLineFollows) {
    struct Case {
        const char* what;
        const char* config_name;
        std::string config_before;
        const char* files_key;
        const char* setting;  // "" for none
        std::string config_after;
        bool config_run_asks;
    };
    const std::string remarked = "REM " + with_key("OLDKEY33");
    const std::vector<Case> cases = {
        {"from the default to a key of its own", CONFIG_SYS, config_sys(INSTALL_LINE), DEFAULT_KEY,
         "NEWKEY22", config_sys(with_key("NEWKEY22")), true},
        {"from one key to another", CONFIG_SYS, config_sys(with_key("OLDKEY33")), "OLDKEY33",
         "NEWKEY22", config_sys(with_key("NEWKEY22")), true},
        {"back to the default: no key on the line", CONFIG_SYS, config_sys(with_key("OLDKEY33")),
         "OLDKEY33", "", config_sys(INSTALL_LINE), true},
        {"the default set by its name: no key on the line", CONFIG_SYS,
         config_sys(with_key("OLDKEY33")), "OLDKEY33", DEFAULT_KEY, config_sys(INSTALL_LINE), true},
        {"a line LOCKOFF turned off stays off", CONFIG_SYS, config_sys(remarked), "OLDKEY33",
         "NEWKEY22", config_sys("REM " + with_key("NEWKEY22")), false},
        {"the key the line holds already: the file as it was", CONFIG_SYS,
         config_sys(with_key("NEWKEY22")), "NEWKEY22", "NEWKEY22", config_sys(with_key("NEWKEY22")),
         true},
        {"FDCONFIG.SYS, which FreeDOS reads instead", "C:\\FDCONFIG.SYS", config_sys(INSTALL_LINE),
         DEFAULT_KEY, "NEWKEY22", config_sys(with_key("NEWKEY22")), true},
        {"no configuration file: none is written", "", "", DEFAULT_KEY, "NEWKEY22", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        rig.write_password_file(PW1, "old\r\n", c.files_key);
        rig.write_password_file(PW2, "older\r\n", c.files_key);
        rig.machine.write_file(CFG, "2\r\n");
        const std::string config_name = c.config_name;
        const bool freedos = config_name == "C:\\FDCONFIG.SYS";
        // Beside FDCONFIG.SYS a CONFIG.SYS that FreeDOS does not read, and that stays as it is.
        if (freedos) rig.machine.write_file(CONFIG_SYS, config_sys(INSTALL_LINE));
        if (!config_name.empty()) rig.machine.write_file(config_name, c.config_before);
        const std::string setting = c.setting;
        if (!setting.empty()) rig.machine.set_env("VELDRIX_PWKEY", setting);

        testpc::Outcome outcome = run_keyset(rig, "old\r2new\rnew\rtwo\rtwo\r");
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(trimmed_row(rig.machine, MESSAGE_ROW), "Configured With Two Keys.");
        EXPECT_EQ(trimmed_row(rig.machine, MESSAGE_ROW + 2), "");
        const std::string files_key_now = setting.empty() ? DEFAULT_KEY : setting;
        EXPECT_EQ(deciphered(PW1, files_key_now), "new\r\n");
        EXPECT_EQ(deciphered(PW2, files_key_now), "two\r\n");
        if (!config_name.empty()) {
            EXPECT_EQ(rig.machine.read_file(config_name), c.config_after);
        }
        if (freedos) {
            EXPECT_EQ(rig.machine.read_file(CONFIG_SYS), config_sys(INSTALL_LINE));
        }
        if (config_name.empty()) {
            EXPECT_FALSE(rig.machine.file_exists(CONFIG_SYS));
        }
        // VELDRIX.CFG keeps the key only where no INSTALL= line hands it to its run.
        EXPECT_EQ(rig.machine.read_file(CFG),
                  config_name.empty() ? "2\r\nVELDRIX_PWKEY=NEWKEY22\r\n" : "2\r\n");
        EXPECT_FALSE(rig.machine.file_exists("C:\\VDX\\VELDRIX.$$$"));
        for (const char* work : {"C:\\CONFIG.LKN", "C:\\CONFIG.LKO", "C:\\FDCONFIG.LKN"}) {
            EXPECT_FALSE(rig.machine.file_exists(work)) << work;
        }
        // The key is a secret of sorts: it is on the line only, never on the screen.
        for (int row = 1; row <= 25; ++row) {
            EXPECT_EQ(rig.machine.row_text(row).find("KEY22"), std::string::npos) << row;
        }

        // The next start, through the configuration file DOS reads.
        const lock_test::Boot boot = lock_test::boot_page_at_start(rig.machine, setting);
        ASSERT_EQ(boot.page, lock_test::StartPage::key);
        EXPECT_EQ(boot.config_run_asked, c.config_run_asks);
        EXPECT_TRUE(lock_test::boot_opens(rig.machine, setting, boot.page, '1', "new"));
        EXPECT_TRUE(lock_test::boot_opens(rig.machine, setting, boot.page, '2', "two"));
        EXPECT_FALSE(lock_test::boot_opens(rig.machine, setting, boot.page, '1', "old"));
        EXPECT_FALSE(lock_test::boot_opens(rig.machine, setting, boot.page, '2', "older"));
    }
}

// A configuration file that cannot be rewritten: the password files are written all the same,
// and KEYSET says that the INSTALL= line keeps the old key and ends with exit code 1. VELDRIX.CFG
// keeps the new key, so the next start still asks in the run from the configuration file, the
// setting made in AUTOEXEC.BAT or only at the prompt.
TEST(Keyset, AConfigurationFileThatCannotBeRewrittenIsSaid) {
    LockRig rig;
    rig.configure("1\r\n", "old");
    rig.machine.write_file(CONFIG_SYS, config_sys(INSTALL_LINE));
    rig.machine.set_env("VELDRIX_PWKEY", "NEWKEY22");
    rig.machine.fail_opens_of("C:\\CONFIG.LKN");
    testpc::Outcome outcome = run_keyset(rig, "old\r1new\rnew\r");
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(trimmed_row(rig.machine, MESSAGE_ROW), "Configured With One Key.");
    EXPECT_EQ(trimmed_row(rig.machine, MESSAGE_ROW + 2),
              "The INSTALL= Line Could Not Be Given The New Key.");
    EXPECT_EQ(rig.machine.attr_at(16, MESSAGE_ROW + 2), 0x0E);
    EXPECT_EQ(rig.machine.read_file(CONFIG_SYS), config_sys(INSTALL_LINE));
    EXPECT_EQ(deciphered(PW1, "NEWKEY22"), "new\r\n");
    EXPECT_EQ(rig.machine.read_file(CFG), "1\r\nVELDRIX_PWKEY=NEWKEY22\r\n");
    for (const std::string setting : {"NEWKEY22", ""}) {
        SCOPED_TRACE("the next start's setting: " + setting);
        const lock_test::Boot boot = lock_test::boot_page_at_start(rig.machine, setting);
        ASSERT_EQ(boot.page, lock_test::StartPage::password);
        EXPECT_TRUE(boot.config_run_asked);
        EXPECT_TRUE(lock_test::boot_opens(rig.machine, setting, boot.page, '1', "new"));
    }
}

// A power loss at every file step of KEYSET under a new key setting (VELDRIX.CFG, the password
// files, the configuration file), from one key and from two, from the default and from a key of
// its own, then the next start of the machine with both runs, with the setting made the manual's
// way (in AUTOEXEC.BAT) or only at the prompt (gone at the next start): it asks in the run from
// CONFIG.SYS (where no break reaches) whenever DOS finds CONFIG.SYS, exactly one of the old and the
// new password of each key offered opens it, the key is pressed once, the configuration file is
// whole in its old or its new form, and no password lies on the disk in the clear. Also under a
// disk cache that writes behind, with the power cut once more when KEYSET has ended.
TEST(Keyset, APowerLossAtAnyPointOfAKeyChangeLeavesAStartThatAsks) {
    struct Case {
        const char* what;
        const char* config;
        const char* password_2;  // before
        const char* old_key;
        const char* next_setting;  // VELDRIX_PWKEY at the next start's run from AUTOEXEC.BAT
    };
    const std::vector<Case> cases = {
        {"from one key, the manual's way", "1\r\n", "", DEFAULT_KEY, "NEWKEY22"},
        {"from two keys, the manual's way", "2\r\n", "older", DEFAULT_KEY, "NEWKEY22"},
        {"from one key, at the prompt only", "1\r\n", "", DEFAULT_KEY, ""},
        {"from two keys of a key of its own, at the prompt only", "2\r\n", "older", "OLDKEY33", ""},
    };
    const std::string setting = "NEWKEY22";
    const std::string new_config = config_sys(with_key(setting));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const testpc::TestMachine::DiskCache cache : testpc::DISK_CACHES) {
            SCOPED_TRACE(testpc::disk_cache_name(cache));
            const std::string old_key = c.old_key;
            const std::string old_config =
                config_sys(old_key == DEFAULT_KEY ? INSTALL_LINE : with_key(old_key));
            const std::string next_setting = c.next_setting;
            bool finished = false;
            int new_config_seen = 0;
            for (int operations = 0; !finished && operations < 3000; ++operations) {
                SCOPED_TRACE(operations);
                LockRig rig;
                rig.machine.set_disk_cache(cache);
                rig.machine.write_file(CFG, c.config);
                rig.write_password_file(PW1, "old\r\n", old_key);
                if (*c.password_2 != 0)
                    rig.write_password_file(PW2, c.password_2 + "\r\n"s, old_key);
                rig.machine.write_file(CONFIG_SYS, old_config);
                rig.machine.set_env("VELDRIX_PWKEY", setting);
                rig.machine.power_loss_after(operations);
                testpc::Outcome outcome = run_keyset(rig, "old\r2new\rnew\rtwo\rtwo\r");
                rig.machine.power_loss_after(-1);
                rig.machine.power_cut();
                finished = outcome.kind == testpc::Outcome::ended;
                if (finished) {
                    EXPECT_EQ(outcome.exit_code, 0);
                } else {
                    ASSERT_EQ(outcome.kind, testpc::Outcome::power_lost);
                }
                for (const char* plain : {"old\r\n", "older\r\n", "new\r\n", "two\r\n"}) {
                    EXPECT_FALSE(lock_test::any_file_holds(rig.machine, "C:\\VDX", plain)) << plain;
                }
                const bool config_sys_found = rig.machine.file_exists(CONFIG_SYS);
                const lock_test::Boot boot =
                    lock_test::boot_page_at_start(rig.machine, next_setting);
                ASSERT_TRUE(boot.page == lock_test::StartPage::password ||
                            boot.page == lock_test::StartPage::key);
                EXPECT_EQ(boot.config_run_asked, config_sys_found);
                const bool old_opens =
                    lock_test::boot_opens(rig.machine, next_setting, boot.page, '1', "old");
                const bool new_opens =
                    lock_test::boot_opens(rig.machine, next_setting, boot.page, '1', "new");
                EXPECT_NE(old_opens, new_opens);
                if (boot.page == lock_test::StartPage::key) {
                    const bool older_opens =
                        *c.password_2 != 0 && lock_test::boot_opens(rig.machine, next_setting,
                                                                    boot.page, '2', c.password_2);
                    EXPECT_NE(older_opens, lock_test::boot_opens(rig.machine, next_setting,
                                                                 boot.page, '2', "two"));
                }
                // The lock's start finished any rewrite of the configuration file the cut left.
                const std::string config = rig.machine.read_file(CONFIG_SYS);
                EXPECT_TRUE(config == old_config || config == new_config) << config;
                new_config_seen += config == new_config ? 1 : 0;
                if (::testing::Test::HasFailure()) break;  // one step's report is enough
            }
            EXPECT_TRUE(finished);
            EXPECT_GT(new_config_seen, 1);  // the cuts after the configuration file took its name
            // Once done, VELDRIX.CFG records no key: the INSTALL= line holds it.
            LockRig done;
            done.machine.write_file(CFG, c.config);
            done.write_password_file(PW1, "old\r\n", old_key);
            done.machine.write_file(CONFIG_SYS, old_config);
            done.machine.set_env("VELDRIX_PWKEY", setting);
            ASSERT_EQ(run_keyset(done, "old\r2new\rnew\rtwo\rtwo\r").exit_code, 0);
            EXPECT_EQ(done.machine.read_file(CFG), "2\r\n");
        }
    }
}

}  // namespace
