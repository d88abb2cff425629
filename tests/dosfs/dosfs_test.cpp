// DOS paths, names and wildcards over a host folder.
#include "platform/pc/dosfs/dosfs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/package_files.h"
#include "platform/machine_contract.h"

namespace {
namespace fs = std::filesystem;
using dosfs::Entry;
using dosfs::FileSystem;

// A machine with drives A: and C:. C: holds \VDX\SUB, \VDX\PW1.DAT, \ROOT.TXT and a directory
// \VDX\DATA.DAT; the current directory of C: is \VDX.
class DosfsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/dosfs_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ + "/A");
        fs::create_directories(root_ + "/C/VDX/SUB");
        fs::create_directories(root_ + "/C/VDX/DATA.DAT");
        host_file("C/VDX/PW1.DAT", "secret");
        host_file("C/ROOT.TXT", "root");
        state_ = {};
        state_.current_drive = 2;
        std::snprintf(state_.current_directory[2], sizeof state_.current_directory[2], "VDX");
        files_ = std::make_unique<FileSystem>(root_, state_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(root_ + "/C/VDX/PW1.DAT", fs::perms::owner_all, ignored);
        fs::remove_all(root_);
    }
    void host_file(const std::string& relative, const std::string& bytes) {
        std::ofstream(root_ + "/" + relative, std::ios::binary) << bytes;
    }
    std::vector<std::string> names(const std::string& pattern, uint16_t expected = dosfs::ok) {
        std::vector<Entry> entries;
        EXPECT_EQ(files_->list(pattern, entries), expected) << pattern;
        std::vector<std::string> result;
        for (const Entry& entry : entries) result.push_back(entry.name);
        return result;
    }

    std::string root_;
    dosfs::DriveState state_;
    std::unique_ptr<FileSystem> files_;
};

TEST_F(DosfsTest, FullPathsResolveAgainstTheCurrentDriveAndDirectory) {
    struct Case {
        const char* path;
        uint16_t error;
        const char* full;
    };
    const Case cases[] = {
        {"PW1.DAT", dosfs::ok, "C:\\VDX\\PW1.DAT"},
        {"pw1.dat", dosfs::ok, "C:\\VDX\\PW1.DAT"},
        {"\\ROOT.TXT", dosfs::ok, "C:\\ROOT.TXT"},
        {"/ROOT.TXT", dosfs::ok, "C:\\ROOT.TXT"},
        {"..\\ROOT.TXT", dosfs::ok, "C:\\ROOT.TXT"},
        {"..\\..\\..\\X", dosfs::ok, "C:\\X"},  // ".." stops at the root
        {".\\SUB\\.\\A.B", dosfs::ok, "C:\\VDX\\SUB\\A.B"},
        {"SUB\\", dosfs::ok, "C:\\VDX\\SUB"},
        {"FILE.", dosfs::ok, "C:\\VDX\\FILE"},
        {"C:", dosfs::ok, "C:\\VDX"},
        {"c:x", dosfs::ok, "C:\\VDX\\X"},
        {"C:\\", dosfs::ok, "C:\\"},
        {"\\", dosfs::ok, "C:\\"},
        {".", dosfs::ok, "C:\\VDX"},
        {"..", dosfs::ok, "C:\\"},
        {"A:FILE", dosfs::ok, "A:\\FILE"},
        {"\x84RGER.TXT", dosfs::ok, "C:\\VDX\\\x8ERGER.TXT"},
        {"\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE.BAT", dosfs::ok,
         "C:\\VDX\\\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE.BAT"},
        {"B:FILE", dosfs::invalid_drive, ""},
        {"1:FILE", dosfs::invalid_drive, ""},
        {"TOOLONGNAME.TXT", dosfs::file_not_found, ""},
        {"NAME.TEXT", dosfs::file_not_found, ""},
        {"A*.TXT", dosfs::file_not_found, ""},
        {"A B", dosfs::file_not_found, ""},
        {"A.B.C", dosfs::file_not_found, ""},
        {".TXT", dosfs::file_not_found, ""},
        {"BAD|DIR\\FILE", dosfs::path_not_found, ""},
        {"SUB\\\\FILE", dosfs::path_not_found, ""},
    };
    for (const Case& c : cases) {
        std::string full = "junk";
        EXPECT_EQ(files_->full_path(c.path, full), c.error) << c.path;
        EXPECT_EQ(full, c.full) << c.path;
    }
}

TEST_F(DosfsTest, FindFileMatchesFilesOnlyWithoutRegardToCase) {
    struct Case {
        const char* path;
        uint16_t error;
        const char* host;  // relative to the machine folder
    };
    const Case cases[] = {
        {"PW1.DAT", dosfs::ok, "C/VDX/PW1.DAT"},
        {"Pw1.DaT", dosfs::ok, "C/VDX/PW1.DAT"},
        {"C:\\VDX\\PW1.DAT", dosfs::ok, "C/VDX/PW1.DAT"},
        {"\\root.txt", dosfs::ok, "C/ROOT.TXT"},
        {"ROOT.TXT", dosfs::file_not_found, ""},  // not in the current directory
        {"DATA.DAT", dosfs::file_not_found, ""},  // a directory never matches
        {"SUB", dosfs::file_not_found, ""},
        {"\\", dosfs::file_not_found, ""},
        {"", dosfs::file_not_found, ""},
        {"NOPE\\PW1.DAT", dosfs::path_not_found, ""},
        {"PW1.DAT\\X", dosfs::path_not_found, ""},  // a file is no directory
        {"B:PW1.DAT", dosfs::invalid_drive, ""},
    };
    for (const Case& c : cases) {
        std::string host = "junk";
        EXPECT_EQ(files_->find_file(c.path, host), c.error) << c.path;
        EXPECT_EQ(host, *c.host ? root_ + "/" + c.host : "") << c.path;
    }
}

TEST_F(DosfsTest, HostFilesInSmallLettersAreFoundAndListedInCapitals) {
    host_file("C/VDX/readme.txt", "x");
    host_file("C/VDX/long file name.txt", "x");  // not an 8.3 name: DOS never sees it
    std::string host;
    EXPECT_EQ(files_->find_file("README.TXT", host), dosfs::ok);
    EXPECT_EQ(host, root_ + "/C/VDX/readme.txt");
    EXPECT_EQ(names("*.TXT"), std::vector<std::string>{"README.TXT"});
}

TEST_F(DosfsTest, CurrentDirectoryIsKeptPerDrive) {
    EXPECT_EQ(files_->current_directory(2), "\\VDX");
    EXPECT_EQ(files_->change_directory("sub"), dosfs::ok);
    EXPECT_EQ(files_->current_directory(2), "\\VDX\\SUB");
    EXPECT_STREQ(state_.current_directory[2], "VDX\\SUB");

    fs::create_directories(root_ + "/A/TOOLS");
    EXPECT_EQ(files_->change_directory("A:TOOLS"), dosfs::ok);  // drive A:, C: stays current
    EXPECT_EQ(files_->current_drive(), 2);
    EXPECT_EQ(files_->current_directory(0), "\\TOOLS");
    EXPECT_TRUE(files_->select_drive(0));
    std::string full;
    EXPECT_EQ(files_->full_path("X.TXT", full), dosfs::ok);
    EXPECT_EQ(full, "A:\\TOOLS\\X.TXT");
    EXPECT_EQ(files_->full_path("C:X.TXT", full), dosfs::ok);
    EXPECT_EQ(full, "C:\\VDX\\SUB\\X.TXT");

    EXPECT_FALSE(files_->select_drive(1));
    EXPECT_EQ(files_->current_drive(), 0);
    EXPECT_EQ(files_->change_directory("C:\\NOPE"), dosfs::path_not_found);
    EXPECT_EQ(files_->change_directory("C:\\ROOT.TXT"), dosfs::path_not_found);
    EXPECT_EQ(files_->current_directory(2), "\\VDX\\SUB");
    EXPECT_EQ(files_->change_directory("C:\\"), dosfs::ok);
    EXPECT_EQ(files_->current_directory(2), "\\");
}

TEST_F(DosfsTest, DirectoryPathsLongerThanDosKeepsAreRefused) {
    // 64 characters at most, "\" included: "\AAAAAAAA\..." with seven names is 63.
    std::string path = "C:";
    for (int i = 0; i < 7; ++i) {
        path += "\\AAAAAAAA";
        ASSERT_EQ(files_->make_directory(path), dosfs::ok) << path;
    }
    EXPECT_EQ(files_->change_directory(path), dosfs::ok);
    EXPECT_EQ(files_->make_directory(path + "\\B"), dosfs::path_not_found);
}

TEST_F(DosfsTest, WritingPathsMakeNewUpperCaseNamesAndRefuseDirectories) {
    std::string host;
    EXPECT_EQ(files_->host_path_for_writing("new.txt", host), dosfs::ok);
    EXPECT_EQ(host, root_ + "/C/VDX/NEW.TXT");
    EXPECT_EQ(files_->host_path_for_writing("pw1.dat", host), dosfs::ok);
    EXPECT_EQ(host, root_ + "/C/VDX/PW1.DAT");
    EXPECT_EQ(files_->host_path_for_writing("\xFE\xFE.BAT", host), dosfs::ok);
    EXPECT_EQ(host, root_ + "/C/VDX/\u25A0\u25A0.BAT");
    EXPECT_EQ(files_->host_path_for_writing("DATA.DAT", host), dosfs::access_denied);
    EXPECT_EQ(files_->host_path_for_writing("NOPE\\NEW.TXT", host), dosfs::path_not_found);
    fs::permissions(root_ + "/C/VDX/PW1.DAT", fs::perms::owner_read);
    EXPECT_EQ(files_->host_path_for_writing("PW1.DAT", host), dosfs::access_denied);
    EXPECT_EQ(files_->delete_file("PW1.DAT"), dosfs::access_denied);
}

TEST_F(DosfsTest, DirectoriesAreMadeAndRemovedAsDosAllows) {
    EXPECT_EQ(files_->make_directory("NEW"), dosfs::ok);
    EXPECT_TRUE(fs::is_directory(root_ + "/C/VDX/NEW"));
    EXPECT_EQ(files_->make_directory("new"), dosfs::access_denied);      // exists
    EXPECT_EQ(files_->make_directory("PW1.DAT"), dosfs::access_denied);  // a file of that name
    EXPECT_EQ(files_->make_directory("NOPE\\NEW"), dosfs::path_not_found);
    EXPECT_EQ(files_->make_directory("C:\\"), dosfs::access_denied);

    host_file("C/VDX/NEW/F", "");
    EXPECT_EQ(files_->remove_directory("NEW"), dosfs::access_denied);  // not empty
    fs::remove(root_ + "/C/VDX/NEW/F");
    EXPECT_EQ(files_->remove_directory("NEW"), dosfs::ok);
    EXPECT_FALSE(fs::exists(root_ + "/C/VDX/NEW"));
    EXPECT_EQ(files_->remove_directory("NEW"), dosfs::path_not_found);
    EXPECT_EQ(files_->remove_directory("\\VDX"), dosfs::access_denied);  // the current one
    EXPECT_EQ(files_->remove_directory("\\"), dosfs::access_denied);
}

// "." and ".." are resolved as DOS resolves them, in the path of every operation; ".." at the
// root stays at the root, and a drive that does not exist is not found whatever follows.
TEST_F(DosfsTest, DotAndDotDotResolveInEveryOperation) {
    ASSERT_EQ(files_->change_directory("SUB"), dosfs::ok);  // current: C:\VDX\SUB
    struct Lookup {
        const char* path;
        uint16_t error;
        const char* host;  // below the machine folder
    };
    const Lookup FILES[] = {
        {"..\\PW1.DAT", dosfs::ok, "/C/VDX/PW1.DAT"},
        {".\\..\\PW1.DAT", dosfs::ok, "/C/VDX/PW1.DAT"},
        {"..\\..\\ROOT.TXT", dosfs::ok, "/C/ROOT.TXT"},
        {"C:\\VDX\\..\\ROOT.TXT", dosfs::ok, "/C/ROOT.TXT"},
        {"C:..\\..\\..\\..\\ROOT.TXT", dosfs::ok, "/C/ROOT.TXT"},
        {"\\..\\ROOT.TXT", dosfs::ok, "/C/ROOT.TXT"},
        {"..", dosfs::file_not_found, ""},
        {"..\\SUB\\..\\NONE.TXT", dosfs::file_not_found, ""},
        {"B:\\..\\ROOT.TXT", dosfs::invalid_drive, ""},
    };
    for (const Lookup& c : FILES) {
        std::string host;
        EXPECT_EQ(files_->find_file(c.path, host), c.error) << c.path;
        EXPECT_EQ(host, c.error == dosfs::ok ? root_ + c.host : "") << c.path;
    }
    std::string host;
    EXPECT_EQ(files_->find_directory("..\\SUB\\.", host), dosfs::ok);
    EXPECT_EQ(host, root_ + "/C/VDX/SUB");
    EXPECT_EQ(files_->host_path_for_writing("..\\NEW.TXT", host), dosfs::ok);
    EXPECT_EQ(host, root_ + "/C/VDX/NEW.TXT");
    EXPECT_EQ(names("..\\*.DAT"), (std::vector<std::string>{"DATA.DAT", "PW1.DAT"}));
    EXPECT_EQ(files_->make_directory("..\\..\\NEWDIR"), dosfs::ok);
    EXPECT_TRUE(fs::is_directory(root_ + "/C/NEWDIR"));
    EXPECT_EQ(files_->remove_directory("C:\\VDX\\..\\NEWDIR"), dosfs::ok);
    EXPECT_FALSE(fs::exists(root_ + "/C/NEWDIR"));
    EXPECT_EQ(files_->rename_file("..\\PW1.DAT", "PW2.DAT"), dosfs::ok);
    EXPECT_TRUE(fs::exists(root_ + "/C/VDX/PW2.DAT"));
    EXPECT_EQ(files_->rename_file("..\\..\\ROOT.TXT", "C:\\VDX\\..\\R.TXT"), dosfs::ok);
    EXPECT_TRUE(fs::exists(root_ + "/C/R.TXT"));
    EXPECT_EQ(files_->delete_file("..\\.\\PW2.DAT"), dosfs::ok);
    EXPECT_FALSE(fs::exists(root_ + "/C/VDX/PW2.DAT"));

    struct Change {
        const char* path;
        uint16_t error;
        const char* current_after;
    };
    const Change CHANGES[] = {
        {"..", dosfs::ok, "\\VDX"},
        {"..", dosfs::ok, "\\"},
        {"..", dosfs::ok, "\\"},  // at the root ".." stays at the root
        {".", dosfs::ok, "\\"},
        {"\\VDX\\SUB\\..", dosfs::ok, "\\VDX"},
        {".\\SUB\\..\\SUB\\.", dosfs::ok, "\\VDX\\SUB"},
        {"..\\..\\..\\..", dosfs::ok, "\\"},
        {"B:\\..", dosfs::path_not_found, "\\"},
    };
    for (const Change& c : CHANGES) {
        EXPECT_EQ(files_->change_directory(c.path), c.error) << c.path;
        EXPECT_EQ(files_->current_directory(2), c.current_after) << c.path;
    }
}

TEST_F(DosfsTest, FilesAreDeletedAndRenamedWithinTheirDirectory) {
    EXPECT_EQ(files_->delete_file("DATA.DAT"), dosfs::file_not_found);  // a directory
    EXPECT_EQ(files_->delete_file("NONE"), dosfs::file_not_found);

    struct Case {
        const char* old_path;
        const char* new_name;
        uint16_t error;
    };
    const Case refused[] = {
        {"NONE.TXT", "X.TXT", dosfs::file_not_found},
        {"PW1.DAT", "SUB", dosfs::access_denied},  // a directory has that name
        {"PW1.DAT", "DATA.DAT", dosfs::access_denied},
        {"PW1.DAT", "BAD*NAME", dosfs::access_denied},
        {"PW1.DAT", "SUB\\PW1.DAT", dosfs::access_denied},  // another directory
        {"PW1.DAT", "A:\\PW1.DAT", dosfs::not_same_device},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(files_->rename_file(c.old_path, c.new_name), c.error) << c.new_name;
    }
    EXPECT_TRUE(fs::exists(root_ + "/C/VDX/PW1.DAT"));

    EXPECT_EQ(files_->rename_file("pw1.dat", "pw2.dat"), dosfs::ok);
    EXPECT_TRUE(fs::exists(root_ + "/C/VDX/PW2.DAT"));
    EXPECT_EQ(files_->rename_file("\\VDX\\PW2.DAT", "C:\\VDX\\PW3.DAT"), dosfs::ok);
    EXPECT_EQ(files_->rename_file("\\ROOT.TXT", "PW3.DAT"), dosfs::ok);  // in the root
    EXPECT_TRUE(fs::exists(root_ + "/C/PW3.DAT"));
    EXPECT_EQ(files_->rename_file("PW3.DAT", "\\PW3.DAT"), dosfs::access_denied);

    EXPECT_EQ(files_->delete_file("c:\\vdx\\pw3.dat"), dosfs::ok);
    EXPECT_FALSE(fs::exists(root_ + "/C/VDX/PW3.DAT"));
}

// Read-only is the host file's write permission; hidden, system and archive go with the file
// through a rename. A read-only file is renamed but not deleted or opened for writing.
TEST_F(DosfsTest, AttributesAreKeptWithTheFile) {
    uint8_t attributes = 0;
    EXPECT_EQ(files_->attributes("PW1.DAT", attributes), dosfs::ok);
    EXPECT_EQ(attributes, file_attribute::archive) << "a file DOS has written";
    EXPECT_EQ(files_->attributes("NONE", attributes), dosfs::file_not_found);
    EXPECT_EQ(files_->attributes("DATA.DAT", attributes), dosfs::file_not_found);
    EXPECT_EQ(files_->set_attributes("NONE", 0), dosfs::file_not_found);

    const uint8_t all = file_attribute::read_only | file_attribute::hidden |
                        file_attribute::system | file_attribute::archive;
    const uint8_t cases[] = {file_attribute::read_only,
                             file_attribute::hidden | file_attribute::system, all, 0,
                             file_attribute::archive};
    for (uint8_t wanted : cases) {
        SCOPED_TRACE(static_cast<int>(wanted));
        ASSERT_EQ(files_->set_attributes("PW1.DAT", wanted), dosfs::ok);
        ASSERT_EQ(files_->rename_file("PW1.DAT", "MOVED.DAT"), dosfs::ok);
        EXPECT_EQ(files_->attributes("MOVED.DAT", attributes), dosfs::ok);
        EXPECT_EQ(attributes, wanted);
        const bool read_only = (wanted & file_attribute::read_only) != 0;
        std::string host;
        EXPECT_EQ(files_->host_path_for_writing("MOVED.DAT", host) == dosfs::access_denied,
                  read_only);
        if (read_only) {
            EXPECT_EQ(files_->delete_file("MOVED.DAT"), dosfs::access_denied);
        }
        ASSERT_EQ(files_->rename_file("MOVED.DAT", "PW1.DAT"), dosfs::ok);
    }
    // The file's bytes are untouched, and a deleted file's attributes go with it.
    std::ifstream in(root_ + "/C/VDX/PW1.DAT");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "secret");
    ASSERT_EQ(files_->set_attributes("PW1.DAT", file_attribute::hidden), dosfs::ok);
    ASSERT_EQ(files_->delete_file("PW1.DAT"), dosfs::ok);
    host_file("C/VDX/PW1.DAT", "new");
    EXPECT_EQ(files_->attributes("PW1.DAT", attributes), dosfs::ok);
    EXPECT_EQ(attributes, file_attribute::archive);
}

TEST(DosNames, WildcardsMatchFieldByField) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.*", "PW1.DAT", true},
        {"*.*", "README", true},
        {"*.EXE", KEYSET_EXE, true},
        {"*.exe", KEYSET_EXE, true},
        {"*.EXE", "KEYSET.COM", false},
        {"PW?.DAT", "PW1.DAT", true},
        {"PW?.DAT", "PW.DAT", true},  // ? also matches the end of the field
        {"PW?.DAT", "PW12.DAT", false},
        {"P*X.DAT", "PW1.DAT", true},  // nothing after * counts
        {"*", "README", true},
        {"*", "PW1.DAT", false},  // no dot: no extension
        {"FILE.TXT", "file.txt", true},
        {"FILE", "FILE.TXT", false},
        {"????????.???", "ABCDEFGH.IJK", true},
        {"*.?", "A.BC", false},
        {"*.", "README", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dosfs::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    }
}

TEST(DosNames, ValidNamesAreEightThreeWithoutForbiddenCharacters) {
    for (const char* name :
         {"A", "PW1.DAT", "ABCDEFGH.IJK", "A.", "\xFE\xFE.BAT", "#$%&'(){.~!@", "\x80\xFF"}) {
        EXPECT_TRUE(dosfs::valid_name(name)) << name;
    }
    for (const char* name : {"",     ".",  "..", "ABCDEFGHI", "A.BCDE", "A.B.C", ".A", "A B",
                             "A\tB", "A*", "A?", "A\"",       "A+",     "A,",    "A/", "A:",
                             "A;",   "A<", "A=", "A>",        "A[",     "A\\",   "A]", "A|"}) {
        EXPECT_FALSE(dosfs::valid_name(name)) << name;
    }
}

TEST(DosNames, Cp437AndUtf8ConvertBothWays) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
    const std::string utf8 = dosfs::cp437_to_utf8(all);
    std::string back;
    ASSERT_TRUE(dosfs::utf8_to_cp437(utf8, back));
    EXPECT_EQ(back, all);  // every byte has a glyph of its own

    EXPECT_EQ(dosfs::cp437_to_utf8("\x01\x7F\xB0\xC4\xCD\xDB\xFE\xFF"),
              "\u263A\u2302\u2591\u2500\u2550\u2588\u25A0\u00A0");
    ASSERT_TRUE(dosfs::utf8_to_cp437("A\r\n", back));  // ASCII control codes stay themselves
    EXPECT_EQ(back, "A\r\n");
    EXPECT_FALSE(dosfs::utf8_to_cp437("\u20AC", back));    // the euro sign is not in CP437
    EXPECT_FALSE(dosfs::utf8_to_cp437("\xE2\x96", back));  // cut short
    EXPECT_FALSE(dosfs::utf8_to_cp437("\xC0\x80", back));  // overlong
    EXPECT_EQ(dosfs::upper_case("abz\x84\x81\x87\xE1"), "ABZ\x8E\x9A\x80\xE1");
}

TEST_F(DosfsTest, ListingFindsFilesAndDirectoriesThatMatch) {
    host_file("C/VDX/KEYSET.EXE", "12345");
    EXPECT_EQ(names("*.*"), (std::vector<std::string>{"DATA.DAT", KEYSET_EXE, "PW1.DAT", "SUB"}));
    EXPECT_EQ(names("*.DAT"), (std::vector<std::string>{"DATA.DAT", "PW1.DAT"}));
    EXPECT_EQ(names("C:\\*.*"), (std::vector<std::string>{"ROOT.TXT", "VDX"}));
    EXPECT_EQ(names("\\VDX\\"),
              (std::vector<std::string>{"DATA.DAT", KEYSET_EXE, "PW1.DAT", "SUB"}));
    EXPECT_EQ(names("keyset.exe"), std::vector<std::string>{KEYSET_EXE});
    EXPECT_EQ(names("*.COM", dosfs::no_more_files), std::vector<std::string>{});
    EXPECT_EQ(names("NOPE\\*.*", dosfs::path_not_found), std::vector<std::string>{});
    EXPECT_EQ(names("B:*.*", dosfs::invalid_drive), std::vector<std::string>{});

    std::vector<Entry> entries;
    ASSERT_EQ(files_->list("*.*", entries), dosfs::ok);
    EXPECT_TRUE(entries[0].directory);
    EXPECT_EQ(entries[1].size, 5u);
    EXPECT_FALSE(entries[1].directory);
    EXPECT_GT(entries[1].modified_unix_seconds, 0);
}

}  // namespace

// The simulated PC's A: is a 1.44 MB floppy: its files and directories take whole 512-byte
// clusters of the disk's 2,847, whatever room the host folder has; other drives keep the host's.
TEST_F(DosfsTest, FloppyAHasTheRoomOfA144MbDisk) {
    FileSystem floppy(root_, state_, true);
    uint32_t clusters = 0, bytes = 0;
    ASSERT_TRUE(floppy.drive_room(0, &clusters, &bytes));
    EXPECT_EQ(clusters, 2847u);
    EXPECT_EQ(bytes, 512u);

    host_file("A/ONE.TXT", std::string(513, 'x'));  // 2 clusters
    host_file("A/EMPTY.TXT", "");                   // none
    fs::create_directories(root_ + "/A/SUB");       // 1
    host_file("A/SUB/FULL.TXT", std::string(512, 'x'));
    ASSERT_TRUE(floppy.drive_room(0, &clusters, &bytes));
    EXPECT_EQ(clusters, 2847u - 4u);

    host_file("A/BIG.EXE", std::string(1474560, 'x'));  // more than the disk holds
    ASSERT_TRUE(floppy.drive_room(0, &clusters, &bytes));
    EXPECT_EQ(clusters, 0u);

    uint32_t host_clusters = 0, host_bytes = 0;
    ASSERT_TRUE(files_->drive_room(0, &host_clusters, &host_bytes));  // A: of the host's
    ASSERT_TRUE(floppy.drive_room(2, &clusters, &bytes));
    EXPECT_EQ(bytes, host_bytes);
    EXPECT_FALSE(floppy.drive_room(1, &clusters, &bytes));  // no B:
}
