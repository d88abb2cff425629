// The boot lock's start-up: the presence checks in order, the key count, the key page, the
// success path and its exit code, and the program-wide state across runs.
#include <gtest/gtest.h>

#include "common/break_guard.h"
#include "common/package_files.h"
#include "lock/lock_state.h"
#include "lock_rig.h"

namespace lock_test {
namespace {

const std::string NOT_CONFIGURED_BOX_LINE =
    std::string(26, ' ') + "\xB3    PW.DAT Not Found    \xB3";

TEST(LockStartUp, OnlyTheFirstMissingFileIsReported) {
    struct Case {
        const char* what;
        std::vector<std::string> missing;
        std::string named;  // "" for the not-configured page
    };
    const std::string batch = BATCH, a = PROGRAM_A, b = PROGRAM_B;
    const std::vector<Case> cases = {
        {"the batch", {batch}, batch},
        {"the batch and KEYSET.EXE", {batch, KEYSET_EXE}, batch},
        {KEYSET_EXE, {KEYSET_EXE}, KEYSET_EXE},
        {"cipher program A", {a}, a},
        {"cipher program B", {b}, b},
        {"both cipher programs", {a, b}, a},
        {"VELDRIX.CFG", {"VELDRIX.CFG"}, ""},
        {"PW1.DAT", {"PW1.DAT"}, ""},
        {"VELDRIX.CFG before the tools", {batch, "VELDRIX.CFG"}, ""},
        {"PW1.DAT before the tools", {b, "PW1.DAT"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        rig.configure("1\r\n", "secret");
        for (const std::string& name : c.missing) rig.remove("C:\\VDX\\" + name);
        rig.machine.type("secret\r");
        testpc::Outcome outcome = rig.run();
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_TRUE(rig.tails().empty());
        EXPECT_EQ(rig.machine.keys_left(), 7u);  // nothing was asked
        if (c.named.empty()) {
            EXPECT_NE(rig.log().find(NOT_CONFIGURED_BOX_LINE), std::string::npos);
        } else {
            EXPECT_EQ(rig.machine.row_text(12),
                      (std::string(17, ' ') + c.named + " Not Found In Current Directory!")
                          .append(80, ' ')
                          .substr(0, 80));
            EXPECT_EQ(rig.log(), "");
        }
    }
}

TEST(LockStartUp, ADirectoryOfTheRequiredNameDoesNotCount) {
    LockRig rig;
    rig.configure("1\r\n", "secret");
    rig.remove("C:\\VDX\\KEYSET.EXE");
    rig.machine.make_directory("C:\\VDX\\KEYSET.EXE");
    testpc::Outcome outcome = rig.run();
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_NE(rig.machine.row_text(12).find("KEYSET.EXE Not Found"), std::string::npos);
}

TEST(LockStartUp, FilesInTheRootDirectoryAreUsedWhereTheyWereFound) {
    LockRig rig;
    rig.remove(std::string("C:\\VDX\\") + BATCH);
    rig.machine.write_file(std::string("C:\\") + BATCH, "tool");
    rig.machine.write_file("C:\\VELDRIX.CFG", "1\r\n");
    rig.write_password_file("C:\\PW1.DAT", "rooted\r\n");
    const std::string before = rig.machine.read_file("C:\\PW1.DAT");
    rig.machine.type("rooted\r");
    testpc::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_TRUE(rig.tails().empty());
    EXPECT_EQ(rig.machine.read_file("C:\\PW1.DAT"), before);
}

// With PW1.DAT there, a count other than 2 (none, another number, a damaged or empty file) is one
// key: the lock asks for key 1's password rather than take the files for no configuration.
TEST(LockStartUp, KeyCountDecidesBetweenPasswordPageAndKeyPage) {
    struct Case {
        const char* config;
        bool key_page;
    };
    const std::vector<Case> cases = {
        {"1\r\n", false},
        {"1", false},
        {"  \t1 2\r\n", false},
        {"2\r\n", true},
        {"\r\n\r\n   2\r\n", true},
        {"2 keys\r\n1\r\n", true},
        {"2\r\nVELDRIX_PWKEY=OTHERKEY\r\n", true},
        {"0\r\n", false},
        {"3\r\n", false},
        {"-1\r\n", false},
        {"", false},
        {"two\r\n", false},
        {"\x1a"
         "2\r\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.config)));
        LockRig rig;
        rig.configure(c.config, "secret", "other");
        testpc::Outcome outcome = rig.run();  // no keys: the run stops at its first question
        ASSERT_EQ(outcome.kind, testpc::Outcome::out_of_keys);
        bool on_key_page = rig.machine.row_text(12).find("Enter Key Number") != std::string::npos;
        EXPECT_EQ(on_key_page, c.key_page);
        bool in_box = rig.machine.row_text(13).find("Enter Password") != std::string::npos;
        EXPECT_EQ(in_box, !c.key_page);
        EXPECT_EQ(rig.log(), "");
        if (c.key_page) continue;
        rig.machine.type("secret\r");
        EXPECT_EQ(rig.run().exit_code, 0);
    }
}

TEST(LockStartUp, AConfigurationThatCannotBeOpenedAsksForKeyOne) {
    LockRig rig;
    rig.configure("2\r\n", "secret", "other");
    rig.machine.fail_opens_of("C:\\VDX\\VELDRIX.CFG");
    rig.machine.type("secret\r");
    testpc::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
}

TEST(LockKeyPage, OnlyOneAndTwoAreTakenEachByteByItself) {
    struct Case {
        const char* what;
        std::string keys;
        bool extended_before = false;
        uint8_t scan_code = 0;
        char key;
    };
    const std::vector<Case> cases = {
        {"key 1", "1", false, 0, '1'},
        {"key 2", "2", false, 0, '2'},
        {"3, a, Enter and Esc change nothing",
         "3a\r\x1b"
         "2",
         false, 0, '2'},
        {"Alt+N gives its scan code 31h", "", true, 0x31, '1'},
        {"Alt+M gives its scan code 32h", "", true, 0x32, '2'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        rig.configure("2\r\n", "first", "second");
        if (c.extended_before) rig.machine.type_extended(c.scan_code);
        rig.machine.type(c.keys);
        rig.machine.type(c.key == '2' ? "second\r" : "first\r");
        testpc::Outcome outcome = rig.run();
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_NE(rig.log().find(std::string("Key # ") + c.key + " On "), std::string::npos);
        // The password typed is the chosen key's only, so the file read was that key's.
        EXPECT_TRUE(rig.tails().empty());
    }
}

TEST(LockKeyPage, KeyOneNeverLooksForTheSecondPasswordFile) {
    LockRig rig;
    rig.configure("2\r\n", "first");
    rig.machine.type("1first\r");
    testpc::Outcome outcome = rig.run();
    EXPECT_EQ(outcome.exit_code, 0);
}

TEST(LockSuccess, EndsWithZeroOnTheLastPasswordPage) {
    LockRig rig;
    rig.configure("1\r\n", "secret");
    rig.machine.set_bios_byte(0x61, 2);
    rig.machine.type("secret\r");
    testpc::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    // The entry page, with the rest of the password row blanked from the cursor on.
    ExpectedScreen screen = title_screen();
    add_password_box(screen, 6);
    screen.fill_row(11, 37, 0x00);
    EXPECT_EQ(screen.differences(rig.machine), "");
    EXPECT_EQ(rig.machine.cursor_column(), 1);
    EXPECT_EQ(rig.machine.cursor_row(), 25);
    EXPECT_EQ(rig.machine.cursor_start_line(), rig.machine.cursor_end_line() - 1);
    EXPECT_FALSE(break_guard_armed());
    EXPECT_NE(rig.machine.vector(0x1B), break_handler_address());
    EXPECT_TRUE(rig.machine.speaker_changes().empty());
}

TEST(LockSuccess, BreakAndCtrlCAtThePromptAreOneCharacterEachAndNeverEndTheRun) {
    LockRig rig;
    rig.configure("1\r\n", "secret");
    rig.machine.type("sec");
    rig.machine.ctrl_break();
    rig.machine.type("\x03ret\r");  // a wrong attempt: "sec", 3, 3, "ret"
    rig.machine.type("secret\r");
    testpc::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(rig.machine.now_ms(), 17795u);  // one alarm
}

// A Ctrl-C that DOS notices during one of the lock's DOS calls (file work, in the run from
// CONFIG.SYS even at start) must not end it: interrupt 23h holds the guard's handler, which returns
// at once, from the start of the run; the end puts back the vector found at start.
TEST(LockSuccess, ACtrlCThatDosNoticesIsIgnoredFromTheStart) {
    FarAddress found_at_start;
    {
        LockRig rig;
        rig.configure("1\r\n", "secret");
        found_at_start = rig.machine.vector(0x23);
        rig.machine.type("sec");  // the input ends while the lock waits for more
        ASSERT_EQ(rig.run().kind, testpc::Outcome::out_of_keys);
        EXPECT_EQ(rig.machine.vector(0x23), break_handler_address());
    }
    LockRig rig;
    rig.configure("1\r\n", "secret");
    rig.machine.type("secret\r");
    ASSERT_EQ(rig.run().exit_code, 0);
    EXPECT_EQ(rig.machine.vector(0x23), found_at_start);
}

TEST(LockState, PasswordsAreWipedOnEveryWayOut) {
    struct Case {
        const char* what;
        std::string config;
        std::string keys;
        int exit_code;
    };
    const std::vector<Case> cases = {
        {"success", "1\r\n", "secret\r", 0},
        {"success after a wrong password", "1\r\n", "wrong\rsecret\r", 0},
        {"success with key 2", "2\r\n", "2second\r", 0},
        {"success from CONFIG.SYS", "1\r\n", "/BOOT C:\\VDX", 0},
        {"success from CONFIG.SYS after the tail's key", "1\r\n",
         "/BOOT C:\\VDX VELDRIX_PWKEY=OTHERKEY", 0},
        {"key 2 not configured", "2\r\n", "2", 1},
        {"held on a file no key reads", "1\r\n", "/BOOT C:\\VDX", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        rig.configure(c.config, "secret",
                      c.what == std::string("key 2 not configured") ? "" : "second");
        if (c.exit_code < 0) rig.write_password_file("C:\\VDX\\PW1.DAT", "secret\r\n", "ELSEWISE");
        if (c.keys[0] == '/') {
            rig.machine.set_command_tail(c.keys);
            rig.machine.type("secret\r");
        } else {
            rig.machine.type(c.keys);
        }
        const testpc::Outcome outcome = rig.run();
        if (c.exit_code < 0) {
            EXPECT_EQ(held_on_unreadable_file(rig.machine, outcome), "");
        } else {
            EXPECT_EQ(outcome.exit_code, c.exit_code);
        }
        for (const PasswordText* password :
             {&g_lock.typed_password, &g_lock.stored_password_1, &g_lock.stored_password_2}) {
            EXPECT_TRUE(password->empty());
            for (int i = 0; i <= PasswordText::capacity; ++i) EXPECT_EQ(password->data()[i], 0);
        }
        EXPECT_TRUE(g_lock.password_key.empty());
        // The lock's own buffer for the password file's bytes, and the BIOS keyboard buffer.
        const CipherIoBuffer io = cipher_io_buffer();
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(io.bytes), static_cast<size_t>(io.size)),
            std::string(static_cast<size_t>(io.size), '\0'));
        // (the key page's choice is no secret: a run that took no password may leave it there)
        if (c.exit_code == 0) {
            EXPECT_TRUE(keyboard_buffer_wiped(rig.machine));
        }
    }
}

TEST(LockState, RunsAgainFromAFreshStart) {
    LockRig rig;
    rig.configure("2\r\n", "first", "second");
    rig.machine.type("2second\r");
    ASSERT_EQ(rig.run().exit_code, 0);
    rig.remove("C:\\VDX\\PW2.DAT");
    rig.machine.write_file("C:\\VDX\\VELDRIX.CFG", "1\r\n");
    rig.machine.type("first\r");
    testpc::Outcome outcome = rig.run();
    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(g_lock.key_number, '1');
}

}  // namespace
}  // namespace lock_test
