// Windows 95's and 98's MSDOS.SYS: BootKeys=0 and BootMenu=0 set in its [Options], every other
// byte, its padding and its attributes kept, the old file kept as MSDOS.VDX; MS-DOS 6's binary
// MSDOS.SYS left alone. SETTLER asks before anything changes. Start-up files that are read-only
// keep that attribute through a change and leave no work file.
#include "start_files/msdos_sys.h"

#include <optional>

#include "platform/machine_contract.h"
#include "platform/platform.h"
#include "settler_fixture.h"
#include "start_files/start_files.h"

namespace settler_test {
namespace {

constexpr uint8_t HIDDEN_SYSTEM_READ_ONLY =
    file_attribute::hidden | file_attribute::system | file_attribute::read_only;

// The comment lines of x's that Windows pads MSDOS.SYS with, `count` of them, ending a, b, ...
std::string padding(int count, const std::string& end = "\r\n") {
    std::string lines =
        ";\r\n;The following lines are required for compatibility with other "
        "programs.\r\n;Do not remove them (MSDOS.SYS needs to be >1024 bytes).\r\n";
    for (int i = 0; i < count; ++i) {
        lines += ";" + std::string(68, 'x') + static_cast<char>('a' + i) + end;
    }
    return lines;
}

const std::string PATHS =
    "[Paths]\r\nWinDir=C:\\WINDOWS\r\nWinBootDir=C:\\WINDOWS\r\nHostWinBootDrv=C\r\n\r\n";
// Windows 98 as it comes: no BootKeys line, so F5 and F8 work.
const std::string WIN98_OPTIONS =
    "BootMulti=1\r\nBootGUI=1\r\nDoubleBuffer=1\r\nAutoScan=1\r\nWinVer=4.10.2222\r\n";
const std::string WIN98 = PATHS + "[Options]\r\n" + WIN98_OPTIONS + padding(19);
// Windows 95 with its keys and start menu on, the value spelt with blanks.
const std::string WIN95 = PATHS + "[Options]\r\nBootMulti=1\r\nBootKeys = 1\r\nBootGUI=1\r\n" +
                          "bootmenu=1\r\nNetwork=1\r\n" + padding(18);
const std::string WIN95_CLOSED = PATHS +
                                 "[Options]\r\nBootMulti=1\r\nBootKeys = 0\r\nBootGUI=1\r\n" +
                                 "bootmenu=0\r\nNetwork=1\r\n" + padding(18);

std::string lf_ends(std::string text) {
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

// MS-DOS 6's MSDOS.SYS: the kernel, binary (the bytes of a section name in it change nothing).
std::string binary_msdos_sys() {
    std::string bytes("\xEB\x3C\x90\x00\x00\x4D\x5A", 7);
    bytes += std::string(600, '\0') + "[Options]\r\nBootKeys=1\r\n" + std::string(900, '\x90');
    return bytes;
}

uint8_t attributes_of(const char* path) {
    uint8_t attributes = 0;
    EXPECT_TRUE(file_attributes(path, &attributes)) << path;
    return attributes;
}

void expect_no_msdos_work_files(const testpc::TestMachine& pc) {
    for (const char* work : {"C:\\MSDOS.LKN", "C:\\MSDOS.LKO", "C:\\MSDOS.LKV"}) {
        EXPECT_FALSE(pc.file_exists(work)) << work;
    }
}

TEST(MsdosSys, BootKeysAndMenuAreClosedAndEveryOtherByteIsKept) {
    struct Case {
        const char* what;
        std::optional<std::string> before;  // none: no MSDOS.SYS
        MsdosSysKeys keys;
        std::string after;  // for `open`
    };
    const std::string short_options = "[Options]\r\nBootKeys = 1   \r\n";
    const std::string short_file =
        short_options + std::string(1024 - short_options.size() - 2, ';') + "\r\n";
    const Case cases[] = {
        {"Windows 98: BootKeys=0 follows [Options]", WIN98, MsdosSysKeys::open,
         PATHS + "[Options]\r\nBootKeys=0\r\n" + WIN98_OPTIONS + padding(19)},
        {"Windows 95: BootKeys and BootMenu set to 0 in place", WIN95, MsdosSysKeys::open,
         WIN95_CLOSED},
        {"LF line ends kept, the added line's too", lf_ends(WIN98), MsdosSysKeys::open,
         lf_ends(PATHS + "[Options]\r\nBootKeys=0\r\n" + WIN98_OPTIONS + padding(19))},
        {"no [Options]: one added at the end", PATHS + padding(19), MsdosSysKeys::open,
         PATHS + padding(19) + "[Options]\r\nBootKeys=0\r\n"},
        {"a last line without its end", PATHS + padding(19).substr(0, padding(19).size() - 2),
         MsdosSysKeys::open, PATHS + padding(19) + "[Options]\r\nBootKeys=0\r\n"},
        {"BootKeys already 0 and BootMenu only in [Paths]",
         PATHS + "BootMenu=1\r\n[Options]\r\nBootKeys=0\r\n" + padding(19), MsdosSysKeys::closed,
         ""},
        {"BootKeys 0 but the menu on", PATHS + "[Options]\r\nBootKeys=0\r\nBootMenu=1\r\n",
         MsdosSysKeys::open,
         PATHS + "[Options]\r\nBootKeys=0\r\nBootMenu=0\r\n" +
             [] {
                 std::string pad;
                 const size_t size = (PATHS + "[Options]\r\nBootKeys=0\r\nBootMenu=0\r\n").size();
                 for (size_t at = size; at < 1024; at += 72)
                     pad += ";" + std::string(69, 'x') + "\r\n";
                 return pad;
             }()},
        {"a file shorter than 1,024 bytes afterwards is padded again", short_file,
         MsdosSysKeys::open,
         "[Options]\r\nBootKeys = 0\r\n" + short_file.substr(short_options.size()) + ";" +
             std::string(69, 'x') + "\r\n"},
        {"MS-DOS 6's binary MSDOS.SYS", binary_msdos_sys(), MsdosSysKeys::none, ""},
        {"text before a Ctrl-Z, binary after it",
         "[Options]\r\nBootKeys=1\r\n\x1A" + binary_msdos_sys(), MsdosSysKeys::none, ""},
        {"Ctrl-Z and what follows kept after the added lines", PATHS + padding(19) + "\x1A\x1A",
         MsdosSysKeys::open, PATHS + padding(19) + "[Options]\r\nBootKeys=0\r\n\x1A\x1A"},
        {"a text file without Windows's sections", "FILES=30\r\n[Common]\r\nBootKeys=1\r\n",
         MsdosSysKeys::none, ""},
        {"no MSDOS.SYS", std::nullopt, MsdosSysKeys::none, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testpc::TestMachine pc;
        if (c.before) {
            pc.write_file("C:\\MSDOS.SYS", *c.before);
            ASSERT_TRUE(file_set_attributes("C:\\MSDOS.SYS", HIDDEN_SYSTEM_READ_ONLY));
        }
        ASSERT_EQ(msdos_sys_keys("C:\\"), c.keys);
        if (c.keys != MsdosSysKeys::open) {
            EXPECT_EQ(close_msdos_sys_keys("C:\\"), c.keys == MsdosSysKeys::closed);
            EXPECT_EQ(pc.file_exists("C:\\MSDOS.SYS"), c.before.has_value());
            if (c.before) {
                EXPECT_EQ(pc.read_file("C:\\MSDOS.SYS"), *c.before);
            }
            EXPECT_FALSE(pc.file_exists("C:\\MSDOS.VDX"));
            expect_no_msdos_work_files(pc);
            continue;
        }
        ASSERT_TRUE(close_msdos_sys_keys("C:\\"));
        const std::string after = pc.read_file("C:\\MSDOS.SYS");
        EXPECT_EQ(after, c.after);
        EXPECT_GE(after.size(), 1024u);
        EXPECT_EQ(attributes_of("C:\\MSDOS.SYS"), HIDDEN_SYSTEM_READ_ONLY);
        EXPECT_EQ(pc.read_file("C:\\MSDOS.VDX"), *c.before);
        expect_no_msdos_work_files(pc);
        EXPECT_EQ(msdos_sys_keys("C:\\"), MsdosSysKeys::closed);
    }
}

// A second change keeps the first MSDOS.VDX: the user's own file from before the installation.
TEST(MsdosSys, SavedFileIsTheUsersFirst) {
    testpc::TestMachine pc;
    pc.write_file("C:\\MSDOS.SYS", WIN95);
    ASSERT_TRUE(close_msdos_sys_keys("C:\\"));
    pc.write_file("C:\\MSDOS.SYS", lf_ends(WIN95));
    ASSERT_TRUE(close_msdos_sys_keys("C:\\"));
    EXPECT_EQ(pc.read_file("C:\\MSDOS.SYS"), lf_ends(WIN95_CLOSED));
    EXPECT_EQ(pc.read_file("C:\\MSDOS.VDX"), WIN95);
}

// A power cut at any step of the change: MSDOS.SYS is whole, old or new, or (between the two
// renames) both forms wait under their work names; the next run finishes or undoes it, leaves
// no work file, and closes the keys. (A cut while the attributes are cleared leaves them off.)
TEST(MsdosSys, PowerLossAtEveryStepThenTheNextRun) {
    bool finished = false;
    for (int operations = 0; !finished && operations < 400; ++operations) {
        SCOPED_TRACE("power loss after " + std::to_string(operations) + " file operations");
        testpc::TestMachine pc;
        pc.write_file("C:\\MSDOS.SYS", WIN95);
        ASSERT_TRUE(file_set_attributes("C:\\MSDOS.SYS", HIDDEN_SYSTEM_READ_ONLY));
        pc.power_loss_after(operations);
        finished = pc.run([] { close_msdos_sys_keys("C:\\"); }).kind != testpc::Outcome::power_lost;
        pc.power_loss_after(-1);
        if (pc.file_exists("C:\\MSDOS.SYS")) {
            const std::string now = pc.read_file("C:\\MSDOS.SYS");
            EXPECT_TRUE(now == WIN95 || now == WIN95_CLOSED);
        } else {
            EXPECT_EQ(pc.read_file("C:\\MSDOS.LKO"), WIN95);
            EXPECT_EQ(pc.read_file("C:\\MSDOS.LKN"), WIN95_CLOSED);
        }
        pc.run([] {
            if (msdos_sys_keys("C:\\") == MsdosSysKeys::open) close_msdos_sys_keys("C:\\");
        });
        EXPECT_EQ(pc.read_file("C:\\MSDOS.SYS"), WIN95_CLOSED);
        EXPECT_EQ(pc.read_file("C:\\MSDOS.VDX"), WIN95);
        expect_no_msdos_work_files(pc);
    }
    EXPECT_TRUE(finished);
}

// The page, under "Note!", before anything changes: N or Esc quits with nothing changed.
TEST(MsdosSys, SettlerAsksBeforeItChangesMsdosSys) {
    const std::vector<std::pair<int, std::string>> rows = {
        {12, "    C:\\MSDOS.SYS lets F5 and F8 at \"Starting Windows\" skip the start-up"},
        {13, "    files, those that start VELDRIX too. So BootKeys=0 and BootMenu=0 will"},
        {14, "    be set in its [Options]. Your old file is kept as MSDOS.VDX."}};
    for (const std::string keys : {"n", "N", "\x1b", "x\rn"}) {
        SCOPED_TRACE(testing::PrintToString(keys));
        SettlerRig rig;
        rig.machine.set_dos_version(710);
        rig.machine.write_file("C:\\MSDOS.SYS", WIN98);
        rig.machine.type("\r\r\r\r" + keys);
        testpc::Outcome outcome = rig.run_settler();
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 1);
        rig.expect_cells(40, 10, "Note!", attribute(colour::yellow + colour::blink));
        for (const auto& [row, text] : rows) {
            rig.expect_cells(1, row, text, attribute(colour::white));
            EXPECT_EQ(rig.text_at(1, row, 80), text + std::string(80 - text.size(), ' '));
        }
        rig.expect_cells(24, 20, "Y = Change MSDOS.SYS     N = Quit", attribute(colour::yellow));
        EXPECT_TRUE(rig.tails().empty()) << "no command ran, nothing was copied";
        EXPECT_EQ(rig.machine.read_file("C:\\MSDOS.SYS"), WIN98);
        EXPECT_FALSE(rig.machine.file_exists("C:\\MSDOS.VDX"));
    }
}

// With the user's yes the installation closes the keys; a second installation asks nothing more.
TEST(MsdosSys, InstallationWithYesClosesTheKeysOnce) {
    SettlerRig rig;
    rig.machine.set_dos_version(710);
    rig.machine.write_file("C:\\MSDOS.SYS", WIN95);
    ASSERT_TRUE(file_set_attributes("C:\\MSDOS.SYS", HIDDEN_SYSTEM_READ_ONLY));
    rig.machine.type("\r\r\r\ryn\r");
    ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::rebooted);
    EXPECT_EQ(rig.machine.read_file("C:\\MSDOS.SYS"), WIN95_CLOSED);
    EXPECT_EQ(attributes_of("C:\\MSDOS.SYS"), HIDDEN_SYSTEM_READ_ONLY);
    EXPECT_EQ(rig.machine.read_file("C:\\MSDOS.VDX"), WIN95);
    EXPECT_TRUE(rig.machine.file_exists("C:\\CONFIG.SYS"));
    expect_no_msdos_work_files(rig.machine);

    rig.machine.change_directory("A:\\");
    rig.machine.type("\r\r\r\rn\r");
    ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::rebooted);
    EXPECT_EQ(rig.machine.read_file("C:\\MSDOS.SYS"), WIN95_CLOSED);
    EXPECT_EQ(rig.machine.read_file("C:\\MSDOS.VDX"), WIN95);
}

// A read-only start-up file is changed and read-only again afterwards; no work file is left,
// and a read-only work file that an earlier run left (DOS renames a read-only file but does not
// delete it) is gone after the next run.
TEST(ReadOnlyStartFiles, KeepTheirAttributeAndLeaveNoWorkFile) {
    SettlerRig rig;
    rig.machine.set_dos_version(710);
    rig.machine.write_file("C:\\FDCONFIG.SYS", "FILES=40\r\n");
    rig.machine.write_file("C:\\FDCONFIG.LKO", "FILES=20\r\n");
    ASSERT_TRUE(file_set_attributes("C:\\FDCONFIG.SYS", file_attribute::read_only));
    ASSERT_TRUE(file_set_attributes("C:\\FDCONFIG.LKO", file_attribute::read_only));
    rig.machine.type("\r\r\r\rn\r");
    ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::rebooted);
    EXPECT_EQ(rig.machine.read_file("C:\\FDCONFIG.SYS"),
              "SWITCHES=/N\r\nINSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\nFILES=40\r\n");
    EXPECT_EQ(attributes_of("C:\\FDCONFIG.SYS"), file_attribute::read_only);
    EXPECT_EQ(rig.machine.read_file("C:\\FDCONFIG.VDX"), "FILES=40\r\n");
    for (const char* work : {"C:\\FDCONFIG.LKO", "C:\\FDCONFIG.LKN", "C:\\FDCONFIG.LKV",
                             "C:\\CONFIG.SYS", "C:\\CONFIG.LKU", "C:\\CONFIG.LKS"}) {
        EXPECT_FALSE(rig.machine.file_exists(work)) << work;
    }
}

}  // namespace
}  // namespace settler_test
