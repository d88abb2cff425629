// LOCKOFF /REMOVE on the test machine: each start-up file layout installed by the installer's own
// rewrite, then changed by the owner or not, then the lock taken out: the owner's files as they
// were, with the owner's changes since; a power loss at every file operation and the next start.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/bounded_string.h"
#include "platform/platform.h"
#include "start_files/lock_lines.h"
#include "start_files/start_files.h"
#include "start_files/start_model.h"
#include "start_files/start_rewrite.h"
#include "tools/tool_fixture.h"

void lockoff_main();

namespace tool_test {
namespace {

using Files = std::map<std::string, std::optional<std::string>>;  // path: bytes, or missing

constexpr const char* RIGHT = "Moor4Gate\r";
const std::string INSTALL = "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n";
const std::string BATCH_HEAD = "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\n";
const std::string FD_SHELL =
    "SHELL=C:\\FREEDOS\\BIN\\COMMAND.COM C:\\FREEDOS\\BIN /E:1024 /P=C:\\FDAUTO.BAT\r\n";
const std::string FD_MENU = "MENU 1 = Work\r\nMENU 2 = Games\r\nMENUDEFAULT=1,5\r\n";
const char* const START_FILES[] = {"C:\\AUTOEXEC.BAT", "C:\\CONFIG.SYS", "C:\\FDCONFIG.SYS",
                                   "C:\\FDAUTO.BAT"};
const char* const SAVED_AND_WORK[] = {".VDX", ".LKN", ".LKO", ".LKV", ".LKU", ".LKS"};

std::string base_of(const std::string& path) {
    return path.substr(0, path.size() - 4);
}

// The installer's step on the start-up files, as SETTLER takes it with the default answers: the
// configuration file, then the batch its SHELL= line names.
void install_start_files() {
    static StartLayout layout;
    static StartFileRewrite rewrite;
    static LockLines lines;
    lines = LockLines();
    lines.target_drive.assign("C");
    lines.target_dir.assign("VDX");
    lines.boot_drive.assign("C");
    lines.with_install = make_install_line(lines, TextSpan());
    find_start_layout("C:\\", layout);
    rewrite.rewrite(StartRole::config, layout.config, lines, layout.config_reader);
    rewrite.rewrite(StartRole::batch, layout.batch, lines);
}

class RemoveTest : public ToolTest {
  protected:
    RemoveTest() {
        configure(1);
        pc.file_system().delete_file(AUTOEXEC);
    }

    void put(const Files& files) {
        for (const auto& [path, bytes] : files) {
            pc.file_system().delete_file(path);
            if (bytes) pc.write_file(path, *bytes);
        }
    }
    std::optional<std::string> file(const std::string& path) const {
        if (!pc.file_exists(path)) return std::nullopt;
        return pc.read_file(path);
    }
    // Every start-up file as it stands.
    Files start_files() const {
        Files now;
        for (const char* path : START_FILES) now[path] = file(path);
        return now;
    }
    void install() { ASSERT_EQ(pc.run(install_start_files).kind, testpc::Outcome::ended); }
    testpc::Outcome remove(const std::string& keys) {
        pc.set_command_tail(" /remove ");
        pc.type(keys);
        return pc.run(lockoff_main);
    }
    // No work file of any start-up file; the saved ones (.VDX) stay.
    void expect_no_work_files() const {
        for (const char* path : START_FILES) {
            for (const char* extension : SAVED_AND_WORK) {
                if (std::string(extension) == ".VDX") continue;
                EXPECT_FALSE(pc.file_exists(base_of(path) + extension)) << path << extension;
            }
        }
    }
};

struct Layout {
    const char* what;
    Files before;                                    // the owner's files before the installation
    std::function<void(testpc::TestMachine&)> edit;  // what the owner changed since, or nothing
    Files after;                                     // after the removal: `before` where empty
};

std::string appended(const testpc::TestMachine& pc, const std::string& path,
                     const std::string& lines) {
    return pc.read_file(path) + lines;
}

std::string lf_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "SET VARIABLE_" + std::to_string(i) + "=VALUE\n";
    return text;
}

std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

const std::vector<Layout>& layouts() {
    static const std::vector<Layout> cases = {
        {"ConfigSysAndAutoexecBat",
         {{"C:\\AUTOEXEC.BAT", "@echo off\r\nPATH C:\\DOS\r\nPROMPT $P$G\r\n"},
          {"C:\\CONFIG.SYS", "FILES=30\nSWITCHES=/F\r\nDEVICE=C:\\DOS\\HIMEM.SYS\x1A junk"}},
         nullptr,
         {}},
        {"FdconfigWithAShellBatch",
         {{"C:\\FDCONFIG.SYS", "!SWITCHES=/F\r\nLASTDRIVE=Z\r\n" + FD_SHELL},
          {"C:\\FDAUTO.BAT", "@ECHO OFF\r\nSET DOSDIR=C:\\FREEDOS\r\n"},
          {"C:\\CONFIG.SYS", "FILES=20\r\n"},
          {"C:\\AUTOEXEC.BAT", "REM not run\r\n"}},
         nullptr,
         {}},
        {"NoFilesBeforeTheInstallation", {}, nullptr, {}},
        {"FreeDosMenuTakenOut",
         {{"C:\\FDCONFIG.SYS",
           FD_MENU + "1?DEVICE=C:\\WORK.SYS\r\n2?DEVICE=C:\\GAMES.SYS\r\nSWITCHES?=/F\r\n" +
               FD_SHELL},
          {"C:\\FDAUTO.BAT", "SET DOSDIR=C:\\FREEDOS\r\n"}},
         nullptr,
         {}},
        {"OwnersLinesAddedSince",
         {{"C:\\AUTOEXEC.BAT", "@echo off\r\nPATH C:\\DOS\r\n"},
          {"C:\\CONFIG.SYS", "FILES=30\r\nSWITCHES=/F\r\n"}},
         [](testpc::TestMachine& pc) {
             pc.write_file(AUTOEXEC, appended(pc, AUTOEXEC, "SET TEMP=C:\\TMP\r\n"));
             pc.write_file("C:\\CONFIG.SYS", INSTALL + "DEVICE=C:\\FIRST.SYS\r\nFILES=30\r\n" +
                                                 "DEVICE=C:\\NEW.SYS\r\nSWITCHES=/F /N\r\n" +
                                                 "BUFFERS=20\r\n");
         },
         {{"C:\\AUTOEXEC.BAT", "@echo off\r\nPATH C:\\DOS\r\nSET TEMP=C:\\TMP\r\n"},
          {"C:\\CONFIG.SYS",
           "DEVICE=C:\\FIRST.SYS\r\nFILES=30\r\nDEVICE=C:\\NEW.SYS\r\nSWITCHES=/F\r\n"
           "BUFFERS=20\r\n"}}},
        {"OwnersLinesOnAPcThatHadNone",
         {},
         [](testpc::TestMachine& pc) {
             pc.write_file(AUTOEXEC, appended(pc, AUTOEXEC, "PATH C:\\DOS\r\n"));
             pc.write_file("C:\\CONFIG.SYS", appended(pc, "C:\\CONFIG.SYS", "FILES=40\r\n"));
         },
         {{"C:\\AUTOEXEC.BAT", "PATH C:\\DOS\r\n"}, {"C:\\CONFIG.SYS", "FILES=40\r\n"}}},
        {"OwnersLineDeletedSince",
         {{"C:\\AUTOEXEC.BAT", "PATH C:\\DOS\r\nPROMPT $P$G\r\nSET A=1\r\n"},
          {"C:\\CONFIG.SYS", "FILES=30\r\nBREAK=ON\r\nSWITCHES=/F\r\n"}},
         [](testpc::TestMachine& pc) {
             pc.write_file(AUTOEXEC, BATCH_HEAD + "PATH C:\\DOS\r\nSET A=1\r\n");
             pc.write_file("C:\\CONFIG.SYS", INSTALL + "FILES=30\r\nSWITCHES=/F /N\r\n");
         },
         {{"C:\\AUTOEXEC.BAT", "PATH C:\\DOS\r\nSET A=1\r\n"},
          {"C:\\CONFIG.SYS", "FILES=30\r\nSWITCHES=/F\r\n"}}},
        // Lines that end at a lone LF, longer than a line together: the installation kept them as
        // one, the echo-off line too.
        {"LoneLfLineEnds", {{"C:\\AUTOEXEC.BAT", "@echo off\n" + lf_lines(30)}}, nullptr, {}},
        {"LoneLfLineEndsAndALineAddedSince",
         {{"C:\\AUTOEXEC.BAT", "@echo off\n" + lf_lines(30)}},
         [](testpc::TestMachine& pc) {
             pc.write_file(AUTOEXEC, appended(pc, AUTOEXEC, "SET TEMP=C:\\TMP\r\n"));
         },
         {{"C:\\AUTOEXEC.BAT", crlf("@echo off\n" + lf_lines(30)) + "SET TEMP=C:\\TMP\r\n"}}},
        {"TurnedOffWithLockoffFirst",
         {{"C:\\AUTOEXEC.BAT", "PATH C:\\DOS\r\n"}, {"C:\\CONFIG.SYS", "FILES=30\r\n"}},
         [](testpc::TestMachine& pc) {
             pc.write_file(AUTOEXEC,
                           "@ECHO OFF\r\nCD\\VDX\r\nREM VELDRIX\r\nCD\\\r\nPATH C:\\DOS\r\n");
             pc.write_file("C:\\CONFIG.SYS", "SWITCHES=/N\r\nREM " + INSTALL + "FILES=30\r\n");
         },
         {}},
    };
    return cases;
}

class LayoutRemoval : public RemoveTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(LayoutRemoval, LeavesTheOwnersFilesAndNoLineOfTheLocks) {
    const Layout& layout = GetParam();
    put(layout.before);
    Files expected = start_files();
    for (const auto& [path, bytes] : layout.after) expected[path] = bytes;
    install();
    ASSERT_NE(start_files(), expected) << "the installation changed the files";
    if (layout.edit) layout.edit(pc);

    const testpc::Outcome outcome = remove(RIGHT);

    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(row(6), centred("Take The Boot Lock Out Of The Start-Up Files"));
    EXPECT_EQ(row(16), centred("Done. The Boot Lock Is Out Of The Start-Up Files."));
    EXPECT_EQ(row(18), centred("Its Own Files Stay Until You Delete Its Directory."));
    EXPECT_EQ(pc.attr_at(40, 16), 0x0B);
    for (const auto& [path, bytes] : expected) EXPECT_EQ(file(path), bytes) << path;
    expect_no_work_files();
    EXPECT_TRUE(pc.flushed_since_last_change());
    for (const char* kept : {"C:\\VDX\\PW1.DAT", "C:\\VDX\\VELDRIX.CFG"}) {
        EXPECT_TRUE(pc.file_exists(kept)) << kept;
    }
    const start_model::NextStart start = start_model::freedos_next_start(pc, 'C');
    EXPECT_FALSE(start.lock_runs());
    EXPECT_FALSE(start_model::next_start(pc, 'C', 622).lock_runs());

    // A second run finds nothing of the lock's and changes nothing.
    pc.clear_speaker();
    EXPECT_EQ(remove("").exit_code, 0);
    EXPECT_EQ(row(16), centred("The Boot Lock Is Not In The Start-Up Files."));
    for (const auto& [path, bytes] : expected) EXPECT_EQ(file(path), bytes) << path;
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutRemoval, ::testing::ValuesIn(layouts()),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             return std::string(info.param.what);
                         });

// Where the owner changed a line that the installation had changed, the page says what stays
// before anything changes: Y goes on (then the password), N leaves everything as it is.
TEST_F(RemoveTest, ThePageSaysWhatStaysOfTheOwnersChangedLines) {
    put({{"C:\\FDCONFIG.SYS", FD_MENU + "1?DEVICE=C:\\WORK.SYS\r\n2?DEVICE=C:\\GAMES.SYS\r\n" +
                                  "SWITCHES=/F\r\n" + FD_SHELL},
         {"C:\\FDAUTO.BAT", "SET DOSDIR=C:\\FREEDOS\r\n"}});
    install();
    const std::string installed = pc.read_file("C:\\FDCONFIG.SYS");
    // The owner edits the remark of choice 2's line and puts /E before the /N.
    const std::string changed = [&] {
        std::string text = installed;
        text.replace(text.find("REM 2?DEVICE=C:\\GAMES.SYS"), 25, "REM 2?DEVICE=C:\\GAMES2.SYS");
        text.replace(text.find("SWITCHES=/F /N"), 14, "SWITCHES=/F /E /N");
        return text;
    }();
    pc.write_file("C:\\FDCONFIG.SYS", changed);

    for (const char* answer : {"n", "\x1B"}) {
        EXPECT_EQ(remove(answer).exit_code, 1);
        EXPECT_EQ(row(16), centred("The Lock Stays. Nothing Was Changed."));
        EXPECT_EQ(pc.read_file("C:\\FDCONFIG.SYS"), changed);
        EXPECT_EQ(pc.read_file("C:\\FDAUTO.BAT"), BATCH_HEAD + "SET DOSDIR=C:\\FREEDOS\r\n");
    }

    pc.type_extended(0x3B);  // F1 and other keys: passed over
    const testpc::Outcome outcome = remove(std::string("xY") + RIGHT);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(pc.keys_left(), 0u);
    const std::string kept_out =
        "REM MENU 1 = Work\r\nREM MENU 2 = Games\r\nREM MENUDEFAULT=1,5\r\n";
    EXPECT_EQ(pc.read_file("C:\\FDCONFIG.SYS"),
              kept_out + "DEVICE=C:\\WORK.SYS\r\nREM 2?DEVICE=C:\\GAMES2.SYS\r\n" +
                  "SWITCHES=/F /E /N\r\n" + FD_SHELL);
    EXPECT_EQ(pc.read_file("C:\\FDAUTO.BAT"), "SET DOSDIR=C:\\FREEDOS\r\n");
}

// The page itself, cell by cell.
TEST_F(RemoveTest, ThePageCellByCell) {
    put({{"C:\\CONFIG.SYS", "SWITCHES=/F\r\nFILES=30\r\n"}, {AUTOEXEC, "PATH C:\\DOS\r\n"}});
    install();
    pc.write_file("C:\\CONFIG.SYS", INSTALL + "SWITCHES=/F /K /N\r\nFILES=30\r\n");
    pc.set_command_tail("/REMOVE");
    // No key typed: the run stops at the page, which stays on the screen.
    EXPECT_EQ(pc.run(lockoff_main).kind, testpc::Outcome::out_of_keys);
    EXPECT_EQ(row(6), centred("Take The Boot Lock Out Of The Start-Up Files"));
    EXPECT_EQ(row(10), std::string(39, ' ') + "Note!");
    EXPECT_EQ(pc.attr_at(40, 10), 0x8E);
    EXPECT_EQ(row(12), "    C:\\CONFIG.SYS was changed since the installation.");
    EXPECT_EQ(row(13), "    Lines you changed stay as they are now, with what VELDRIX gave them:");
    EXPECT_EQ(row(14), "      SWITCHES lines that keep /N: 1");
    EXPECT_EQ(row(15), "");
    EXPECT_EQ(row(20), std::string(23, ' ') + "Y = Take The Lock Out     N = Quit");
    EXPECT_EQ(pc.attr_at(24, 20), 0x0E);
    EXPECT_EQ(pc.attr_at(5, 12), 0x0F);
}

struct Refusal {
    const char* what;
    const char* tail;
    const char* keys;
    int exit_code;
    const char* message;
};

// Nothing changes without the right password, a usable tail, or the lock's lines.
TEST_F(RemoveTest, RefusesWithNothingChanged) {
    const Refusal refusals[] = {
        {"a wrong password", "/REMOVE", "moor4gate\r", 1, "Wrong Password! Nothing Was Changed."},
        {"Esc at the password", "/REMOVE", "Mo\x1B", 1, "Esc Pressed. Nothing Was Changed."},
        {"another word after it", "/REMOVE X Y", "", 1, "Usage: LOCKOFF /REMOVE [Drive:]"},
        {"a drive without the lock", "/REMOVE D:", "", 0,
         "The Boot Lock Is Not In The Start-Up Files."},
    };
    put({{AUTOEXEC, "PATH C:\\DOS\r\n"}, {"C:\\CONFIG.SYS", "FILES=30\r\n"}});
    install();
    pc.add_drive('D');
    const Files installed = start_files();
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        pc.set_command_tail(refusal.tail);
        pc.type(refusal.keys);
        const testpc::Outcome outcome = pc.run(lockoff_main);
        EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, refusal.exit_code);
        EXPECT_EQ(row(16), centred(refusal.message));
        EXPECT_EQ(start_files(), installed);
        expect_no_work_files();
    }
    // "/REMOVED" is no switch of LOCKOFF's: the usage of the plain LOCKOFF.
    pc.set_command_tail("/REMOVED");
    EXPECT_EQ(pc.run(lockoff_main).exit_code, 1);
    EXPECT_EQ(row(16), centred("Usage: LOCKOFF [Drive:]"));
}

// A power loss at every file operation of the removal, for each kind of layout and under both
// disk caches. The next start, before anything is repaired, either runs the lock or reads the
// owner's files as the removal leaves them: never a start without the lock while a line of the
// lock's is still meant to be in. Running LOCKOFF /REMOVE again then ends with the files removed
// and no work file left.
TEST_F(RemoveTest, PowerLossAtEveryStepThenTheNextStartAndARunAgain) {
    const std::vector<const Layout*> sweeps = {&layouts()[0], &layouts()[1], &layouts()[2],
                                               &layouts()[3], &layouts()[4]};
    for (const Layout* layout : sweeps) {
        for (const testpc::TestMachine::DiskCache cache : testpc::DISK_CACHES) {
            SCOPED_TRACE(layout->what);
            SCOPED_TRACE(testpc::disk_cache_name(cache));
            bool finished = false;
            for (int operations = 0; !finished && operations < 2000; ++operations) {
                SCOPED_TRACE("power loss after " + std::to_string(operations) + " file operations");
                pc.set_disk_cache(testpc::TestMachine::DiskCache::write_through);
                for (const char* path : START_FILES) {
                    for (const char* extension : SAVED_AND_WORK)
                        pc.file_system().delete_file(base_of(path) + extension);
                }
                put(layout->before);
                for (const char* path : START_FILES) {
                    if (layout->before.count(path) == 0) pc.file_system().delete_file(path);
                }
                Files expected = start_files();
                for (const auto& [path, bytes] : layout->after) expected[path] = bytes;
                install();
                if (layout->edit) layout->edit(pc);
                const Files installed = start_files();
                pc.set_disk_cache(cache);

                pc.power_loss_after(operations);
                const testpc::Outcome outcome = remove(RIGHT);
                pc.power_loss_after(-1);
                pc.power_cut();
                finished = outcome.kind != testpc::Outcome::power_lost;

                const start_model::NextStart start = start_model::freedos_next_start(pc, 'C');
                // The batch goes first: a batch that starts the lock from a configuration file
                // without the lock's lines (their /N, the menu taken out) would be skipped by F5.
                EXPECT_FALSE(start.autoexec_starts_lock && !start.config_starts_lock);
                if (!start.lock_runs()) {
                    // What the start reads is the owner's: the batch, and the configuration file
                    // it takes (a stand-in CONFIG.SYS holds FDCONFIG.SYS's new form), or none in
                    // the moment between the last file's two renames, both forms whole beside it.
                    const bool fd = expected["C:\\FDCONFIG.SYS"].has_value();
                    const std::string batch = fd ? "C:\\FDAUTO.BAT" : AUTOEXEC;
                    EXPECT_EQ(file(batch), expected[batch]);
                    const std::string config = fd ? "C:\\FDCONFIG.SYS" : "C:\\CONFIG.SYS";
                    const std::string read =
                        pc.file_exists("C:\\FDCONFIG.SYS") ? "C:\\FDCONFIG.SYS" : "C:\\CONFIG.SYS";
                    if (pc.file_exists(read) || !expected[config]) {
                        EXPECT_EQ(file(read), expected[config]);
                    } else {
                        EXPECT_EQ(file(base_of(config) + ".LKN"), expected[config]);
                        EXPECT_EQ(file(base_of(config) + ".LKO"), installed.at(config));
                    }
                }
                if (!finished) {
                    // The same run again, after the restart.
                    pc.clear_speaker();
                    const testpc::Outcome again = remove(RIGHT);
                    EXPECT_EQ(again.kind, testpc::Outcome::ended);
                    EXPECT_EQ(again.exit_code, 0);
                }
                for (const auto& [path, bytes] : expected) EXPECT_EQ(file(path), bytes) << path;
                expect_no_work_files();
                EXPECT_NE(installed, expected);
            }
            EXPECT_TRUE(finished);
        }
    }
}

}  // namespace
}  // namespace tool_test
