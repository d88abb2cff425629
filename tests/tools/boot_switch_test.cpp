// LOCKOFF and LOCKON on the test machine: the VELDRIX line of AUTOEXEC.BAT, the password of key 1,
// the safe rewrite.
#include "tools/common_tools/boot_switch.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "lock/lock_rig.h"
#include "platform/platform.h"
#include "start_files/start_model.h"
#include "tools/common_tools/drive_argument.h"
#include "tools/tool_fixture.h"

void lockoff_main();
void lockon_main();

namespace tool_test {
namespace {

const std::string LOCKED_OFF =
    "@ECHO OFF\r\nCD\\VDX\r\nREM VELDRIX\r\nCD\\\r\nPATH C:\\DOS;C:\\UTIL\r\nPROMPT $P$G\r\n";
const std::string ENTER = "\r";

class BootSwitchTest : public ToolTest {
  protected:
    BootSwitchTest() { configure(1); }

    testpc::Outcome lockoff(const std::string& keys) {
        pc.type(keys);
        return pc.run(lockoff_main);
    }
    testpc::Outcome lockon(const std::string& keys) {
        pc.type(keys);
        return pc.run(lockon_main);
    }
    bool work_files_left() const {
        return pc.file_exists("C:\\AUTOEXEC.LKN") || pc.file_exists("C:\\AUTOEXEC.LKO");
    }
};

TEST_F(BootSwitchTest, LockoffRemarksTheLineAfterTheRightPasswordAndLockonBringsItBack) {
    testpc::Outcome outcome = lockoff(PASSWORD_1 + ENTER);

    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(pc.read_file(AUTOEXEC), LOCKED_OFF);
    EXPECT_FALSE(work_files_left());
    EXPECT_TRUE(pc.flushed_since_last_change()) << "past a disk cache, before the end";
    EXPECT_EQ(row(2), std::string(32, ' ') + "  VELDRIX V 2.0");
    EXPECT_EQ(row(6), centred("Turn The Boot Lock Off At Start-Up"));
    EXPECT_EQ(row(11), std::string(29, ' ') + "\xB3*********" + std::string(12, '\xB1') + "\xB3");
    EXPECT_EQ(row(16), centred("Done. The Boot Lock Will Not Run At Start-Up."));
    EXPECT_EQ(pc.attr_at(35, 11), 0x0F);  // a star
    EXPECT_EQ(pc.attr_at(45, 11), 0x01);  // the field not yet typed over
    EXPECT_EQ(row(22), "") << "the Esc hint goes with the entry";
    EXPECT_TRUE(lock_test::keyboard_buffer_wiped(pc)) << "nothing typed lingers";

    outcome = lockon(PASSWORD_1 + ENTER);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(pc.read_file(AUTOEXEC), INSTALLED_AUTOEXEC);
    EXPECT_EQ(row(16), centred("Done. The Boot Lock Will Run At Start-Up Again."));
    EXPECT_FALSE(work_files_left());
    EXPECT_TRUE(pc.flushed_since_last_change());
    EXPECT_TRUE(lock_test::keyboard_buffer_wiped(pc));
}

TEST_F(BootSwitchTest, EveryOtherByteStaysAsItWas) {
    // Lone LF and lone CR line ends, a long line, letter case, blanks and "@" around the name,
    // more than one VELDRIX line, and text after Ctrl-Z that the interpreter never reads.
    const std::string before = std::string("@echo off\nveldrix  \r\n") + std::string(300, 'x') +
                               "VELDRIX\rREM VELDRIX1\r\nVELDRIX.EXE\r\n  @VELDRIX\r\n" +
                               "CALL VELDRIX\r\nVeldrix\x1A\r\nVELDRIX\r\n";
    const std::string after = std::string("@echo off\nREM veldrix  \r\n") + std::string(300, 'x') +
                              "VELDRIX\rREM VELDRIX1\r\nREM VELDRIX.EXE\r\nREM   @VELDRIX\r\n" +
                              "CALL VELDRIX\r\nREM Veldrix\x1A\r\nVELDRIX\r\n";
    pc.write_file(AUTOEXEC, before);

    EXPECT_EQ(lockoff(PASSWORD_1 + ENTER).exit_code, 0);
    EXPECT_EQ(pc.read_file(AUTOEXEC), after);
    EXPECT_EQ(lockon(PASSWORD_1 + ENTER).exit_code, 0);
    EXPECT_EQ(pc.read_file(AUTOEXEC), before);
}

struct Refusal {
    const char* what;
    bool lock_on;  // LOCKON instead of LOCKOFF
    void (*prepare)(BootSwitchTest& test, testpc::TestMachine& pc);
    const char* keys;
    int exit_code;
    const char* message;
    bool password_asked;
};
void PrintTo(const Refusal& value, std::ostream* out) {
    *out << value.what;
}

class RefusalTest : public BootSwitchTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, LeavesAutoexecAsItWas) {
    const Refusal& refusal = GetParam();
    if (refusal.prepare != nullptr) refusal.prepare(*this, pc);
    const std::string before = pc.read_file(AUTOEXEC);
    const std::string keys = refusal.keys;

    testpc::Outcome outcome = refusal.lock_on ? lockon(keys) : lockoff(keys);

    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, refusal.exit_code);
    EXPECT_EQ(pc.read_file(AUTOEXEC), before);
    EXPECT_EQ(row(16), centred(refusal.message));
    EXPECT_EQ(pc.attr_at(40, 16) & 0x0F, refusal.exit_code == 0 ? 0x0B : 0x0E);
    EXPECT_EQ(pc.keys_left() == 0, refusal.password_asked);
    EXPECT_FALSE(work_files_left());
    EXPECT_EQ(pc.cursor_row(), 24);
}

const std::string RIGHT = std::string(PASSWORD_1) + "\r";

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        Refusal{"WrongPassword", false, nullptr, "moor4gate\r", 1,
                "Wrong Password! Nothing Was Changed.", true},
        Refusal{"PasswordWithOneMore", false, nullptr, "Moor4Gate \r", 1,
                "Wrong Password! Nothing Was Changed.", true},
        Refusal{
            "EscLeaves", true,
            [](BootSwitchTest&, testpc::TestMachine& pc) { pc.write_file(AUTOEXEC, LOCKED_OFF); },
            "Moor\x1B", 1, "Esc Pressed. Nothing Was Changed.", true},
        Refusal{"EnterAlone", false, nullptr, "\r", 1, "No Password Typed. Nothing Was Changed.",
                true},
        Refusal{"TwentyTwoKeys", false, nullptr, "Moor4GateMoor4GateMoor4Gate\r", 1,
                "Wrong Password! Nothing Was Changed.", true},
        Refusal{"NoAutoexec", false,
                [](BootSwitchTest&, testpc::TestMachine& pc) {
                    pc.file_system().delete_file(AUTOEXEC);
                },
                "Moor4Gate\r", 1, "C:\\AUTOEXEC.BAT Not Found.", false},
        Refusal{"NoVeldrixLine", false,
                [](BootSwitchTest&, testpc::TestMachine& pc) {
                    pc.write_file(AUTOEXEC, "@ECHO OFF\r\nPROMPT $P$G\r\n");
                },
                "Moor4Gate\r", 1, "C:\\AUTOEXEC.BAT Has No VELDRIX Line.", false},
        Refusal{
            "AlreadyOff", false,
            [](BootSwitchTest&, testpc::TestMachine& pc) { pc.write_file(AUTOEXEC, LOCKED_OFF); },
            "Moor4Gate\r", 0, "The Boot Lock Is Already Off At Start-Up.", false},
        Refusal{"AlreadyOn", true, nullptr, "Moor4Gate\r", 0,
                "The Boot Lock Is Already On At Start-Up.", false},
        Refusal{"NoPasswordFile", false,
                [](BootSwitchTest&, testpc::TestMachine& pc) {
                    pc.file_system().delete_file("C:\\VDX\\PW1.DAT");
                },
                "Moor4Gate\r", 1, "Program Has Not Been Configured. Run KEYSET.EXE", false},
        Refusal{"PasswordFileUnderAnotherKey", false,
                [](BootSwitchTest& test, testpc::TestMachine&) {
                    test.write_password_file("C:\\VDX\\PW1.DAT", "Moor4Gate\r\n", "OTHERKEY");
                },
                "Moor4Gate\r", 1, "Program Has Not Been Configured. Run KEYSET.EXE", true},
        Refusal{"PasswordFileInTheClear", false,
                [](BootSwitchTest&, testpc::TestMachine& pc) {
                    pc.write_file("C:\\VDX\\PW1.DAT", "Moor4Gate\r\n");
                },
                "Moor4Gate\r", 1, "Program Has Not Been Configured. Run KEYSET.EXE", true},
        Refusal{"BadDriveArgument", false,
                [](BootSwitchTest&, testpc::TestMachine& pc) { pc.set_command_tail(" C:\\"); },
                "Moor4Gate\r", 1, "Usage: LOCKOFF [Drive:]", false},
        Refusal{"DiskFull", false,
                [](BootSwitchTest&, testpc::TestMachine& pc) { pc.disk_full_after(10); },
                "Moor4Gate\r", 1, "AUTOEXEC.BAT Could Not Be Rewritten. It Was Left As It Was.",
                true}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.what; });

TEST_F(BootSwitchTest, DriveFromTheCommandTail) {
    pc.add_drive('D');
    pc.write_file("D:\\AUTOEXEC.BAT", INSTALLED_AUTOEXEC);
    pc.set_command_tail(" d");

    EXPECT_EQ(lockoff(RIGHT).exit_code, 0);
    EXPECT_EQ(pc.read_file("D:\\AUTOEXEC.BAT"), LOCKED_OFF);
    EXPECT_EQ(pc.read_file(AUTOEXEC), INSTALLED_AUTOEXEC);
}

TEST(DriveArgument, TailsAndTheirDrives) {
    struct Case {
        const char* tail;
        char drive;
    };
    const Case cases[] = {
        {"", 'C'},    {"   ", 'C'}, {" D:", 'D'}, {" d:", 'D'},  {"\tA ", 'A'}, {" e", 'E'},
        {" D:\\", 0}, {" DD", 0},   {" 1:", 0},   {" D: E:", 0}, {" :", 0},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(drive_argument(test.tail, 'C'), test.drive) << "tail \"" << test.tail << "\"";
    }
}

const std::string CONFIG_ON =
    "SWITCHES=/N\r\nINSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\nFILES=30\r\n";
const std::string CONFIG_OFF =
    "SWITCHES=/N\r\nREM INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\nFILES=30\r\n";
constexpr const char* CONFIG = "C:\\CONFIG.SYS";
const std::string FD_LOCK_LINE = "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n";

// Both start-up files are switched; either one left over from an interrupted run is switched by
// the next run; a file with nothing to switch is not touched.
TEST_F(BootSwitchTest, BothStartUpFilesAreSwitched) {
    struct Case {
        const char* what;
        bool lock_on;  // LOCKON instead of LOCKOFF
        std::string autoexec, config;
        std::string autoexec_after, config_after;
        const char* message;
    };
    const Case cases[] = {
        {"LOCKOFF", false, INSTALLED_AUTOEXEC, CONFIG_ON, LOCKED_OFF, CONFIG_OFF,
         "Done. The Boot Lock Will Not Run At Start-Up."},
        {"LOCKON", true, LOCKED_OFF, CONFIG_OFF, INSTALLED_AUTOEXEC, CONFIG_ON,
         "Done. The Boot Lock Will Run At Start-Up Again."},
        {"LOCKOFF, CONFIG.SYS still on", false, LOCKED_OFF, CONFIG_ON, LOCKED_OFF, CONFIG_OFF,
         "Done. The Boot Lock Will Not Run At Start-Up."},
        {"LOCKON, AUTOEXEC.BAT still off", true, LOCKED_OFF, CONFIG_ON, INSTALLED_AUTOEXEC,
         CONFIG_ON, "Done. The Boot Lock Will Run At Start-Up Again."},
        {"LOCKOFF, both off", false, LOCKED_OFF, CONFIG_OFF, LOCKED_OFF, CONFIG_OFF,
         "The Boot Lock Is Already Off At Start-Up."},
        // "!" (FreeDOS: every menu choice) before the lock's INSTALL= line.
        {"LOCKOFF, !INSTALL=", false, INSTALLED_AUTOEXEC,
         "!INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n", LOCKED_OFF,
         "REM !INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n",
         "Done. The Boot Lock Will Not Run At Start-Up."},
        {"LOCKON, REM !INSTALL= and !SWITCHES=", true, LOCKED_OFF,
         "!SWITCHES=/F\r\nREM !INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n", INSTALLED_AUTOEXEC,
         "!SWITCHES=/F /N\r\n!INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n",
         "Done. The Boot Lock Will Run At Start-Up Again."},
        // FreeDOS asks for SWITCHES?= before the INSTALL= line runs, and F5 at the question would
        // skip it: LOCKON takes the "?" out (LOCKOFF leaves it).
        {"LOCKON, SWITCHES?=", true, LOCKED_OFF,
         "SWITCHES=/N\r\nREM " + FD_LOCK_LINE + "Switches?=/F\r\n", INSTALLED_AUTOEXEC,
         "SWITCHES=/N\r\n" + FD_LOCK_LINE + "Switches=/F /N\r\n",
         "Done. The Boot Lock Will Run At Start-Up Again."},
        {"LOCKOFF, SWITCHES?=", false, INSTALLED_AUTOEXEC,
         "SWITCHES=/N\r\n" + FD_LOCK_LINE + "SWITCHES?=/F\r\n", LOCKED_OFF,
         "SWITCHES=/N\r\nREM " + FD_LOCK_LINE + "SWITCHES?=/F\r\n",
         "Done. The Boot Lock Will Not Run At Start-Up."},
        {"LOCKOFF, CONFIG.SYS of the user's own", false, INSTALLED_AUTOEXEC,
         "FILES=30\r\nREM INSTALL=C:\\DOS\\SHARE.EXE\r\n", LOCKED_OFF,
         "FILES=30\r\nREM INSTALL=C:\\DOS\\SHARE.EXE\r\n",
         "Done. The Boot Lock Will Not Run At Start-Up."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc.write_file(AUTOEXEC, c.autoexec);
        pc.write_file(CONFIG, c.config);
        testpc::Outcome outcome = c.lock_on ? lockon(RIGHT) : lockoff(RIGHT);
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(pc.read_file(AUTOEXEC), c.autoexec_after);
        EXPECT_EQ(pc.read_file(CONFIG), c.config_after);
        EXPECT_EQ(row(16), centred(c.message));
        EXPECT_FALSE(work_files_left());
        EXPECT_FALSE(pc.file_exists("C:\\CONFIG.LKN") || pc.file_exists("C:\\CONFIG.LKO"));
    }
}

// Without a drive in the command tail, the files of the drive DOS started from.
TEST_F(BootSwitchTest, DefaultDriveIsTheDriveDosStartedFrom) {
    pc.add_drive('D');
    pc.set_boot_drive('D');
    pc.write_file("D:\\AUTOEXEC.BAT", INSTALLED_AUTOEXEC);
    pc.write_file("D:\\CONFIG.SYS", CONFIG_ON);

    EXPECT_EQ(lockoff(RIGHT).exit_code, 0);
    EXPECT_EQ(pc.read_file("D:\\AUTOEXEC.BAT"), LOCKED_OFF);
    EXPECT_EQ(pc.read_file("D:\\CONFIG.SYS"), CONFIG_OFF);
    EXPECT_EQ(pc.read_file(AUTOEXEC), INSTALLED_AUTOEXEC);
}

// A power loss at every file operation of LOCKOFF and LOCKON. The next start, before anything is
// repaired, finds AUTOEXEC.BAT whole in its old or new form, and runs the lock while AUTOEXEC.BAT
// still starts it; AUTOEXEC.BAT is missing only between its two renames, with both forms whole
// beside it and CONFIG.SYS starting the lock where DOS can. Running the same tool again then
// ends with both files switched and no work file. Also under a disk cache that writes behind, with
// the power cut once more when the tool has ended.
TEST_F(BootSwitchTest, PowerLossAtEveryStepThenTheNextStartAndARunAgain) {
    struct Case {
        const char* what;
        bool lock_on;
        uint16_t dos_version;
        std::optional<std::string> config_before, config_after;
    };
    const Case cases[] = {
        {"LOCKOFF", false, 622, CONFIG_ON, CONFIG_OFF},
        {"LOCKON", true, 622, CONFIG_OFF, CONFIG_ON},
        {"LOCKOFF, DOS 3.30 without CONFIG.SYS", false, 330, std::nullopt, std::nullopt},
        {"LOCKON, DOS 3.30 without CONFIG.SYS", true, 330, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        for (const testpc::TestMachine::DiskCache cache : testpc::DISK_CACHES) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(testpc::disk_cache_name(cache));
            const std::string& before = c.lock_on ? LOCKED_OFF : INSTALLED_AUTOEXEC;
            const std::string& after = c.lock_on ? INSTALLED_AUTOEXEC : LOCKED_OFF;
            pc.set_dos_version(c.dos_version);
            bool finished = false;
            for (int operations = 0; !finished && operations < 400; ++operations) {
                SCOPED_TRACE("power loss after " + std::to_string(operations) + " file operations");
                pc.set_disk_cache(cache);
                pc.write_file(AUTOEXEC, before);
                pc.file_system().delete_file(CONFIG);
                if (c.config_before) pc.write_file(CONFIG, *c.config_before);
                for (const char* work :
                     {"C:\\AUTOEXEC.LKN", "C:\\AUTOEXEC.LKO", "C:\\CONFIG.LKN", "C:\\CONFIG.LKO"}) {
                    pc.file_system().delete_file(work);
                }
                pc.power_loss_after(operations);
                testpc::Outcome outcome = c.lock_on ? lockon(RIGHT) : lockoff(RIGHT);
                pc.power_loss_after(-1);
                pc.power_cut();
                finished = outcome.kind != testpc::Outcome::power_lost;

                start_model::NextStart start = start_model::next_start(pc, 'C', c.dos_version);
                if (start.autoexec_present) {
                    EXPECT_TRUE(start.autoexec == before || start.autoexec == after);
                    if (start.autoexec == INSTALLED_AUTOEXEC) {
                        EXPECT_TRUE(start.lock_runs());
                    }
                } else {
                    EXPECT_EQ(pc.read_file("C:\\AUTOEXEC.LKO"), before);
                    EXPECT_EQ(pc.read_file("C:\\AUTOEXEC.LKN"), after);
                    if (c.config_before) {
                        EXPECT_TRUE(start.config_starts_lock);
                    }
                }

                // The user runs the same tool again.
                pc.clear_speaker();
                testpc::Outcome again = c.lock_on ? lockon(RIGHT) : lockoff(RIGHT);
                EXPECT_EQ(again.kind, testpc::Outcome::ended);
                EXPECT_EQ(again.exit_code, 0);
                EXPECT_EQ(pc.read_file(AUTOEXEC), after);
                EXPECT_EQ(pc.file_exists(CONFIG), c.config_after.has_value());
                if (c.config_after) {
                    EXPECT_EQ(pc.read_file(CONFIG), *c.config_after);
                }
                EXPECT_FALSE(work_files_left());
                EXPECT_FALSE(pc.file_exists("C:\\CONFIG.LKN") || pc.file_exists("C:\\CONFIG.LKO"));
            }
            EXPECT_TRUE(finished);
        }
    }
}

}  // namespace
}  // namespace tool_test

namespace tool_test {
namespace {

// The files DOS reads: FDCONFIG.SYS (not CONFIG.SYS) and the batch its SHELL= line names. LOCKOFF
// leaves every SWITCHES line as it is: it takes away nothing of the user's, and F5 and F8 stay
// off. LOCKON gives /N to a SWITCHES line that lacks it (one the user added since), as SETTLER
// does.
TEST_F(BootSwitchTest, FreeDosLayoutAndTheSwitchesLines) {
    const std::string shell =
        "SHELL=C:\\FREEDOS\\BIN\\COMMAND.COM C:\\FREEDOS\\BIN /P=C:\\FDAUTO.BAT\r\n";
    const std::string install = "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n";
    const std::string batch_on =
        "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\nSET DOSDIR=C:\\FREEDOS\r\n";
    const std::string batch_off =
        "@ECHO OFF\r\nCD\\VDX\r\nREM VELDRIX\r\nCD\\\r\nSET DOSDIR=C:\\FREEDOS\r\n";
    const std::string config_on = install + "!SWITCHES=/F /N\r\n" + shell;
    const std::string config_off = "REM " + install + "!SWITCHES=/F /N\r\n" + shell;
    pc.write_file("C:\\FDCONFIG.SYS", config_on);
    pc.write_file("C:\\FDAUTO.BAT", batch_on);
    pc.write_file("C:\\CONFIG.SYS", "FILES=20\r\n");

    ASSERT_EQ(lockoff(PASSWORD_1 + ENTER).exit_code, 0);
    EXPECT_EQ(pc.read_file("C:\\FDCONFIG.SYS"), config_off);
    EXPECT_EQ(pc.read_file("C:\\FDAUTO.BAT"), batch_off);
    EXPECT_EQ(pc.read_file(AUTOEXEC), INSTALLED_AUTOEXEC);
    EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"), "FILES=20\r\n");

    // The user adds a SWITCHES line of their own while the lock is off.
    pc.write_file("C:\\FDCONFIG.SYS", config_off + "SWITCHES=/F\r\n");
    ASSERT_EQ(lockon(PASSWORD_1 + ENTER).exit_code, 0);
    EXPECT_EQ(pc.read_file("C:\\FDCONFIG.SYS"), config_on + "SWITCHES=/F /N\r\n");
    EXPECT_EQ(pc.read_file("C:\\FDAUTO.BAT"), batch_on);
    EXPECT_FALSE(pc.file_exists("C:\\FDAUTO.LKN") || pc.file_exists("C:\\FDAUTO.LKO") ||
                 pc.file_exists("C:\\FDCONFIG.LKN") || pc.file_exists("C:\\FDCONFIG.LKO"));

    // With every line on, a SWITCHES line without /N is still something to do for LOCKON.
    pc.write_file("C:\\FDCONFIG.SYS", config_on + "SWITCHES=/E\r\n");
    ASSERT_EQ(lockon(PASSWORD_1 + ENTER).exit_code, 0);
    EXPECT_EQ(pc.read_file("C:\\FDCONFIG.SYS"), config_on + "SWITCHES=/E /N\r\n");
    EXPECT_EQ(row(16), centred("Done. The Boot Lock Will Run At Start-Up Again."));
}

// A SHELL= line that runs no start batch (/D): only the configuration file starts the lock, and
// only it is switched; the start batch need not be there.
TEST_F(BootSwitchTest, NoStartBatchOnlyTheConfigurationFile) {
    pc.file_system().delete_file(AUTOEXEC);
    pc.write_file("C:\\CONFIG.SYS",
                  "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\nSHELL=C:\\COMMAND.COM /D /P\r\n");
    ASSERT_EQ(lockoff(PASSWORD_1 + ENTER).exit_code, 0);
    EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"),
              "REM INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\nSHELL=C:\\COMMAND.COM /D /P\r\n");
    EXPECT_FALSE(pc.file_exists(AUTOEXEC));
}

}  // namespace
}  // namespace tool_test

namespace tool_test {
namespace {

// DOS gives the INSTALL= line's program no environment: LOCKON gives that line the password-file
// key under which it has just checked key 1's password (none for the default), also when the lock
// was on already; LOCKOFF leaves the key as it is.
TEST_F(BootSwitchTest, LockonGivesTheInstallLineTheKeyOfThisRun) {
    const std::string install = "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX";
    const std::string head = "SWITCHES=/N\r\n";
    struct Case {
        const char* what;
        const char* key;  // VELDRIX_PWKEY for the run, nullptr: unset
        std::string before, after;
    };
    const Case cases[] = {
        {"a key set, the lock off", "NEWKEY9", "REM " + install + "\r\nFILES=30\r\n",
         install + " VELDRIX_PWKEY=NEWKEY9\r\nFILES=30\r\n"},
        {"another key, the lock on", "NEWKEY9", install + " VELDRIX_PWKEY=OLD1\r\n",
         install + " VELDRIX_PWKEY=NEWKEY9\r\n"},
        {"back to the default", nullptr, install + " VELDRIX_PWKEY=OLD1\r\n", install + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc.write_file(AUTOEXEC, INSTALLED_AUTOEXEC);
        pc.write_file("C:\\CONFIG.SYS", head + c.before);
        if (c.key) {
            pc.set_env("VELDRIX_PWKEY", c.key);
            write_password_file("C:\\VDX\\PW1.DAT", PASSWORD_1, c.key);
        } else {
            pc.set_env("VELDRIX_PWKEY", "");
            write_password_file("C:\\VDX\\PW1.DAT", PASSWORD_1);
        }
        ASSERT_EQ(lockon(PASSWORD_1 + ENTER).exit_code, 0);
        EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"), head + c.after);
        EXPECT_EQ(row(16), centred("Done. The Boot Lock Will Run At Start-Up Again."));
        ASSERT_EQ(lockoff(PASSWORD_1 + ENTER).exit_code, 0);
        EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"), head + "REM " + c.after);
    }
}

}  // namespace
}  // namespace tool_test

namespace tool_test {
namespace {

const std::string FD_INSTALL = "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n";
const std::string FD_BATCH_ON =
    "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\nSET DOSDIR=C:\\FREEDOS\r\n";
const std::string FD_BATCH_OFF =
    "@ECHO OFF\r\nCD\\VDX\r\nREM VELDRIX\r\nCD\\\r\nSET DOSDIR=C:\\FREEDOS\r\n";
// A FreeDOS menu the user put back at the head of FDCONFIG.SYS after the installation, each choice
// with its own shell; 2 the default.
const std::string MENU_BACK =
    "!MENUCOLOR=7,0\r\nMENUDEFAULT=2,5\r\nMENU 1 - Work\r\nMENU 2 - Games\r\n";
const std::string MENU_BACK_OUT =
    "REM !MENUCOLOR=7,0\r\nREM MENUDEFAULT=2,5\r\nREM MENU 1 - Work\r\nREM MENU 2 - Games\r\n";
const std::string CHOICES =
    "1?DEVICE=C:\\FREEDOS\\BIN\\JEMMEX.EXE\r\n"
    "1?SHELL=C:\\COMMAND.COM /P=C:\\WORK.BAT\r\n2?SHELL=C:\\COMMAND.COM /P=C:\\FDAUTO.BAT\r\n";
const std::string CHOICE_2 =
    "REM 1?DEVICE=C:\\FREEDOS\\BIN\\JEMMEX.EXE\r\n"
    "REM 1?SHELL=C:\\COMMAND.COM /P=C:\\WORK.BAT\r\nSHELL=C:\\COMMAND.COM /P=C:\\FDAUTO.BAT\r\n";

// At FreeDOS's "Select from Menu" F5 skips every line, the lock's too: LOCKON shows SETTLER's page
// and, with Y, takes the menu out for its default choice as SETTLER does (lock on or off before);
// N or Esc change nothing and say so, never "Done". SETTLER's SWITCHES=/N comes back where no
// SWITCHES line is read at every start. The batch of the default choice is the one switched.
TEST_F(BootSwitchTest, LockonTakesOutAMenuPutBackAfterThePage) {
    struct Case {
        const char* what;
        std::string config, batch;
        std::string keys;  // before the password
        std::string config_after, batch_after;
        const char* message;
    };
    const std::string lock_off = "SWITCHES=/N\r\nREM " + FD_INSTALL;
    const std::string lock_on = "SWITCHES=/N\r\n" + FD_INSTALL;
    const Case cases[] = {
        {"the lock off, Y", MENU_BACK + lock_off + CHOICES, FD_BATCH_OFF, "y",
         MENU_BACK_OUT + lock_on + CHOICE_2, FD_BATCH_ON,
         "Done. The Boot Lock Will Run At Start-Up Again."},
        {"the lock on, an extended key, then Y", MENU_BACK + lock_on + CHOICES, FD_BATCH_ON,
         std::string("\0\x15Y", 3), MENU_BACK_OUT + lock_on + CHOICE_2, FD_BATCH_ON,
         "Done. The Boot Lock Will Run At Start-Up Again."},
        {"N", MENU_BACK + lock_off + CHOICES, FD_BATCH_OFF, "xn", MENU_BACK + lock_off + CHOICES,
         FD_BATCH_OFF, "The Menu Stays. Nothing Was Changed."},
        {"Esc", MENU_BACK + lock_on + CHOICES, FD_BATCH_ON, "\x1b", MENU_BACK + lock_on + CHOICES,
         FD_BATCH_ON, "The Menu Stays. Nothing Was Changed."},
        // The only SWITCHES line is of the other choice: SETTLER's own goes at the head.
        {"no SWITCHES line for every start",
         MENU_BACK + "1?SWITCHES=/F\r\nREM " + FD_INSTALL + CHOICES, FD_BATCH_OFF, "y",
         "SWITCHES=/N\r\n" + MENU_BACK_OUT + "REM 1?SWITCHES=/F\r\n" + FD_INSTALL + CHOICE_2,
         FD_BATCH_ON, "Done. The Boot Lock Will Run At Start-Up Again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc.write_file("C:\\FDCONFIG.SYS", c.config);
        pc.write_file("C:\\FDAUTO.BAT", c.batch);
        pc.write_file("C:\\WORK.BAT", "ECHO work\r\n");
        testpc::Outcome outcome = lockon(c.keys + PASSWORD_1 + ENTER);
        const bool done = c.message[0] == 'D';
        EXPECT_EQ(outcome.exit_code, done ? 0 : 1);
        EXPECT_EQ(pc.read_file("C:\\FDCONFIG.SYS"), c.config_after);
        EXPECT_EQ(pc.read_file("C:\\FDAUTO.BAT"), c.batch_after);
        EXPECT_EQ(pc.read_file("C:\\WORK.BAT"), "ECHO work\r\n");
        EXPECT_EQ(pc.read_file(AUTOEXEC), INSTALLED_AUTOEXEC);
        EXPECT_EQ(row(16), centred(c.message));
        EXPECT_EQ(row(14), "") << "the page is gone";
        EXPECT_EQ(row(15), "");
        EXPECT_FALSE(pc.file_exists("C:\\FDCONFIG.LKN") || pc.file_exists("C:\\FDCONFIG.LKO") ||
                     pc.file_exists("C:\\FDCONFIG.VDX") || pc.file_exists("C:\\CONFIG.SYS"));
        if (!done) continue;
        // The next LOCKON finds nothing left to do: it asks for nothing.
        EXPECT_EQ(lockon("").exit_code, 0);
        EXPECT_EQ(row(16), centred("The Boot Lock Is Already On At Start-Up."));
        EXPECT_EQ(pc.read_file("C:\\FDCONFIG.SYS"), c.config_after);
    }
}

// The page itself, cell by cell, while it waits for Y or N; nothing is changed yet.
TEST_F(BootSwitchTest, MenuPageNamesTheFileAndTheChoiceKept) {
    const std::string config = MENU_BACK + "SWITCHES=/N\r\nREM " + FD_INSTALL + CHOICES;
    pc.write_file("C:\\FDCONFIG.SYS", config);
    pc.write_file("C:\\FDAUTO.BAT", FD_BATCH_OFF);
    pc.type("x");
    EXPECT_EQ(pc.run(lockon_main).kind, testpc::Outcome::out_of_keys);
    EXPECT_EQ(row(6), centred("Turn The Boot Lock On At Start-Up"));
    EXPECT_EQ(row(10), std::string(39, ' ') + "Note!");
    EXPECT_EQ(row(12),
              "    C:\\FDCONFIG.SYS holds a start menu. At its \"Select from Menu\" F5 skips");
    EXPECT_EQ(row(13),
              "    every line of the file, those that start VELDRIX too. So the menu will");
    EXPECT_EQ(row(14), "    be taken out: the lines of its default choice, 2, will run at every");
    EXPECT_EQ(row(15), "    start without it. The menu's own lines stay in the file after REM.");
    EXPECT_EQ(row(20), std::string(23, ' ') + "Y = Take The Menu Out     N = Quit");
    EXPECT_EQ(pc.attr_at(24, 20), 0x0E);
    EXPECT_EQ(pc.attr_at(40, 10), 0x8E);
    EXPECT_EQ(pc.attr_at(5, 12), 0x0F);
    EXPECT_EQ(pc.read_file("C:\\FDCONFIG.SYS"), config);
}

}  // namespace
}  // namespace tool_test
