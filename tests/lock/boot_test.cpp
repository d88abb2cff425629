// The two starts of the lock at a start of the machine: the run from CONFIG.SYS (command tail
// " /BOOT <dir> [VELDRIX_PWKEY=<key>]") and the run from AUTOEXEC.BAT, and the boot mark in the
// BIOS data area that lets the second pass after the first has opened.
#include <gtest/gtest.h>

#include "common/boot_mark.h"
#include "lock_rig.h"
#include "platform/platform.h"

namespace lock_test {
namespace {

constexpr const char* BOOT_TAIL = " /BOOT C:\\VDX";

std::string mark_bytes(const testpc::TestMachine& machine) {
    std::string bytes;
    for (int i = 0; i < BOOT_MARK_BYTES; ++i) {
        bytes.push_back(static_cast<char>(machine.bios_byte(BOOT_MARK_OFFSET + i)));
    }
    return bytes;
}

const std::string NO_MARK(BOOT_MARK_BYTES, '\0');

void set_mark_now(testpc::TestMachine& machine) {
    machine.run([] { set_boot_mark(); });
}

bool take_mark_now(testpc::TestMachine& machine) {
    static bool taken;
    machine.run([] { taken = take_boot_mark(); });
    return taken;
}

// Every cell, character and attribute, row by row.
std::string screen_of(const testpc::TestMachine& machine) {
    std::string cells;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            cells.push_back(static_cast<char>(machine.char_at(column, row)));
            cells.push_back(static_cast<char>(machine.attr_at(column, row)));
        }
    }
    return cells;
}

size_t attempts_in_log(const std::string& log) {
    size_t count = 0;
    for (size_t at = log.find("Illegal Attempt Made"); at != std::string::npos;
         at = log.find("Illegal Attempt Made", at + 1)) {
        ++count;
    }
    return count;
}

std::string directory_now(testpc::TestMachine& machine) {
    static std::string path;
    machine.run([] {
        Text255 current = current_directory();
        path.assign(current.data(), static_cast<size_t>(current.size()));
    });
    return path;
}

// The machine as CONFIG.SYS starts the lock: the root of the boot drive current, no environment.
void as_config_sys_start(LockRig& rig, const std::string& tail) {
    rig.machine.change_directory("C:\\");
    rig.machine.unset_env("COMSPEC");
    rig.machine.set_command_tail(tail);
}

TEST(BootMark, OpensOnlyWhenWholeFreshAndOfToday) {
    struct Case {
        const char* what;
        int later_s;       // the clock when the mark is taken, from when it was set
        int corrupt_byte;  // -1: none
        bool opens;
    };
    const std::vector<Case> cases = {
        {"taken at once", 0, -1, true},
        {"two minutes later", 120, -1, true},
        {"one second more", 121, -1, false},
        {"set in the future", -1, -1, false},
        {"from the day before", 24 * 3600, -1, false},
        {"a signature byte changed", 0, 0, false},
        {"the date changed", 0, 7, false},
        {"the time changed", 0, 10, false},
        {"the spare byte set", 0, 11, false},
        {"a check byte changed", 0, 12, false},
        {"the last check byte changed", 0, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testpc::TestMachine machine;
        machine.set_date_time(1994, 3, 7, 9, 5, 7);
        set_mark_now(machine);
        EXPECT_NE(mark_bytes(machine), NO_MARK);
        if (c.corrupt_byte >= 0) {
            const uint16_t at = BOOT_MARK_OFFSET + c.corrupt_byte;
            machine.set_bios_byte(at, machine.bios_byte(at) ^ 0x01);
        }
        const int64_t then_s = (9 * 60 + 5) * 60 + 7 + c.later_s;
        machine.set_date_time(1994, 3, 7 + static_cast<int>(then_s / 86400),
                              static_cast<int>(then_s % 86400 / 3600),
                              static_cast<int>(then_s % 3600 / 60), static_cast<int>(then_s % 60));
        EXPECT_EQ(take_mark_now(machine), c.opens);
        EXPECT_EQ(mark_bytes(machine), NO_MARK);  // taken: gone whatever it said
        EXPECT_FALSE(take_mark_now(machine));     // and it opens once only
    }
}

TEST(BootMark, NoMarkAcrossMidnightAndNoneAtAll) {
    testpc::TestMachine machine;
    EXPECT_FALSE(take_mark_now(machine));  // a machine that starts with the area zero
    machine.set_date_time(1994, 3, 7, 23, 59, 50);
    set_mark_now(machine);
    machine.set_date_time(1994, 3, 8, 0, 0, 5);
    EXPECT_FALSE(take_mark_now(machine));  // 15 seconds, but another date: the lock asks
}

TEST(ConfigSysStart, OpensWithThePasswordThenTheAutoexecRunPassesOnce) {
    LockRig rig;
    rig.configure("1\r\n", "secret");
    as_config_sys_start(rig, BOOT_TAIL);
    rig.machine.type("wrong\rsecret\r");
    testpc::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(directory_now(rig.machine), "C:\\");  // changed back
    EXPECT_NE(rig.log().find("Illegal Attempt Made"), std::string::npos);
    EXPECT_NE(rig.log().find("Correct Password Entered!"), std::string::npos);
    EXPECT_NE(mark_bytes(rig.machine), NO_MARK);

    // AUTOEXEC.BAT: CD \VDX, VELDRIX. It ends at once: nothing drawn, nothing logged.
    rig.machine.change_directory("C:\\VDX");
    rig.machine.set_command_tail("");
    rig.machine.set_env("COMSPEC", "C:\\COMMAND.COM");
    const std::string log_before = rig.log();
    for (int column = 1; column <= 80; ++column) rig.machine.set_cell(column, 5, 'x', 0x1E);
    const std::string screen_before = screen_of(rig.machine);
    testpc::Outcome passed = rig.run();
    ASSERT_EQ(passed.kind, testpc::Outcome::ended);
    EXPECT_EQ(passed.exit_code, 0);
    EXPECT_EQ(rig.log(), log_before);
    EXPECT_EQ(screen_of(rig.machine), screen_before);
    EXPECT_EQ(mark_bytes(rig.machine), NO_MARK);

    // A second run from AUTOEXEC.BAT in the same start (the mark taken) is the lock again.
    testpc::Outcome again = rig.run();
    EXPECT_EQ(again.kind, testpc::Outcome::out_of_keys);
    EXPECT_EQ(rig.machine.row_text(13).substr(33, 14), "Enter Password");
}

// The tail's key first, then the default; the environment is never read (DOS gives the run none).
// A file that neither reads holds the start there: nothing is handed to the run from AUTOEXEC.BAT.
TEST(ConfigSysStart, TheKeyComesFromTheTailElseTheDefault) {
    struct Case {
        const char* what;
        std::string tail;
        const char* file_key;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"the tail's key", " /BOOT C:\\VDX VELDRIX_PWKEY=OTHERKEY", "OTHERKEY", true},
        {"the setting's name in any case", " /boot c:\\vdx veldrix_pwkey=OTHERKEY", "OTHERKEY",
         true},
        {"no key: the default", BOOT_TAIL, DEFAULT_KEY, true},
        {"an empty key: the default", " /BOOT C:\\VDX VELDRIX_PWKEY=", DEFAULT_KEY, true},
        {"the default after the tail's key", " /BOOT C:\\VDX VELDRIX_PWKEY=OTHERKEY", DEFAULT_KEY,
         true},
        {"a key that could change a command is never used", " /BOOT C:\\VDX VELDRIX_PWKEY=K\"|DEL",
         DEFAULT_KEY, true},
        {"the default does not open another key's file", BOOT_TAIL, "OTHERKEY", false},
        {"nor the environment's key", BOOT_TAIL, "ELSEWISE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        rig.machine.write_file("C:\\VDX\\VELDRIX.CFG", "1\r\n");
        rig.write_password_file("C:\\VDX\\PW1.DAT", "secret\r\n", c.file_key);
        as_config_sys_start(rig, c.tail);
        rig.machine.set_env("VELDRIX_PWKEY", "ELSEWISE");  // not read by this run
        rig.machine.type("secret\r");
        testpc::Outcome outcome = rig.run();
        if (c.opens) {
            ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
            EXPECT_EQ(outcome.exit_code, 0);
            EXPECT_EQ(directory_now(rig.machine), "C:\\");
            EXPECT_NE(mark_bytes(rig.machine), NO_MARK);
        } else {
            EXPECT_EQ(held_on_unreadable_file(rig.machine, outcome), "");
            EXPECT_EQ(mark_bytes(rig.machine), NO_MARK);
            EXPECT_EQ(rig.log(), "");
        }
    }
}

// The keys that VELDRIX.CFG records after its count (KEYSET's, while it changes the key) read the
// files in the run from CONFIG.SYS too: PW1.DAT under one, PW2.DAT under the other, neither the
// tail's. Without the record, a file under a key the run does not know holds the start: that run
// asks nothing, hands nothing over to the run from AUTOEXEC.BAT, logs nothing and sets no mark; a
// damaged file the same.
TEST(ConfigSysStart, AFileNoKeyReadsHoldsTheStartThereRecordedKeysReadIt) {
    struct Case {
        const char* what;
        std::string config_tail;  // after the count line
        const char* key_1;        // the files' keys
        const char* key_2;
        bool damaged;
        bool asks;
    };
    const std::vector<Case> cases = {
        {"both keys recorded, the files under each",
         "VELDRIX_PWKEY=OLDKEY33\r\nVELDRIX_PWKEY=NEWKEY22\r\n", "NEWKEY22", "OLDKEY33", false,
         true},
        {"one key recorded", "VELDRIX_PWKEY=NEWKEY22\r\n", "NEWKEY22", "NEWKEY22", false, true},
        {"the key changed, nothing recorded", "", "NEWKEY22", "NEWKEY22", false, false},
        {"a record past the lines KEYSET writes", "\r\n\r\nVELDRIX_PWKEY=NEWKEY22\r\n", "NEWKEY22",
         "NEWKEY22", false, false},
        {"a damaged file", "", DEFAULT_KEY, DEFAULT_KEY, true, false},
    };
    for (const char* count : {"1", "2"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", keys " + count);
            LockRig rig;
            rig.machine.write_file("C:\\VDX\\VELDRIX.CFG",
                                   std::string(count) + "\r\n" + c.config_tail);
            rig.write_password_file("C:\\VDX\\PW1.DAT", "secret\r\n", c.key_1);
            rig.write_password_file("C:\\VDX\\PW2.DAT", "second\r\n", c.key_2);
            if (c.damaged) {
                for (const char* file : {"C:\\VDX\\PW1.DAT", "C:\\VDX\\PW2.DAT"}) {
                    std::string bytes = rig.machine.read_file(file);
                    bytes.back() ^= 1;
                    rig.machine.write_file(file, bytes);
                }
            }
            const std::string pw1 = rig.machine.read_file("C:\\VDX\\PW1.DAT");
            set_mark_now(rig.machine);  // a stale mark from an earlier start goes too
            as_config_sys_start(rig, BOOT_TAIL);
            const std::string key_choice = *count == '2' ? "1" : "";
            rig.machine.type(key_choice + "wrong\rsecret\r");
            testpc::Outcome config_run = rig.run();
            if (c.asks) {
                ASSERT_EQ(config_run.kind, testpc::Outcome::ended);
                EXPECT_EQ(config_run.exit_code, 0);
                EXPECT_EQ(attempts_in_log(rig.log()), 1u);
                EXPECT_NE(mark_bytes(rig.machine), NO_MARK);
                if (*count == '2') {  // and key 2 under the other key
                    as_config_sys_start(rig, BOOT_TAIL);
                    rig.machine.type("2second\r");
                    EXPECT_EQ(rig.run().exit_code, 0);
                }
            } else {
                EXPECT_EQ(held_on_unreadable_file(rig.machine, config_run), "");
                EXPECT_EQ(rig.log(), "");
                EXPECT_EQ(mark_bytes(rig.machine), NO_MARK);
            }
            EXPECT_EQ(rig.machine.read_file("C:\\VDX\\PW1.DAT"), pw1);
        }
    }
}

// A tail that names no usable directory, or holds anything else, never opens: the run stops in
// the directory it started in, the mark of an earlier start is gone, and the run from
// AUTOEXEC.BAT that follows is the lock.
TEST(ConfigSysStart, AMalformedTailNeverOpens) {
    const std::vector<std::string> tails = {
        " /BOOT",
        " /BOOT C:\\NOSUCH",
        " /BOOT C:\\VDX\\PW1.DAT",
        " /BOOT Q:\\VDX",
        " /BOOT C:\\VDX EXTRA",
        " /BOOT C:\\VDX VELDRIX_PWKEY=KESTRA61 MORE",
        " /BOOT C:\\VDX OTHER_KEY=KESTRA61",
        " /BOOT C:\\VDX VELDRIX_PWKEY",
    };
    for (const std::string& tail : tails) {
        SCOPED_TRACE(tail);
        LockRig rig;
        rig.configure("1\r\n", "secret");
        set_mark_now(rig.machine);
        as_config_sys_start(rig, tail);
        rig.machine.type("secret\r");
        testpc::Outcome outcome = rig.run();
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(directory_now(rig.machine), "C:\\");
        EXPECT_EQ(mark_bytes(rig.machine), NO_MARK);
        EXPECT_EQ(rig.log().find("Correct Password"), std::string::npos);

        rig.machine.change_directory("C:\\VDX");
        rig.machine.set_command_tail("");
        testpc::Outcome next = rig.run();  // the keys typed are still waiting
        ASSERT_EQ(next.kind, testpc::Outcome::ended);
        EXPECT_EQ(next.exit_code, 0);
        EXPECT_NE(rig.log().find("Correct Password Entered!"), std::string::npos);
    }
}

// Every way out with exit code 1 clears the mark of an earlier start and changes back.
TEST(ConfigSysStart, ClearsAStaleMarkAndChangesBackOnEveryStop) {
    struct Case {
        const char* what;
        void (*arrange)(LockRig&);
        const char* shown;  // on row 12
    };
    const std::vector<Case> cases = {
        {"not configured", [](LockRig&) {}, nullptr},
        {"a tool missing",
         [](LockRig& rig) {
             rig.configure("1\r\n", "secret");
             rig.remove("C:\\VDX\\KEYSET.EXE");
         },
         "KEYSET.EXE Not Found In Current Directory!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        c.arrange(rig);
        set_mark_now(rig.machine);
        as_config_sys_start(rig, BOOT_TAIL);
        testpc::Outcome outcome = rig.run();
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(mark_bytes(rig.machine), NO_MARK);
        EXPECT_EQ(directory_now(rig.machine), "C:\\");
        if (c.shown == nullptr) {
            EXPECT_NE(rig.log().find("PW.DAT Not Found"), std::string::npos);
        } else {
            EXPECT_NE(rig.machine.row_text(12).find(c.shown), std::string::npos);
        }
    }
}

TEST(ConfigSysStart, NoMarkWithoutACorrectPassword) {
    LockRig rig;
    rig.configure("1\r\n", "secret");
    as_config_sys_start(rig, BOOT_TAIL);
    rig.machine.type("wrong\r");
    EXPECT_EQ(rig.run().kind, testpc::Outcome::out_of_keys);  // the power goes at the prompt
    EXPECT_EQ(mark_bytes(rig.machine), NO_MARK);
}

TEST(AutoexecStart, AMarkThatDoesNotHoldIsTakenAndTheLockAsks) {
    struct Case {
        const char* what;
        int later_s;
        bool corrupt;
    };
    const std::vector<Case> cases = {
        {"older than two minutes", 121, false},
        {"from the future", -5, false},
        {"a bad check value", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        rig.configure("1\r\n", "secret");
        rig.machine.set_date_time(1994, 3, 7, 9, 5, 7);
        set_mark_now(rig.machine);
        if (c.corrupt) rig.machine.set_bios_byte(BOOT_MARK_OFFSET + 13, 0x55);
        const int then_s = (9 * 60 + 5) * 60 + 7 + c.later_s;
        rig.machine.set_date_time(1994, 3, 7, then_s / 3600, then_s % 3600 / 60, then_s % 60);
        testpc::Outcome outcome = rig.run();
        EXPECT_EQ(outcome.kind, testpc::Outcome::out_of_keys);
        EXPECT_EQ(rig.machine.row_text(13).substr(33, 14), "Enter Password");
        EXPECT_EQ(mark_bytes(rig.machine), NO_MARK);
    }
}

// Ctrl-Break or Ctrl-C at any point of the keys, in either run: the lock never ends without the
// password; a break inside the password makes that attempt a wrong one.
TEST(BreakAtAnyMoment, NeverEndsTheLockWithoutThePassword) {
    const std::string keys = "wrong\rsecret\r";
    for (const char* tail : {"", BOOT_TAIL}) {
        for (bool ctrl_c : {false, true}) {
            for (size_t at = 0; at <= keys.size(); ++at) {
                SCOPED_TRACE(std::string(tail) + (ctrl_c ? " Ctrl-C at " : " Ctrl-Break at ") +
                             std::to_string(at));
                LockRig rig;
                rig.configure("1\r\n", "secret");
                if (*tail != 0) as_config_sys_start(rig, tail);
                rig.machine.type(keys.substr(0, at));
                if (ctrl_c) {
                    rig.machine.type("\x03");
                } else {
                    rig.machine.ctrl_break();
                }
                rig.machine.type(keys.substr(at));
                testpc::Outcome outcome = rig.run();
                // A break is one more key of code 3: inside the wrong attempt it changes nothing,
                // inside the password it makes that attempt wrong, after it it is never read.
                const bool password_whole = at < keys.find("secret") || at == keys.size();
                if (password_whole) {
                    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
                    EXPECT_EQ(outcome.exit_code, 0);
                    EXPECT_NE(rig.log().find("Correct Password Entered!"), std::string::npos);
                } else {
                    EXPECT_EQ(outcome.kind, testpc::Outcome::out_of_keys);
                    EXPECT_EQ(rig.log().find("Correct Password"), std::string::npos);
                }
                EXPECT_TRUE(rig.tails().empty());
            }
        }
    }
}

}  // namespace
}  // namespace lock_test
