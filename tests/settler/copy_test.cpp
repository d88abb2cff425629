// The directory page, the copy under the progress bar, and the check that every file arrived.
#include "common/types.h"
#include "settler_fixture.h"

namespace settler_test {
namespace {

const char BAR = '\xB1';
const std::string FRAME_TOP = "\xDA" + std::string(33, '\xC4') + "\xBF";
const std::string FRAME_BOTTOM = "\xC0" + std::string(33, '\xC4') + "\xD9";

// What the screen showed as a command started.
struct Snapshot {
    std::string tail;
    int bar = 0;            // cells of the bar from column 25
    std::string name_line;  // row 6 from column 23
    int cursor_column = 0, cursor_row = 0;
    std::string row_9, row_10, row_11;
    uint8_t row_11_attr = 0;
    uint8_t row_10_attr = 0;     // at column 25
    bool cursor_hidden = false;  // start line 32
};

class CopyTest : public SettlerTest {
  protected:
    CopyTest() {
        dos.observe = [this](const testpc::CommandRun& run) {
            Snapshot shot;
            shot.tail = run.tail;
            while (shot.bar < 33 && machine.char_at(25 + shot.bar, 8) == uint8_t(BAR)) ++shot.bar;
            shot.name_line = machine.row_text(6).substr(22);
            shot.cursor_column = machine.cursor_column();
            shot.cursor_row = machine.cursor_row();
            shot.row_9 = machine.row_text(9);
            shot.row_10 = machine.row_text(10);
            shot.row_11 = machine.row_text(11);
            shot.row_11_attr = machine.attr_at(1, 11);
            shot.row_10_attr = machine.attr_at(25, 10);
            shot.cursor_hidden = machine.cursor_start_line() == 32;
            snapshots.push_back(shot);
        };
    }
    std::vector<Snapshot> snapshots;
};

TEST_F(CopyTest, BarGrowsWithEachFileAndTheNameLineNamesIt) {
    struct Row {
        int blanks_before, blanks_after, row, bar_after;
    };
    const Row rows[] = {
        {13, 19, 12, 6},  {13, 19, 12, 8},  {13, 19, 13, 10}, {13, 17, 14, 14},
        {13, 16, 15, 17}, {13, 16, 16, 21}, {13, 15, 17, 22}, {13, 15, 18, 23},
        {14, 17, 19, 24}, {14, 15, 20, 25}, {13, 15, 21, 26}, {13, 15, 22, 31},
    };
    type_default_installation();
    run_settler();
    ASSERT_GE(snapshots.size(), 14u);

    const Snapshot& md = snapshots[0];
    EXPECT_EQ(md.tail, "/CMD C:\\VDX");
    EXPECT_EQ(md.bar, 1);
    EXPECT_EQ(md.cursor_column, 29);
    EXPECT_EQ(md.cursor_row, 9);
    EXPECT_FALSE(md.cursor_hidden);
    EXPECT_EQ(md.row_9,
              std::string(28, ' ') + std::string(29, '\xC4') + "\xD9" + std::string(22, ' '));

    int bar_before = 2;
    for (int i = 0; i < 12; ++i) {
        const Snapshot& copy = snapshots[1 + i];
        const std::string& name = PACKAGE_NAMES[i];
        SCOPED_TRACE(name);
        EXPECT_EQ(copy.tail, "/C COPY " + name + " " + work_name("C:\\VDX\\" + name));
        EXPECT_EQ(copy.bar, bar_before);
        std::string line =
            std::string(rows[i].blanks_before, ' ') + name + std::string(rows[i].blanks_after, ' ');
        EXPECT_EQ(copy.name_line.substr(0, line.size()), line);
        EXPECT_EQ(copy.cursor_column, 26);
        EXPECT_EQ(copy.cursor_row, rows[i].row);
        EXPECT_EQ(copy.row_10.substr(24, 33), "Please Wait... Installing Veldrix");
        EXPECT_EQ(copy.row_10_attr, attribute(30));
        EXPECT_TRUE(copy.cursor_hidden);
        bar_before = rows[i].bar_after;
    }
    // The first command after the copy shows the finished page.
    const Snapshot& after = snapshots[13];
    EXPECT_EQ(after.tail, "/CC:");
    EXPECT_EQ(after.bar, 31);
    EXPECT_EQ(after.row_10, std::string(39, ' ') + "Done!" + std::string(36, ' '));
    EXPECT_EQ(after.row_11, std::string(80, ' '));
}

TEST_F(CopyTest, FinishedPageCellByCell) {
    // Stop at the manual question: the copy page has been replaced; look at it as the
    // installation directory is made current, right after the 2000 ms wait.
    machine.type("\r\r\r\r");
    std::string page[25];
    std::string attrs[25];
    dos.observe = [&](const testpc::CommandRun& run) {
        if (run.tail != "/CC:" || !page[0].empty()) return;
        for (int row = 1; row <= 24; ++row) {
            page[row] = machine.row_text(row);
            for (int column = 1; column <= 80; ++column)
                attrs[row] += char(machine.attr_at(column, row));
        }
        page[0] = "seen";
    };
    ASSERT_EQ(run_settler().kind, testpc::Outcome::out_of_keys);
    ASSERT_FALSE(page[0].empty());
    auto expect_at = [&](int column, int row, const std::string& text, uint8_t attr) {
        EXPECT_EQ(page[row].substr(column - 1, text.size()), text) << "row " << row;
        for (size_t i = 0; i < text.size(); ++i) {
            EXPECT_EQ(uint8_t(attrs[row][column - 1 + i]), attr)
                << "(" << column + i << "," << row << ")";
        }
    };
    expect_at(24, 7, FRAME_TOP, attribute(8));
    expect_at(24, 8, "\xB3", attribute(8));
    expect_at(25, 8, std::string(31, BAR), attribute(3));
    expect_at(56, 8, "**", attribute(15));
    expect_at(58, 8, "\xB3", attribute(8));
    expect_at(24, 9, FRAME_BOTTOM, attribute(8));
    expect_at(40, 10, "Done!", attribute(15));
    expect_at(23, 6, std::string(13, ' ') + "VELDRIX.DOC" + std::string(15, ' '), attribute(15));
    EXPECT_EQ(machine.commands().size(), 15u);  // MD, twelve copies, the drive and CD
}

TEST_F(CopyTest, ExistingDirectoryIsUsedAndTheRunGoesOn) {
    machine.make_directory("C:\\VDX");
    machine.write_file("C:\\VDX\\OLD.TXT", "old");
    type_default_installation();
    run_settler();
    for (const std::string& name : PACKAGE_NAMES) {
        EXPECT_EQ(machine.read_file("C:\\VDX\\" + name), "contents of " + name + "\r\n") << name;
    }
    EXPECT_EQ(machine.read_file("C:\\VDX\\OLD.TXT"), "old");
    EXPECT_EQ(dos.keyset_dirs, std::vector<std::string>{"C:\\VDX"});
}

// The interpreter could not be started for MD: the line under "Please Wait...", in its colour.
TEST_F(CopyTest, FailedStartOfTheDirectoryCommandIsReported) {
    machine.make_directory("C:\\VDX");
    dos.start_code = [](const testpc::CommandRun& run) -> uint16_t {
        return run.tail.rfind("/CMD", 0) == 0 ? 8 : 0;
    };
    machine.type("\r\r\r\r");
    ASSERT_EQ(run_settler().kind, testpc::Outcome::out_of_keys);
    ASSERT_GE(snapshots.size(), 14u);
    EXPECT_EQ(snapshots[13].row_11, "Could not execute COMMAND.COM" + std::string(51, ' '));
    EXPECT_EQ(snapshots[13].row_11_attr, attribute(30));
}

void expect_halted_before_keyset(SettlerRig& rig, const std::string& name) {
    EXPECT_EQ(rig.text_at(1, 12, 80), "         Program file " + name +
                                          " was not copied. Program has been halted." +
                                          std::string(80 - 63 - name.size(), ' '));
    rig.expect_cells(39, 10, "Error!", attribute(30));
    for (const std::string& tail : rig.tails()) {
        EXPECT_NE(tail, "/C KEYSET");
        EXPECT_EQ(tail.find("AUTOEXEC"), std::string::npos);
    }
    EXPECT_EQ(rig.machine.read_file("C:\\AUTOEXEC.BAT"), "PROMPT $P$G\r\nPATH C:\\DOS\r\n");
    EXPECT_FALSE(rig.machine.file_exists("C:\\AUTOEXEC.VDX"));
    EXPECT_EQ(rig.machine.cursor_row(), 24);
    EXPECT_NE(rig.machine.cursor_start_line(), 32);
}

// A file that did not arrive ends the run before KEYSET and before AUTOEXEC.BAT is touched.
TEST(CopyCheck, FileMissingAfterTheCopyHaltsWithItsName) {
    struct Case {
        const char* what;
        std::function<void(SettlerRig&)> arrange;
        std::string named;
    };
    const Case cases[] = {
        {"copy fails", [](SettlerRig& rig) { rig.dos.copies_that_fail = {LOCKON_COM}; },
         LOCKON_COM},
        {"last copy fails", [](SettlerRig& rig) { rig.dos.copies_that_fail = {MANUAL_DOC}; },
         MANUAL_DOC},
        {"COMSPEC not set", [](SettlerRig& rig) { rig.machine.unset_env("COMSPEC"); }, VELDRIX_EXE},
        {"copy cut short on a full disk",
         [](SettlerRig& rig) { rig.dos.copies_cut_short = {KEYSET_EXE}; }, KEYSET_EXE},
        {"copy fails over a file of an earlier installation",
         [](SettlerRig& rig) {
             rig.machine.make_directory("C:\\VDX");
             for (const std::string& name : PACKAGE_NAMES)
                 rig.machine.write_file("C:\\VDX\\" + name, "an earlier version\r\n");
             rig.dos.copies_that_fail = {WANDEL_EXE};
         },
         WANDEL_EXE},
        {"SETTLER.EXE not beside the package",
         [](SettlerRig& rig) { rig.machine.file_system().delete_file("A:\\SETTLER.EXE"); },
         SETTLER_EXE},
        {"interpreter fails from the fifth copy on",
         [](SettlerRig& rig) {
             rig.dos.start_code = [count = 0](const testpc::CommandRun&) mutable -> uint16_t {
                 return ++count > 5 ? 8 : 0;
             };
         },
         FILEWARD_EXE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettlerRig rig;
        c.arrange(rig);
        rig.type_default_installation();
        testpc::Outcome outcome = rig.run_settler();
        EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 1);
        if (outcome.kind == testpc::Outcome::ended) expect_halted_before_keyset(rig, c.named);
    }
}

// A file that lies only in the root directory is copied from there.
TEST_F(CopyTest, FileFoundOnlyInTheRootIsCopiedFromTheRoot) {
    machine.make_directory("A:\\PKG");
    for (const std::string& name : PACKAGE_NAMES) {
        if (name != MORVANE_EXE) {
            machine.write_file("A:\\PKG\\" + name, machine.read_file("A:\\" + name));
            machine.file_system().delete_file("A:\\" + name);
        }
    }
    machine.change_directory("A:\\PKG");
    type_default_installation();
    testpc::Outcome outcome = run_settler();
    EXPECT_EQ(outcome.kind, testpc::Outcome::rebooted);
    std::vector<std::string> all = tails();
    ASSERT_GE(all.size(), 5u);
    EXPECT_EQ(all[4], "/C COPY \\MORVANE.EXE C:\\VDX\\MORVANE.LKE");
    EXPECT_EQ(all[1], "/C COPY VELDRIX.EXE C:\\VDX\\VELDRIX.LKE");
    EXPECT_EQ(machine.read_file("C:\\VDX\\MORVANE.EXE"), "contents of MORVANE.EXE\r\n");
}

// A failed copy leaves no broken program behind: the files this run put into the installation
// directory are removed, and so is every copy cut short; where an earlier installation was, every
// file stays whole: this run's copies up to the one that failed, the earlier ones from it on (a
// copy takes a file's place only once it holds every byte), so that it still starts.
TEST(CopyCheck, FailedCopyRemovesTheFilesOfThisRun) {
    struct Case {
        const char* what;
        bool earlier_installation;
        std::set<std::string> cut_short, failing;
        std::set<std::string> left;     // the package files in C:\VDX afterwards
        std::set<std::string> earlier;  // those of them still of the earlier installation
    };
    std::set<std::string> from_the_fourth(PACKAGE_NAMES.begin() + 3, PACKAGE_NAMES.end());
    std::set<std::string> from_the_third(PACKAGE_NAMES.begin() + 2, PACKAGE_NAMES.end());
    std::set<std::string> all(PACKAGE_NAMES.begin(), PACKAGE_NAMES.end());
    const Case cases[] = {
        {"disk full from the fourth file on", false, from_the_fourth, {}, {}, {}},
        {"disk full over an earlier installation", true, from_the_fourth, {}, all, from_the_fourth},
        {"one copy fails over an earlier installation",
         true,
         {},
         {WANDEL_EXE},
         all,
         from_the_third},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettlerRig rig;
        rig.machine.make_directory("C:\\VDX");
        rig.machine.write_file("C:\\VDX\\VELDRIX.CFG", "1\r\n");
        if (c.earlier_installation) {
            for (const std::string& name : PACKAGE_NAMES) {
                rig.machine.write_file("C:\\VDX\\" + name, "an earlier version\r\n");
            }
        }
        rig.dos.copies_cut_short = c.cut_short;
        rig.dos.copies_that_fail = c.failing;
        rig.type_default_installation();
        testpc::Outcome outcome = rig.run_settler();
        EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 1);
        std::set<std::string> left;
        for (const std::string& name : PACKAGE_NAMES) {
            if (rig.machine.file_exists("C:\\VDX\\" + name)) left.insert(name);
        }
        EXPECT_EQ(left, c.left);
        for (const std::string& name : c.left) {
            std::string bytes = rig.machine.read_file("C:\\VDX\\" + name);
            EXPECT_EQ(bytes, c.earlier.count(name) ? "an earlier version\r\n"
                                                   : rig.machine.read_file("A:\\" + name));
        }
        EXPECT_EQ(rig.machine.read_file("C:\\VDX\\VELDRIX.CFG"), "1\r\n") << "not a package file";
    }
}

// Nothing is copied unless the whole package fits on the installation drive, counting the
// clusters that each file of an earlier installation gives back once its new copy is whole beside
// it: a copy cut short there would stop the installation half way.
TEST(CopyCheck, PackageThatDoesNotFitIsNotCopied) {
    struct Case {
        const char* what;
        bool earlier_installation;
        int64_t room_beyond_need;  // bytes left over once all is copied; negative: too few
        std::string named;         // the file the error page names; "" when the copy goes on
        // A:\VELDRIX.EXE this many bytes long (0: as the rig has it) and the room that many
        // bytes beyond twice its size instead: over an earlier installation its standby and the
        // new VELDRIX.EXE stand beside the old one for a moment, before anything is given back.
        int64_t large_lock = 0;
    };
    const Case cases[] = {
        {"new installation, room for exactly the package", false, 0, ""},
        {"new installation, one byte short", false, -1, PACKAGE_NAMES.back()},
        // The last file's earlier copy gives its room back only once the new copy is whole.
        {"over an earlier installation, the old files make the room", true, 20, ""},
        {"over an earlier installation, one byte short", true, 19, PACKAGE_NAMES.back()},
        {"over an earlier installation, a full disk", true, -1000000, PACKAGE_NAMES.front()},
        {"over an earlier installation, room for the new lock twice", true, 0, "", 4000},
        {"over an earlier installation, one byte short of the new lock twice", true, -1,
         PACKAGE_NAMES.front(), 4000},
    };
    const std::string earlier = "an earlier version\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettlerRig rig;
        rig.machine.make_directory("C:\\VDX");
        if (c.large_lock > 0) {
            rig.machine.write_file("A:\\VELDRIX.EXE",
                                   std::string(static_cast<size_t>(c.large_lock), 'L'));
        }
        int64_t need = 0;
        for (const std::string& name : PACKAGE_NAMES) {
            need += static_cast<int64_t>(rig.machine.read_file("A:\\" + name).size());
            if (c.earlier_installation) {
                rig.machine.write_file("C:\\VDX\\" + name, earlier);
                need -= static_cast<int64_t>(earlier.size());
            }
        }
        const int64_t room = (c.large_lock > 0 ? 2 * c.large_lock : need) + c.room_beyond_need;
        rig.machine.disk_full_after(room < 0 ? 0 : room);
        rig.type_default_installation();
        const testpc::Outcome outcome = rig.run_settler();

        std::vector<std::string> copies;
        for (const std::string& tail : rig.tails()) {
            if (tail.rfind("/C COPY ", 0) == 0) copies.push_back(tail);
        }
        if (c.named.empty()) {
            // The lock twice over an earlier installation: its standby, then VELDRIX.EXE.
            EXPECT_EQ(copies.size(), PACKAGE_NAMES.size() + (c.earlier_installation ? 1 : 0));
            EXPECT_NE(rig.text_at(1, 12, 80).find("was not copied"), 0u);
            continue;
        }
        EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 1);
        if (outcome.kind == testpc::Outcome::ended) expect_halted_before_keyset(rig, c.named);
        EXPECT_TRUE(copies.empty());
        for (const std::string& name : PACKAGE_NAMES) {
            EXPECT_EQ(rig.machine.file_exists("C:\\VDX\\" + name), c.earlier_installation) << name;
            if (c.earlier_installation) {
                EXPECT_EQ(rig.machine.read_file("C:\\VDX\\" + name), earlier) << name;
            }
        }
    }
}

}  // namespace
}  // namespace settler_test
