// The installer and the start-up files over more than one run: its own lines replaced instead of
// added again, the saved files kept after a crash, CONFIG.SYS where DOS runs INSTALL= lines, and a
// power loss at every file operation followed by the next start and a run again.
#include <optional>
#include <tuple>

#include "settler_fixture.h"
#include "start_files/start_model.h"

namespace settler_test {
namespace {

const std::string ADDED = "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\n";
const std::string CONFIG_ADDED = "SWITCHES=/N\r\nINSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n";
const std::string OLD_CONFIG = "FILES=30\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\nBUFFERS=20\r\n";
const char* const WORK_FILES[] = {"C:\\AUTOEXEC.LKN", "C:\\AUTOEXEC.LKO", "C:\\AUTOEXEC.LKV",
                                  "C:\\CONFIG.LKN",   "C:\\CONFIG.LKO",   "C:\\CONFIG.LKV"};

std::string numbered_lines(int count, const std::string& word = "REM LINE ") {
    std::string lines;
    for (int i = 1; i <= count; ++i) lines += word + std::to_string(i) + "\r\n";
    return lines;
}

// The start-up files of drive C: as they stand.
struct StartFiles {
    std::optional<std::string> autoexec, autoexec_saved, config, config_saved;
    static StartFiles of(const testpc::TestMachine& pc) {
        auto file = [&pc](const char* path) -> std::optional<std::string> {
            if (!pc.file_exists(path)) return std::nullopt;
            return pc.read_file(path);
        };
        return {file("C:\\AUTOEXEC.BAT"), file("C:\\AUTOEXEC.VDX"), file("C:\\CONFIG.SYS"),
                file("C:\\CONFIG.VDX")};
    }
    void put_on(testpc::TestMachine& pc) const {
        auto put = [&pc](const char* path, const std::optional<std::string>& bytes) {
            pc.file_system().delete_file(path);
            if (bytes) pc.write_file(path, *bytes);
        };
        put("C:\\AUTOEXEC.BAT", autoexec);
        put("C:\\AUTOEXEC.VDX", autoexec_saved);
        put("C:\\CONFIG.SYS", config);
        put("C:\\CONFIG.VDX", config_saved);
    }
};

void expect_files(const StartFiles& now, const StartFiles& expected) {
    EXPECT_EQ(now.autoexec, expected.autoexec);
    EXPECT_EQ(now.autoexec_saved, expected.autoexec_saved);
    EXPECT_EQ(now.config, expected.config);
    EXPECT_EQ(now.config_saved, expected.config_saved);
}

void expect_no_work_files(const testpc::TestMachine& pc) {
    for (const char* work : WORK_FILES) EXPECT_FALSE(pc.file_exists(work)) << work;
}

// Runs a whole installation with the defaults on the rig's machine, from A:\ as a user would.
testpc::Outcome install_again(SettlerRig& rig) {
    rig.machine.change_directory("A:\\");
    rig.type_default_installation();
    return rig.run_settler();
}

// However often SETTLER runs, the lock's lines are there once and every user line after them
// once; the saved files keep the user's own files. The old files include the stress inputs.
TEST(StartFilesRerun, LockLinesOnceAndEveryUserLineOnce) {
    struct Case {
        const char* what;
        std::string old;
        std::string user_lines;  // as the new AUTOEXEC.BAT holds them
    };
    const std::string long_line(4096, 'x');
    const Case cases[] = {
        {"ten thousand lines", numbered_lines(10000), numbered_lines(10000)},
        {"lines of 4 KiB", long_line + "\r\n" + long_line + "y\r\nSHORT\r\n" + long_line,
         long_line + "\r\n" + long_line + "y\r\nSHORT\r\n" + long_line + "\r\n"},
        {"no final line end", numbered_lines(21) + "LAST", numbered_lines(21) + "LAST\r\n"},
        {"Ctrl-Z in the middle",
         numbered_lines(22) + "CUT\x1A"
                              "AFTER\r\n",
         numbered_lines(22) + "CUT\r\n"},
        {"echo off first", "@echo off\r\n" + numbered_lines(20), numbered_lines(20)},
        {"no old file lines", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettlerRig rig;
        rig.machine.write_file("C:\\AUTOEXEC.BAT", c.old);
        rig.machine.write_file("C:\\CONFIG.SYS", OLD_CONFIG);
        const StartFiles expected{ADDED + c.user_lines, c.old, CONFIG_ADDED + OLD_CONFIG,
                                  OLD_CONFIG};
        for (int run = 1; run <= 3; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            ASSERT_EQ(install_again(rig).kind, testpc::Outcome::rebooted);
            expect_files(StartFiles::of(rig.machine), expected);
            expect_no_work_files(rig.machine);
        }
    }
}

// What a run finds from before: an earlier installation (switched off, or with lines the user
// added), a start-up file that an earlier run's crash cut short, or one that is missing.
TEST(StartFilesRerun, EarlierFilesAreTakenAsTheyCame) {
    const std::string old = numbered_lines(30);
    struct Case {
        const char* what;
        StartFiles before;
        StartFiles after;
    };
    const std::vector<Case> cases = {
        {"switched off by LOCKOFF",
         {"@ECHO OFF\r\nCD\\VDX\r\nREM VELDRIX\r\nCD\\\r\n" + old, old,
          "SWITCHES=/N\r\nREM INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n" + OLD_CONFIG,
          OLD_CONFIG},
         {ADDED + old, old, CONFIG_ADDED + OLD_CONFIG, OLD_CONFIG}},
        {"user lines added after the installation",
         {ADDED + old + "SET TEMP=C:\\TMP\r\n", old, CONFIG_ADDED + OLD_CONFIG + "LASTDRIVE=Z\r\n",
          OLD_CONFIG},
         {ADDED + old + "SET TEMP=C:\\TMP\r\n", old, CONFIG_ADDED + OLD_CONFIG + "LASTDRIVE=Z\r\n",
          OLD_CONFIG}},
        {"installed elsewhere before",
         {"@ECHO OFF\r\nD:\r\nCD\\OLD\r\nVELDRIX\r\nC:\r\nCD\\\r\n" + old, std::nullopt,
          "INSTALL=D:\\OLD\\VELDRIX.EXE /BOOT D:\\OLD VELDRIX_PWKEY=K2\r\n" + OLD_CONFIG,
          std::nullopt},
         {ADDED + old, old, CONFIG_ADDED + OLD_CONFIG, OLD_CONFIG}},
        {"an earlier installation's lines ended by a lone LF",
         {"@ECHO OFF\nCD\\VDX\nVELDRIX\nCD\\\n" + old, std::nullopt,
          "SWITCHES=/N\nINSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\n" + OLD_CONFIG, std::nullopt},
         {ADDED + old, old, CONFIG_ADDED + OLD_CONFIG, OLD_CONFIG}},
        {"start-up files missing, saved files there",
         {std::nullopt, old, std::nullopt, OLD_CONFIG},
         {ADDED + old, old, CONFIG_ADDED + OLD_CONFIG, OLD_CONFIG}},
        {"nothing at all", {}, {ADDED, std::nullopt, CONFIG_ADDED, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettlerRig rig;
        c.before.put_on(rig.machine);
        install_again(rig);
        expect_files(StartFiles::of(rig.machine), c.after);
        expect_no_work_files(rig.machine);
    }
}

// An earlier run that a crash stopped while it wrote AUTOEXEC.BAT in place (as the installer once
// did) left the file cut short at any byte, the whole old file in AUTOEXEC.VDX: every old line
// comes back, none twice. The same for CONFIG.SYS, and for the lines as LOCKOFF leaves them.
TEST(StartFilesRerun, FileCutShortAtAnyByteGetsEveryLineBackFromTheSavedFile) {
    const std::string old = "@echo off\r\n" + numbered_lines(29);
    const std::string full = ADDED + numbered_lines(29);
    const std::string full_config = CONFIG_ADDED + OLD_CONFIG;
    struct Form {
        const char* what;
        std::string autoexec, config;
    };
    const Form forms[] = {
        {"as SETTLER writes them", full, full_config},
        {"switched off by LOCKOFF",
         "@ECHO OFF\r\nCD\\VDX\r\nREM VELDRIX\r\nCD\\\r\n" + numbered_lines(29),
         "SWITCHES=/N\r\nREM INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n" + OLD_CONFIG},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.what);
        const size_t longest = std::max(form.autoexec.size(), form.config.size());
        for (size_t cut = 0; cut <= longest; ++cut) {
            SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
            SettlerRig rig;
            StartFiles{form.autoexec.substr(0, cut), old, form.config.substr(0, cut), OLD_CONFIG}
                .put_on(rig.machine);
            ASSERT_EQ(install_again(rig).kind, testpc::Outcome::rebooted);
            expect_files(StartFiles::of(rig.machine), {full, old, full_config, OLD_CONFIG});
        }
    }
}

// CONFIG.SYS gets SWITCHES=/N unless a SWITCHES line says /N already, and the INSTALL= line with
// the installation directory and this run's password-file key; DOS before 4.00 keeps it as it was.
TEST(ConfigSys, LinesFollowTheDosVersionTheDirectoryAndTheKey) {
    struct Case {
        const char* what;
        uint16_t dos_version;
        std::optional<std::string> old;
        const char* key;  // VELDRIX_PWKEY, nullptr: unset
        const char* answers;
        std::optional<std::string> config;  // what C:\CONFIG.SYS holds afterwards
    };
    const std::string install = "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n";
    const Case cases[] = {
        {"DOS 3.30", 330, OLD_CONFIG, nullptr, "\r\r\r", OLD_CONFIG},
        {"DOS 3.30, none", 330, std::nullopt, nullptr, "\r\r\r", std::nullopt},
        {"DOS 4.00, none", 400, std::nullopt, nullptr, "\r\r\r", CONFIG_ADDED},
        {"SWITCHES=/N there", 622, "SWITCHES=/N\r\n" + OLD_CONFIG, nullptr, "\r\r\r",
         install + "SWITCHES=/N\r\n" + OLD_CONFIG},
        {"/n among others", 622, "FILES=30\r\n  switches = /F /n\r\n", nullptr, "\r\r\r",
         install + "FILES=30\r\n  switches = /F /n\r\n"},
        // DOS obeys the last of /F and /N: every SWITCHES line gets /N at its end, and no line of
        // SETTLER's own comes before them for a later one to override.
        {"SWITCHES without /N", 622, "SWITCHES=/F\r\n", nullptr, "\r\r\r",
         install + "SWITCHES=/F /N\r\n"},
        {"/N before /F", 622, "FILES=30\r\nSWITCHES=/N /F /E\r\nswitches /k\r\n", nullptr, "\r\r\r",
         install + "FILES=30\r\nSWITCHES=/N /F /E /N\r\nswitches /k /N\r\n"},
        // A FreeDOS menu is taken out (Y at its page) for its default choice: lines of other
        // choices become remarks, and the choice digits come before "!" as the kernel reads them.
        {"FreeDOS menu prefixes, no default: choice 0", 622, "!SWITCHES=/F\r\n12?SWITCHES=/E\r\n",
         nullptr, "\r\r\ry", install + "!SWITCHES=/F /N\r\nREM 12?SWITCHES=/E\r\n"},
        {"12?!SWITCHES=/F of the default choice", 622,
         "MENUDEFAULT=1,5\r\nMENU 1 - One\r\n12?!SWITCHES=/F\r\n", nullptr, "\r\r\ry",
         install + "REM MENUDEFAULT=1,5\r\nREM MENU 1 - One\r\n!SWITCHES=/F /N\r\n"},
        {"12?!SWITCHES=/F of another choice", 622,
         "MENUDEFAULT=3,5\r\n12?!SWITCHES=/F\r\n3?FILES=30\r\n", nullptr, "\r\r\ry",
         CONFIG_ADDED + "REM MENUDEFAULT=3,5\r\nREM 12?!SWITCHES=/F\r\nFILES=30\r\n"},
        // FreeDOS asks for SWITCHES?= before any INSTALL= line, and F5 at its question skips the
        // lock's: the line loses its "?" and gets /N, and the head gets SETTLER's own line.
        {"SWITCHES?= asked for", 622, "SWITCHES?=/F\r\nswitches? = /E\r\n2?FILES?=9\r\n", nullptr,
         "\r\r\ry", CONFIG_ADDED + "SWITCHES=/F /N\r\nswitches = /E /N\r\nREM 2?FILES?=9\r\n"},
        {"SWITCHESX is another word", 622, "SWITCHESX=/F\r\n", nullptr, "\r\r\r",
         CONFIG_ADDED + "SWITCHESX=/F\r\n"},
        {"REM SWITCHES=/N does not count", 622, "REM SWITCHES=/N\r\n", nullptr, "\r\r\r",
         CONFIG_ADDED + "REM SWITCHES=/N\r\n"},
        {"with the key", 622, OLD_CONFIG, "MYKEY7", "\r\r\r",
         "SWITCHES=/N\r\nINSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX VELDRIX_PWKEY=MYKEY7\r\n" +
             OLD_CONFIG},
        {"a key the lock refuses is left out", 622, OLD_CONFIG, "MY;KEY", "\r\r\r",
         CONFIG_ADDED + OLD_CONFIG},
        {"another drive and directory", 622, OLD_CONFIG, nullptr, "D\rLOCK\r\r",
         "SWITCHES=/N\r\nINSTALL=D:\\LOCK\\VELDRIX.EXE /BOOT D:\\LOCK\r\n" + OLD_CONFIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettlerRig rig;
        rig.machine.add_drive('D');
        rig.machine.set_dos_version(c.dos_version);
        rig.machine.file_system().delete_file("C:\\CONFIG.SYS");
        if (c.old) rig.machine.write_file("C:\\CONFIG.SYS", *c.old);
        if (c.key) rig.machine.set_env("VELDRIX_PWKEY", c.key);
        rig.machine.type(std::string("\r") + c.answers + "n\r");
        ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::rebooted);
        StartFiles now = StartFiles::of(rig.machine);
        EXPECT_EQ(now.config, c.config);
        EXPECT_EQ(now.config_saved, c.config == c.old ? std::nullopt : c.old);
    }
}

// Without an answer the files go to the drive DOS started from, the default the page shows.
TEST(BootDrive, DefaultIsTheDriveDosStartedFrom) {
    {
        SettlerRig rig;
        rig.machine.set_boot_drive('D');
        rig.machine.type("\r\r\r");
        ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::out_of_keys);
        rig.expect_cells(51, 14, "D", attribute(15));
    }
    SettlerRig rig;
    rig.machine.add_drive('D');
    rig.machine.set_boot_drive('D');
    rig.machine.write_file("D:\\AUTOEXEC.BAT", numbered_lines(20));
    rig.type_default_installation();
    ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::rebooted);
    EXPECT_EQ(rig.machine.read_file("D:\\AUTOEXEC.BAT"),
              "@ECHO OFF\r\nC:\r\nCD\\VDX\r\nVELDRIX\r\nD:\r\nCD\\\r\n" + numbered_lines(20));
    EXPECT_EQ(rig.machine.read_file("D:\\CONFIG.SYS"), CONFIG_ADDED);
    EXPECT_FALSE(rig.machine.file_exists("C:\\CONFIG.SYS"));
}

// A LOCKOFF that lost power between its two renames left no AUTOEXEC.BAT, its two forms in the
// work files and no AUTOEXEC.VDX: SETTLER finishes that rewrite first and keeps every line.
TEST(StartFilesRerun, InterruptedSwitchIsFinishedFirst) {
    const std::string user_lines = numbered_lines(25);
    SettlerRig rig;
    rig.machine.file_system().delete_file("C:\\AUTOEXEC.BAT");
    rig.machine.write_file("C:\\AUTOEXEC.LKO", ADDED + user_lines);
    rig.machine.write_file("C:\\AUTOEXEC.LKN",
                           "@ECHO OFF\r\nCD\\VDX\r\nREM VELDRIX\r\nCD\\\r\n" + user_lines);
    ASSERT_EQ(install_again(rig).kind, testpc::Outcome::rebooted);
    expect_files(StartFiles::of(rig.machine),
                 {ADDED + user_lines, user_lines, CONFIG_ADDED, std::nullopt});
    expect_no_work_files(rig.machine);
}

// A power loss at every file operation of SETTLER: the next start finds each start-up file whole,
// in its old or its new form, and runs the lock if it ran before; a start-up file is missing only
// between the two renames of its rewrite, with both forms whole beside it and CONFIG.SYS starting
// the lock meanwhile where DOS can. Running SETTLER again then ends as one whole run would.
// Each case of the sweep is a test of its own, so that the cases run side by side.
struct PowerLossCase {
    const char* what;
    uint16_t dos_version;
    StartFiles before;
    StartFiles after;
};

PowerLossCase power_loss_case(int index) {
    const std::string old_autoexec = "@ECHO OFF\r\n" + numbered_lines(30, "SET V");
    const StartFiles fresh{old_autoexec, std::nullopt, OLD_CONFIG, std::nullopt};
    const StartFiles installed{ADDED + numbered_lines(30, "SET V"), old_autoexec,
                               CONFIG_ADDED + OLD_CONFIG, OLD_CONFIG};
    const PowerLossCase cases[] = {
        {"first installation", 622, fresh, installed},
        {"over an installation", 622, installed, installed},
        {"first installation, DOS 3.30",
         330,
         fresh,
         {installed.autoexec, old_autoexec, OLD_CONFIG, std::nullopt}},
        // A run over files that already hold the new form leaves them in place.
        {"over an installation, DOS 3.30",
         330,
         {installed.autoexec, old_autoexec, OLD_CONFIG, std::nullopt},
         {installed.autoexec, old_autoexec, OLD_CONFIG, std::nullopt}},
    };
    return cases[index];
}

constexpr const char* POWER_LOSS_CASE_NAMES[] = {"FirstInstallation", "OverAnInstallation",
                                                 "FirstInstallationDos330",
                                                 "OverAnInstallationDos330"};

// Each case also runs under a disk cache that writes behind: the power loss then also takes every
// write not committed (COPY's), and the restart every write not flushed.
using DiskCache = testpc::TestMachine::DiskCache;

class StartFilesPowerLoss : public ::testing::TestWithParam<std::tuple<int, DiskCache>> {};

TEST_P(StartFilesPowerLoss, NextStartAndARunAgainLoseNothing) {
    const PowerLossCase c = power_loss_case(std::get<0>(GetParam()));
    const DiskCache cache = std::get<1>(GetParam());
    {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(testpc::disk_cache_name(cache));
        bool finished = false;
        for (int operations = 0; !finished && operations < 2000; ++operations) {
            SCOPED_TRACE("power loss after " + std::to_string(operations) + " file operations");
            SettlerRig rig;
            testpc::TestMachine& pc = rig.machine;
            pc.set_disk_cache(cache);
            pc.set_dos_version(c.dos_version);
            c.before.put_on(pc);
            bool lock_on_before = start_model::next_start(pc, 'C', c.dos_version).lock_runs();
            pc.power_loss_after(operations);
            rig.type_default_installation();
            testpc::Outcome outcome = rig.run_settler();
            pc.power_loss_after(-1);
            finished = outcome.kind != testpc::Outcome::power_lost;
            if (finished) {
                EXPECT_EQ(outcome.kind, testpc::Outcome::rebooted);
                expect_files(StartFiles::of(pc), c.after);
                break;
            }

            // The next start, before anything is repaired.
            StartFiles now = StartFiles::of(pc);
            start_model::NextStart start = start_model::next_start(pc, 'C', c.dos_version);
            if (lock_on_before) {
                EXPECT_TRUE(start.lock_runs());
            }
            if (now.autoexec) {
                EXPECT_TRUE(now.autoexec == c.before.autoexec || now.autoexec == c.after.autoexec);
            } else {
                EXPECT_TRUE(pc.file_exists("C:\\AUTOEXEC.LKN") &&
                            pc.file_exists("C:\\AUTOEXEC.LKO"));
                EXPECT_EQ(pc.read_file("C:\\AUTOEXEC.LKO"), *c.before.autoexec);
                EXPECT_EQ(pc.read_file("C:\\AUTOEXEC.LKN"), *c.after.autoexec);
                if (c.dos_version >= 400) {
                    EXPECT_TRUE(start.config_starts_lock);
                }
            }
            if (now.config) {
                EXPECT_TRUE(now.config == c.before.config || now.config == c.after.config);
            } else {
                EXPECT_EQ(pc.read_file("C:\\CONFIG.LKO"), *c.before.config);
                EXPECT_EQ(pc.read_file("C:\\CONFIG.LKN"), *c.after.config);
            }

            // The user runs SETTLER again.
            ASSERT_EQ(install_again(rig).kind, testpc::Outcome::rebooted);
            expect_files(StartFiles::of(pc), c.after);
            expect_no_work_files(pc);
        }
        EXPECT_TRUE(finished);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sweep, StartFilesPowerLoss,
    ::testing::Combine(::testing::Range(0, 4), ::testing::ValuesIn(testpc::DISK_CACHES)),
    [](const ::testing::TestParamInfo<std::tuple<int, DiskCache>>& info) {
        return std::string(POWER_LOSS_CASE_NAMES[std::get<0>(info.param)]) +
               (std::get<1>(info.param) == DiskCache::write_behind ? "WriteBehind" : "");
    });

// The same on a FreeDOS 1.x layout, over an installation: FDCONFIG.SYS names FDAUTO.BAT, and a
// CONFIG.SYS of the user's beside it or none. At every power loss the next start, as FreeDOS
// reads the files, starts the lock, also in the moment between FDCONFIG.SYS's renames (when the
// kernel reads CONFIG.SYS); the user's CONFIG.SYS is never lost, and a run again leaves it as it
// was.
TEST(StartFilesPowerLoss, FreeDosLayoutOverAnInstallationAlwaysStartsTheLock) {
    const std::string fdconfig = "FILES=40\r\nSHELL=C:\\COMMAND.COM /E:1024 /P=C:\\FDAUTO.BAT\r\n";
    const std::string fdauto = "@ECHO OFF\r\nSET DOSDIR=C:\\FREEDOS\r\n";
    const std::string installed_fdconfig = CONFIG_ADDED + fdconfig;
    // An earlier installation's lines with a cipher key setting that is no longer set.
    const std::string earlier_fdconfig =
        "SWITCHES=/N\r\nINSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX VELDRIX_PWKEY=Other77\r\n" +
        fdconfig;
    const std::string installed_fdauto = ADDED + "SET DOSDIR=C:\\FREEDOS\r\n";
    for (const std::optional<std::string>& user_config :
         {std::optional<std::string>(), std::optional<std::string>("FILES=20\r\n")}) {
        for (const testpc::TestMachine::DiskCache cache : testpc::DISK_CACHES) {
            SCOPED_TRACE(user_config ? "a CONFIG.SYS of the user's" : "no CONFIG.SYS");
            SCOPED_TRACE(testpc::disk_cache_name(cache));
            bool finished = false;
            bool gap_seen = false;
            for (int operations = 0; !finished && operations < 2000; ++operations) {
                SCOPED_TRACE("power loss after " + std::to_string(operations) + " file operations");
                SettlerRig rig;
                testpc::TestMachine& pc = rig.machine;
                pc.set_disk_cache(cache);
                pc.set_dos_version(710);
                pc.file_system().delete_file("C:\\AUTOEXEC.BAT");
                pc.write_file("C:\\FDCONFIG.SYS", earlier_fdconfig);
                pc.write_file("C:\\FDCONFIG.VDX", fdconfig);
                pc.write_file("C:\\FDAUTO.BAT", installed_fdauto);
                pc.write_file("C:\\FDAUTO.VDX", fdauto);
                if (user_config) pc.write_file("C:\\CONFIG.SYS", *user_config);
                pc.power_loss_after(operations);
                rig.type_default_installation();
                testpc::Outcome outcome = rig.run_settler();
                pc.power_loss_after(-1);
                finished = outcome.kind != testpc::Outcome::power_lost;
                gap_seen = gap_seen || !pc.file_exists("C:\\FDCONFIG.SYS");
                const start_model::NextStart start = start_model::freedos_next_start(pc, 'C');
                EXPECT_TRUE(start.config_starts_lock && start.autoexec_starts_lock);
                EXPECT_TRUE(!user_config || pc.read_file("C:\\CONFIG.SYS") == *user_config ||
                            pc.read_file("C:\\CONFIG.LKU") == *user_config);
                if (!finished) {
                    ASSERT_EQ(install_again(rig).kind, testpc::Outcome::rebooted);
                }

                EXPECT_EQ(pc.read_file("C:\\FDCONFIG.SYS"), installed_fdconfig);
                EXPECT_EQ(pc.read_file("C:\\FDAUTO.BAT"), installed_fdauto);
                EXPECT_EQ(pc.file_exists("C:\\CONFIG.SYS"), user_config.has_value());
                if (user_config) {
                    EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"), *user_config);
                }
                for (const char* work :
                     {"C:\\FDCONFIG.LKN", "C:\\FDCONFIG.LKO", "C:\\CONFIG.LKN", "C:\\CONFIG.LKU",
                      "C:\\CONFIG.LKS", "C:\\FDAUTO.LKN", "C:\\FDAUTO.LKO"}) {
                    EXPECT_FALSE(pc.file_exists(work)) << work;
                }
                if (::testing::Test::HasFailure()) return;  // one power loss's report is enough
            }
            EXPECT_TRUE(finished);
            EXPECT_TRUE(gap_seen) << "no power loss fell between FDCONFIG.SYS's renames";
        }
    }
}

}  // namespace
}  // namespace settler_test

namespace settler_test {
namespace {

// Whether the next start would run a whole boot lock from C:\VDX that finds its tools, from each
// file that names one: the configuration file's INSTALL= line (which the kernel runs before any
// recovery, and where no break reaches) and the start batch's VELDRIX line, which finds
// VELDRIX.COM before VELDRIX.EXE; the lock takes a tool under its work name for the moment an
// installation replaces it.
bool whole_lock_starts(const testpc::TestMachine& pc, const std::string& earlier) {
    start_model::NextStart start = start_model::next_start(pc, 'C', 622);
    auto whole = [&](const std::string& path) {
        if (!pc.file_exists(path)) return false;
        const std::string bytes = pc.read_file(path);
        return bytes == earlier || bytes == "contents of VELDRIX.EXE\r\n";
    };
    const bool standby = pc.file_exists("C:\\VDX\\VELDRIX.COM");
    bool lock = start.lock_runs();
    if (start.config_starts_lock) {
        EXPECT_TRUE(whole(start.config_lock_program)) << start.config_lock_program;
        lock = lock && whole(start.config_lock_program);
    }
    if (start.autoexec_starts_lock) {
        const std::string found = standby ? "C:\\VDX\\VELDRIX.COM" : "C:\\VDX\\VELDRIX.EXE";
        EXPECT_TRUE(whole(found)) << found;
        lock = lock && whole(found);
    }
    for (const char* tool :
         {CIPHER_BATCH_NAME, KEYSET_EXE, CIPHER_PROGRAM_A_NAME, CIPHER_PROGRAM_B_NAME}) {
        const std::string path = std::string("C:\\VDX\\") + tool;
        lock = lock && (pc.file_exists(path) || pc.file_exists(work_name(path)));
    }
    return lock;
}

// A power loss at every file operation of SETTLER run over an installation: every next start runs
// a whole lock (the earlier one or the new one), and SETTLER run again ends as one whole run.
TEST(StartFilesPowerLoss, ReinstallCutAtEveryStepKeepsAWholeLock) {
    const std::string earlier = "an earlier version\r\n";
    const std::string user_lines = numbered_lines(25, "SET V");
    for (const testpc::TestMachine::DiskCache cache : testpc::DISK_CACHES) {
        SCOPED_TRACE(testpc::disk_cache_name(cache));
        bool finished = false;
        for (int operations = 0; !finished && operations < 3000; ++operations) {
            SCOPED_TRACE("power loss after " + std::to_string(operations) + " file operations");
            SettlerRig rig;
            testpc::TestMachine& pc = rig.machine;
            pc.set_disk_cache(cache);
            pc.set_dos_version(622);
            pc.make_directory("C:\\VDX");
            for (const std::string& name : PACKAGE_NAMES)
                pc.write_file("C:\\VDX\\" + name, earlier);
            StartFiles{ADDED + user_lines, user_lines, CONFIG_ADDED + OLD_CONFIG, OLD_CONFIG}
                .put_on(pc);
            pc.power_loss_after(operations);
            rig.type_default_installation();
            testpc::Outcome outcome = rig.run_settler();
            pc.power_loss_after(-1);
            finished = outcome.kind != testpc::Outcome::power_lost;
            EXPECT_TRUE(whole_lock_starts(pc, earlier));
            if (finished) break;

            ASSERT_EQ(install_again(rig).kind, testpc::Outcome::rebooted);
            EXPECT_TRUE(whole_lock_starts(pc, earlier));
            for (const std::string& name : PACKAGE_NAMES) {
                EXPECT_EQ(pc.read_file("C:\\VDX\\" + name), "contents of " + name + "\r\n");
                EXPECT_FALSE(pc.file_exists(work_name("C:\\VDX\\" + name)));
            }
            EXPECT_FALSE(pc.file_exists("C:\\VDX\\VELDRIX.COM"));
            expect_no_work_files(pc);
        }
        EXPECT_TRUE(finished);
    }
}

}  // namespace
}  // namespace settler_test

namespace settler_test {
namespace {

// Over an installation, VELDRIX.EXE is replaced only while no line of CONFIG.SYS names it: the
// lock's lines name the standby in place and then VELDRIX.EXE again, so that the file ends as it
// was, also with a line of the user's own; one that cannot change in place (its name across two
// sectors of the file) stops the installation with VELDRIX.EXE as it was, and every line names a
// whole lock.
TEST(StartFilesReinstall, TheLockIsReplacedOnlyWhileNoLineNamesIt) {
    const std::string earlier = "an earlier version\r\n";
    const std::string users_line = "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n";
    // A REM line long enough that the user's line's extension begins at the sector's last byte.
    const size_t before_users_line = 512 - 1 - TextSpan("INSTALL=C:\\VDX\\VELDRIX.").size;
    const std::string filler =
        "REM " + std::string(before_users_line - CONFIG_ADDED.size() - 6, 'x') + "\r\n";
    struct Case {
        const char* what;
        std::string config;
        bool installed;
    };
    const Case cases[] = {
        {"the installer's own lines", CONFIG_ADDED + OLD_CONFIG, true},
        {"a line of the user's own too", CONFIG_ADDED + OLD_CONFIG + users_line, true},
        {"a line of the user's own across two sectors", CONFIG_ADDED + filler + users_line, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettlerRig rig;
        testpc::TestMachine& pc = rig.machine;
        pc.set_dos_version(622);
        pc.make_directory("C:\\VDX");
        for (const std::string& name : PACKAGE_NAMES) pc.write_file("C:\\VDX\\" + name, earlier);
        StartFiles{ADDED + numbered_lines(25), numbered_lines(25), c.config, OLD_CONFIG}.put_on(pc);
        rig.type_default_installation();
        const testpc::Outcome outcome = rig.run_settler();
        const std::string lock = pc.read_file("C:\\VDX\\VELDRIX.EXE");
        if (c.installed) {
            EXPECT_EQ(outcome.kind, testpc::Outcome::rebooted);
            EXPECT_EQ(lock, "contents of VELDRIX.EXE\r\n");
            EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"), c.config);
            EXPECT_FALSE(pc.file_exists("C:\\VDX\\VELDRIX.COM"));
            continue;
        }
        EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_NE(rig.text_at(1, 12, 80).find("Program file VELDRIX.EXE was not copied"),
                  std::string::npos);
        EXPECT_EQ(lock, earlier);
        int named = 0;
        for (const std::string& line : start_model::dos_lines(pc.read_file("C:\\CONFIG.SYS"))) {
            if (!start_model::config_line_starts_lock(line)) continue;
            ++named;
            const std::string program = start_model::config_line_program(line);
            EXPECT_TRUE(pc.read_file(program) == earlier ||
                        pc.read_file(program) == "contents of VELDRIX.EXE\r\n")
                << line;
        }
        EXPECT_EQ(named, 2);
    }
}

}  // namespace
}  // namespace settler_test
