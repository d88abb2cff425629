// FILEWARD in the simulated PC as a new user tries it: the real command interpreter, the cipher
// batch and the cipher programs, keys typed at the keyboard.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "common/package_files.h"
#include "e2e/support/pc_fixture.h"

namespace {

constexpr const char* BATCH = "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE.BAT";
constexpr const char* PROGRAM_A = "\xC4\xC4\xC4Q7\xC4\xC4\xC4.COM";
constexpr const char* PROGRAM_B = "\xCD\xCD\xCDQ7\xCD\xCD\xCD.COM";
constexpr const char* LETTER = "C:\\LETTER.TXT";
const std::string LETTER_TEXT =
    "Dear Sir,\r\nthe cellar key lies under the third stone from the gate.\r\n"
    "Burn this letter.\r\n";

class FilewardE2e : public ::testing::Test {
  protected:
    FilewardE2e() {
        for (const char* name : {FILEWARD_EXE, BATCH, PROGRAM_A, PROGRAM_B})
            pc.install(name, "C:\\");
        pc.write_file(LETTER, LETTER_TEXT);
    }

    // What TYPE shows of the letter, through the interpreter's redirection.
    std::string typed_letter() {
        e2e::RunResult result = pc.run("TYPE LETTER.TXT > SHOWN.TXT");
        EXPECT_EQ(result.exit_code, 0) << result.errors;
        return pc.read_file("C:\\SHOWN.TXT");
    }

    // The screen row that shows `text`, or 0.
    int row_showing(const std::string& text) const {
        e2e::Screen screen = pc.screen();
        for (int row = 1; row <= 25; ++row) {
            if (screen.row_text(row).find(text) != std::string::npos) return row;
        }
        return 0;
    }

    e2e::Pc pc;
};

TEST_F(FilewardE2e, EnciphersATextFileAndGivesItBackByteForByte) {
    ASSERT_EQ(typed_letter(), LETTER_TEXT);

    e2e::RunResult result = pc.run("FILEWARD", "LETTER.TXT\r");
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    const int success_row = row_showing("Success!");
    ASSERT_GE(success_row, 6);
    e2e::Screen screen = pc.screen();
    EXPECT_TRUE(screen.shows(33, success_row - 5, "VELDRIX V2.0"));
    EXPECT_TRUE(screen.shows(22, success_row - 4, "File Encrypting/Decrypting Utility"));
    EXPECT_TRUE(screen.shows(1, success_row - 2, "File To Encrypt/Decrypt: LETTER.TXT"));
    EXPECT_TRUE(screen.shows(35, success_row, "Success!"));
    const std::string enciphered = pc.read_file(LETTER);
    EXPECT_NE(enciphered, LETTER_TEXT);
    EXPECT_EQ(enciphered.find("cellar"), std::string::npos);
    EXPECT_EQ(typed_letter(), "") << "TYPE shows nothing of an enciphered file";

    result = pc.run("FILEWARD", "LETTER.TXT\r");
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(pc.read_file(LETTER), LETTER_TEXT);
    EXPECT_EQ(typed_letter(), LETTER_TEXT);
}

TEST_F(FilewardE2e, SweepsSoundAfterSuccess) {
    ASSERT_EQ(pc.run("FILEWARD", "LETTER.TXT\r").exit_code, 0);
    int tones = 0, silences = 0;
    for (const std::string& line : pc.speaker_log()) {
        (line.find("off") != std::string::npos ? silences : tones) += 1;
    }
    EXPECT_EQ(tones, 9 * 80);
    EXPECT_EQ(silences, 9);
}

TEST_F(FilewardE2e, AnotherKeyRefusesTheEncipheredFileAndLeavesIt) {
    ASSERT_EQ(pc.run("FILEWARD", "LETTER.TXT\r").exit_code, 0);
    const std::string enciphered = pc.read_file(LETTER);
    pc.write_file("C:\\OTHERKEY.BAT", "@ECHO OFF\r\nSET FILEWARD_KEY=77\r\nFILEWARD\r\n");

    e2e::RunResult result = pc.run("OTHERKEY", "LETTER.TXT\r");

    EXPECT_EQ(result.exit_code, 1) << result.errors;
    EXPECT_EQ(pc.read_file(LETTER), enciphered);
    EXPECT_NE(row_showing("Failed! The File Was Left As It Was."), 0);

    ASSERT_EQ(pc.run("FILEWARD", "LETTER.TXT\r").exit_code, 0);
    EXPECT_EQ(pc.read_file(LETTER), LETTER_TEXT) << "the right key still deciphers it";
}

TEST_F(FilewardE2e, NamesThatCouldChangeTheCommandAreNotFound) {
    pc.write_file("C:\\OTHER.TXT", "other\r\n");

    e2e::RunResult result = pc.run("FILEWARD", "X|DEL *.*\rLETTER.TXT>B\r*.TXT\r\r");

    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(pc.read_file(LETTER), LETTER_TEXT);
    EXPECT_EQ(pc.read_file("C:\\OTHER.TXT"), "other\r\n");
    EXPECT_TRUE(pc.file_exists("C:\\FILEWARD.EXE"));
    EXPECT_FALSE(pc.file_exists("C:\\B"));
}

// A key setting whose blank would split the batch's arguments never reaches a command.
TEST_F(FilewardE2e, KeySettingThatWouldSplitTheArgumentsIsRefused) {
    pc.write_file("C:\\SPLITKEY.BAT", "@ECHO OFF\r\nSET FILEWARD_KEY=3 8\r\nFILEWARD\r\n");

    e2e::RunResult result = pc.run("SPLITKEY", "LETTER.TXT\r");

    EXPECT_EQ(result.exit_code, 1) << result.errors;
    EXPECT_EQ(pc.read_file(LETTER), LETTER_TEXT);
    EXPECT_NE(row_showing("Failed! The Key In FILEWARD_KEY Cannot Be Used."), 0);
    EXPECT_TRUE(pc.speaker_log().empty());
}

TEST_F(FilewardE2e, MissingCipherProgramEndsWithItsErrorPage) {
    std::remove(pc.host_path(std::string("C:\\") + PROGRAM_A).c_str());

    e2e::RunResult result = pc.run("FILEWARD", "LETTER.TXT\r");

    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(
        row_showing("Q7\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80.COM Not Found In Current Directory!"),
        0);
    EXPECT_NE(row_showing("Error!"), 0);
    EXPECT_EQ(pc.read_file(LETTER), LETTER_TEXT);
}

// A read-only file and the package's own files are refused before anything changes, and the next
// run works as if nothing had happened: no work file left, no interrupted change reported.
TEST_F(FilewardE2e, ReadOnlyFileAndThePackagesFilesAreRefusedAndTheNextRunWorks) {
    chmod(pc.host_path(LETTER).c_str(), 0444);
    for (const std::string& name : {std::string("LETTER.TXT"), std::string(FILEWARD_EXE),
                                    std::string(BATCH), std::string("NUL")}) {
        SCOPED_TRACE(name);
        const std::string before = pc.read_file("C:\\" + name);
        e2e::RunResult result = pc.run("FILEWARD", name + "\r");
        EXPECT_EQ(result.exit_code, 1) << result.errors;
        EXPECT_NE(row_showing(name == "LETTER.TXT" ? "Failed! The File Is Read-Only."
                              : name == "NUL"      ? "Failed! That Name Is A Device, Not A File."
                                                   : "FILEWARD Does Not Change The Files Of"),
                  0);
        EXPECT_EQ(pc.read_file("C:\\" + name), before);
        for (const char* work : {"C:\\Q7WORK.NEW", "C:\\Q7WORK.OLD", "C:\\Q7WORK.JOB"}) {
            EXPECT_FALSE(pc.file_exists(work)) << work;
        }
    }
    chmod(pc.host_path(LETTER).c_str(), 0644);

    e2e::RunResult result = pc.run("FILEWARD", "LETTER.TXT\r");
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(row_showing("Interrupted Change"), 0);
    EXPECT_NE(row_showing("Success!"), 0);
    ASSERT_EQ(pc.run("FILEWARD", "LETTER.TXT\r").exit_code, 0);
    EXPECT_EQ(pc.read_file(LETTER), LETTER_TEXT);
}

// A file of the user's named Q7WORK.NEW is neither removed nor written over: FILEWARD changes
// nothing beside it and says so, and changes the letter once it is gone.
TEST_F(FilewardE2e, UsersOwnQ7WorkNewIsKept) {
    pc.write_file("C:\\Q7WORK.NEW", "my own notes\r\n");

    e2e::RunResult result = pc.run("FILEWARD", "LETTER.TXT\r");

    EXPECT_EQ(result.exit_code, 1) << result.errors;
    EXPECT_EQ(row_showing("Unfinished Work File Removed"), 0);
    EXPECT_NE(row_showing("Failed! The File Was Left As It Was."), 0);
    EXPECT_EQ(pc.read_file("C:\\Q7WORK.NEW"), "my own notes\r\n");
    EXPECT_EQ(pc.read_file(LETTER), LETTER_TEXT);
    EXPECT_FALSE(pc.file_exists("C:\\Q7WORK.JOB"));

    std::remove(pc.host_path("C:\\Q7WORK.NEW").c_str());
    ASSERT_EQ(pc.run("FILEWARD", "LETTER.TXT\r").exit_code, 0);
    EXPECT_NE(pc.read_file(LETTER), LETTER_TEXT);
}

}  // namespace
