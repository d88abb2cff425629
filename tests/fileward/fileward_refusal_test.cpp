// The files FILEWARD refuses: device names, the package's own files and read-only files, each with
// its own two centred lines before any command runs and with every file left as it was; and what
// it does not refuse: names that only look alike, a file that changed while it was enciphered (a
// failure, never "Success!"), someone else's file named like a work file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "cipher/file_cipher.h"
#include "common/break_guard.h"
#include "common/package_files.h"
#include "common/types.h"
#include "fileward/fileward.h"
#include "fileward/fileward_fixture.h"

namespace fileward_test {
namespace {

const std::string SUCCESS = std::string(34, ' ') + "Success!";
const std::string FAILED = std::string(22, ' ') + "Failed! The File Was Left As It Was.";

std::string centred(const std::string& text) {
    return std::string((80 - text.size()) / 2, ' ') + text;
}

const std::string DEVICE[] = {
    centred("Failed! That Name Is A Device, Not A File."),
    centred("CON, PRN, AUX, NUL, COM1 To COM4, LPT1 To LPT4 And CLOCK$ Are Devices.")};
const std::string PACKAGE_FILE[] = {
    centred("Failed! FILEWARD Does Not Change The Files Of VELDRIX."),
    centred("Its Programs, Cipher Files, Settings, Passwords And Log Stay As They Are.")};
const std::string READ_ONLY[] = {
    centred("Failed! The File Is Read-Only. It Was Left As It Was."),
    centred("Clear Its Read-Only Attribute (ATTRIB -R) To Change It.")};

struct Refused {
    std::string name;          // as typed
    std::string file;          // a file put there first ("" none)
    const std::string* lines;  // the two lines
    bool read_only = false;
};

class FilewardRefusal : public FilewardTest {
  protected:
    FilewardRefusal() {
        pc.make_directory("C:\\VDX");
        pc.make_directory("C:\\DATA");
    }
};

TEST_F(FilewardRefusal, EachRefusalSaysWhyBeforeAnyCommandAndChangesNothing) {
    const std::string program_a = CIPHER_PROGRAM_A_NAME;
    const Refused cases[] = {
        {"NUL", "", DEVICE},
        {"con", "", DEVICE},
        {"PRN.TXT", "", DEVICE},
        {"C:\\DATA\\AUX", "", DEVICE},
        {"COM1", "", DEVICE},
        {"com4.dat", "", DEVICE},
        {"LPT1", "", DEVICE},
        {"LPT4.X", "", DEVICE},
        {"CLOCK$", "", DEVICE},
        {"VELDRIX.EXE", "C:\\VELDRIX.EXE", PACKAGE_FILE},
        {"veldrix.exe", "C:\\VELDRIX.EXE", PACKAGE_FILE},
        {"SETTLER.EXE", "C:\\VDX\\SETTLER.EXE", PACKAGE_FILE},
        {"SETTLER.EXEX", "C:\\SETTLER.EXE", PACKAGE_FILE},  // DOS cuts the extension to 3
        {"FILEWARD.EXE", "C:\\FILEWARD.EXE", PACKAGE_FILE},
        {"KEYSET.EXE", "C:\\KEYSET.EXE", PACKAGE_FILE},
        {"WANDEL.EXE", "", PACKAGE_FILE},
        {"MORVANE.EXE", "", PACKAGE_FILE},
        {"LOCKON.COM", "", PACKAGE_FILE},
        {"LOCKOFF.COM", "", PACKAGE_FILE},
        {"VELDRIX.COM", "", PACKAGE_FILE},
        {"VELDRIX.DOC", "", PACKAGE_FILE},
        {CIPHER_BATCH_NAME, "", PACKAGE_FILE},
        {program_a, "", PACKAGE_FILE},
        {CIPHER_PROGRAM_B_NAME, "", PACKAGE_FILE},
        {"VELDRIX.CFG", "C:\\VELDRIX.CFG", PACKAGE_FILE},
        {"\\VDX\\PW1.DAT", "C:\\VDX\\PW1.DAT", PACKAGE_FILE},
        {"pw2.dat", "C:\\PW2.DAT", PACKAGE_FILE},
        {"VELDRIX.LOG", "C:\\VELDRIX.LOG", PACKAGE_FILE},
        {"LETTER.TXT", LETTER, READ_ONLY, true},
        {"DATA\\A.TXT", "C:\\DATA\\A.TXT", READ_ONLY, true},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.file.empty() && c.file != LETTER) pc.write_file(c.file, "some bytes\r\n");
        if (c.read_only) chmod(pc.host_path(c.file).c_str(), 0444);
        const std::string before = c.file.empty() ? "" : pc.read_file(c.file);
        for (int r = 1; r <= 25; ++r) {
            for (int column = 1; column <= 80; ++column) pc.set_cell(column, r, ' ', 0x07);
        }
        pc.set_cursor(1, 1);
        pc.type(c.name + "\r");

        const testpc::Outcome outcome = run();

        EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(row(5), "File To Encrypt/Decrypt: " + c.name);
        EXPECT_EQ(row(6), "");
        EXPECT_EQ(row(7), c.lines[0]);
        EXPECT_EQ(row(8), c.lines[1]);
        EXPECT_EQ(pc.cursor_row(), 9);
        EXPECT_TRUE(pc.commands().empty());
        EXPECT_TRUE(pc.speaker_changes().empty());
        EXPECT_TRUE(break_guard_armed()) << "an error exit does not disarm";
        if (!c.file.empty()) {
            EXPECT_EQ(pc.read_file(c.file), before);
        }
        for (const char* work : {"C:\\Q7WORK.NEW", "C:\\Q7WORK.OLD", "C:\\Q7WORK.JOB"}) {
            EXPECT_FALSE(pc.file_exists(work)) << work;
        }
        if (c.read_only) chmod(pc.host_path(c.file).c_str(), 0644);
    }
}

// Names that only look like a device's or a package file's are the user's files.
TEST(FilewardNames, OnlyTheDevicesAndThePackagesFilesAreKnownAsSuch) {
    const struct {
        const char* name;
        bool device;
        bool package;
    } cases[] = {
        {"CON", true, false},           {"C:\\A\\CON.TXT", true, false},
        {"NUL.", true, false},          {"COM5", false, false},
        {"CONSOLE.TXT", false, false},  {"NULL", false, false},
        {"LPT", false, false},          {"CLOCK", false, false},
        {"AUX1", false, false},         {"VELDRIX.TXT", false, false},
        {"VELDRIX", false, false},      {"PW3.DAT", false, false},
        {"VELDRIX.CF", false, false},   {"C:VELDRIX.LOG", false, true},
        {"\\MORVANE.EXE", false, true}, {"KEYSET.EXE1", false, true},
        {"LETTER.TXT", false, false},   {"CONFIG.SYS", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_device_name(c.name), c.device) << c.name;
        EXPECT_EQ(is_package_file(c.name), c.package) << c.name;
    }
}

// A file that changed between the cipher's two passes (here: by the same length, as a network
// drive or another program may change it) is left as it now is, and FILEWARD reports the failure.
TEST_F(FilewardTest, FileChangedWhileEncipheredIsReportedAndLeftAsItNowIs) {
    std::string changed = LETTER_TEXT;
    changed[5] = 'X';
    // Between the passes the journal's first stage is written: the letter changes then.
    int changes = 0;
    pc.on_file_open([&](const std::string& path, FileMode mode) {
        if (path == "C:\\Q7WORK.JOB" && mode == FileMode::create && changes++ == 0) {
            pc.write_file(LETTER, changed);
        }
    });
    pc.type("LETTER.TXT\r");

    EXPECT_EQ(run().exit_code, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(screen_shows(FAILED));
    EXPECT_FALSE(screen_shows(SUCCESS));
    EXPECT_TRUE(pc.speaker_changes().empty());
    EXPECT_EQ(pc.read_file(LETTER), changed);
    for (const char* work : {"C:\\Q7WORK.NEW", "C:\\Q7WORK.OLD", "C:\\Q7WORK.JOB"}) {
        EXPECT_FALSE(pc.file_exists(work)) << work;
    }
}

// A file of the user's named Q7WORK.NEW, with no change in progress: FILEWARD says nothing of it
// and keeps it; the cipher changes nothing beside it and says why, and the file is left.
TEST_F(FilewardTest, SomeoneElsesQ7WorkNewIsKept) {
    pc.write_file("C:\\" CIPHER_PROGRAM_B_NAME, "");  // the batch runs the recovery first
    pc.write_file("C:\\Q7WORK.NEW", "my notes\r\n");
    pc.type("LETTER.TXT\r");

    EXPECT_EQ(run().exit_code, 1);
    EXPECT_FALSE(screen_shows(std::string(26, ' ') + "Unfinished Work File Removed"));
    EXPECT_TRUE(screen_shows(FAILED));
    EXPECT_EQ(pc.read_file("C:\\Q7WORK.NEW"), "my notes\r\n");
    EXPECT_EQ(pc.read_file(LETTER), LETTER_TEXT);
    EXPECT_FALSE(pc.file_exists("C:\\Q7WORK.JOB"));

    // Without it, the next run changes the letter.
    pc.file_system().delete_file("C:\\Q7WORK.NEW");
    pc.type("LETTER.TXT\r");
    EXPECT_EQ(run().exit_code, 0);
    EXPECT_TRUE(screen_shows(SUCCESS));
}

}  // namespace
}  // namespace fileward_test
