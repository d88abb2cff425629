// FILEWARD's lines on the screen: banner, prompt, error pages and the lookup loop.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/break_guard.h"
#include "common/types.h"
#include "fileward/fileward_fixture.h"

namespace fileward_test {
namespace {

const std::string BANNER_NAME = std::string(32, ' ') + "VELDRIX V2.0";
const std::string BANNER_TITLE = std::string(21, ' ') + "File Encrypting/Decrypting Utility";
const std::string PROMPT = "File To Encrypt/Decrypt: ";
const std::string NOT_FOUND = "File Not Found In Current Directory!";
const std::string SUCCESS = std::string(34, ' ') + "Success!";

TEST_F(FilewardTest, BannerPromptAndSuccessFollowTheCommandLineInItsColours) {
    pc.set_cursor(1, 3);
    pc.set_cell(1, 3, ' ', 0x1E);  // yellow on blue under the cursor
    pc.type("LETTER.TXT\r");

    testpc::Outcome outcome = run();

    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(row(3), "");
    EXPECT_EQ(row(4), BANNER_NAME);
    EXPECT_EQ(row(5), BANNER_TITLE);
    EXPECT_EQ(row(6), "");
    EXPECT_EQ(row(7), PROMPT + "LETTER.TXT");
    EXPECT_EQ(row(8), "");
    EXPECT_EQ(row(9), SUCCESS);
    EXPECT_EQ(row(10), "");
    EXPECT_TRUE(pc.flushed_since_last_change()) << "past a disk cache, before the end";
    expect_attributes(4, 1, 44, 0x1E);
    expect_attributes(5, 1, 55, 0x1E);
    expect_attributes(7, 1, 35, 0x1E);
    expect_attributes(9, 1, 42, 0x1E);
    EXPECT_EQ(pc.cursor_column(), 1);
    EXPECT_EQ(pc.cursor_row(), 10);
    EXPECT_FALSE(break_guard_armed());
}

struct MissingTool {
    const char* what;
    bool batch_present;
    bool program_a_present;
    const char* message;
};
void PrintTo(const MissingTool& value, std::ostream* out) {
    *out << value.what;
}

class MissingToolTest : public FilewardTest, public ::testing::WithParamInterface<MissingTool> {};

TEST_P(MissingToolTest, ErrorPageNamesTheFirstMissingToolAndEndsAtOnce) {
    const MissingTool& tool = GetParam();
    if (!tool.batch_present) pc.file_system().delete_file(BATCH);
    if (!tool.program_a_present) pc.file_system().delete_file(PROGRAM_A);
    pc.set_cursor(1, 20);
    pc.type("LETTER.TXT\r");

    testpc::Outcome outcome = run();

    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(row(20), "");
    EXPECT_EQ(row(21), std::string(37, ' ') + "Error!");
    EXPECT_EQ(row(22), "");
    EXPECT_EQ(row(23), std::string(18, ' ') + tool.message);
    EXPECT_EQ(row(24), "");
    expect_attributes(21, 38, 43, 0x8F);  // white, blinking
    expect_attributes(23, 19, 18 + static_cast<int>(std::string(tool.message).size()), 0x0F);
    EXPECT_EQ(pc.cursor_row(), 24);
    EXPECT_EQ(pc.keys_left(), 11u) << "nothing is asked";
    EXPECT_TRUE(pc.commands().empty());
    EXPECT_TRUE(break_guard_armed()) << "an error exit does not disarm";
}

INSTANTIATE_TEST_SUITE_P(
    Tools, MissingToolTest,
    ::testing::Values(
        MissingTool{"Batch", false, true, CIPHER_BATCH_NAME " Not Found In Current Directory!"},
        MissingTool{"ProgramA", true, false,
                    CIPHER_PROGRAM_A_NAME " Not Found In Current Directory!"},
        MissingTool{"Both", false, false, CIPHER_BATCH_NAME " Not Found In Current Directory!"}),
    [](const ::testing::TestParamInfo<MissingTool>& info) { return info.param.what; });

TEST_F(FilewardTest, ToolsInTheRootDirectoryPassWhileAnotherDirectoryIsCurrent) {
    pc.make_directory("C:\\WORK");
    pc.write_file("C:\\WORK\\NOTE.TXT", "note\r\n");
    pc.change_directory("C:\\WORK");
    pc.type("NOTE.TXT\r");

    EXPECT_EQ(run().exit_code, 0);
    ASSERT_EQ(pc.commands().size(), 1u);
    EXPECT_EQ(pc.commands()[0].current_directory, "C:\\WORK");
}

TEST_F(FilewardTest, NameNotFoundAsksAgainOnceAndTakesTheNextName) {
    pc.set_cursor(1, 1);
    pc.type("NOPE.TXT\rLETTER.TXT\r");

    EXPECT_EQ(run().exit_code, 0);
    EXPECT_EQ(row(5), PROMPT + "NOPE.TXT");
    EXPECT_EQ(row(6), NOT_FOUND);
    EXPECT_EQ(row(7), "");
    EXPECT_EQ(row(8), PROMPT + "LETTER.TXT");
    EXPECT_EQ(row(9), "");
    EXPECT_EQ(row(10), SUCCESS);
    ASSERT_EQ(pc.commands().size(), 1u);
    EXPECT_EQ(cipher_names, std::vector<std::string>{"LETTER.TXT"});
}

struct TypedNames {
    const char* what;
    const char* keys;
    int not_found_lines;
    const char* handed_over;  // nullptr: the run ends with exit code 1 and no message
};
void PrintTo(const TypedNames& value, std::ostream* out) {
    *out << value.what;
}

class TypedNameTest : public FilewardTest, public ::testing::WithParamInterface<TypedNames> {};

TEST_P(TypedNameTest, LookupLoop) {
    const TypedNames& names = GetParam();
    pc.write_file("C:\\ABCDEFGH.TXT", "twelve\r\n");
    pc.make_directory("C:\\FOLDER.TXT");
    pc.type(names.keys);

    testpc::Outcome outcome = run();

    int not_found = 0;
    for (int r = 1; r <= 25; ++r) not_found += row(r) == NOT_FOUND;
    EXPECT_EQ(not_found, names.not_found_lines);
    EXPECT_EQ(pc.keys_left(), 0u);
    if (names.handed_over == nullptr) {
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_TRUE(pc.commands().empty());
        for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r).find("Success!"), std::string::npos);
    } else {
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(cipher_names, std::vector<std::string>{names.handed_over});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, TypedNameTest,
    ::testing::Values(TypedNames{"CutToTwelve", "ABCDEFGH.TXTXYZ\r", 0, "ABCDEFGH.TXT"},
                      TypedNames{"RestOfLongLineDropped", "NOTTHERE.TXTLETTER.TXT\rLETTER.TXT\r", 1,
                                 "LETTER.TXT"},
                      TypedNames{"LowerCaseAsTyped", "letter.txt\r", 0, "letter.txt"},
                      TypedNames{"BlanksAreLookedUp", "   \rLETTER.TXT\r", 1, "LETTER.TXT"},
                      TypedNames{"DirectoryNeverFound", "FOLDER.TXT\rLETTER.TXT\r", 1,
                                 "LETTER.TXT"},
                      TypedNames{"EmptyAtFirstPrompt", "\r", 0, nullptr},
                      TypedNames{"EmptyAtLaterPrompt", "NOPE\rNOPE\r\r", 2, nullptr},
                      TypedNames{"BackspaceEditsTheName", "LETTERX\b.TXT\r", 0, "LETTER.TXT"}),
    [](const ::testing::TestParamInfo<TypedNames>& info) { return info.param.what; });

TEST_F(FilewardTest, EmptyNameEndsWithoutMessage) {
    pc.set_cursor(1, 1);
    pc.type("\r");

    EXPECT_EQ(run().exit_code, 1);
    EXPECT_EQ(pc.row_text(5).substr(0, 26), PROMPT + " ");
    EXPECT_EQ(row(6), "");
    EXPECT_EQ(pc.cursor_row(), 6);
    EXPECT_TRUE(pc.speaker_changes().empty());
}

TEST_F(FilewardTest, CtrlBreakAtThePromptDoesNotEndTheRun) {
    pc.type("LETTER");
    pc.ctrl_break();
    pc.type(".TXT\r");

    testpc::Outcome outcome = run();

    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(cipher_names, std::vector<std::string>{"LETTER.TXT"});
}

}  // namespace
}  // namespace fileward_test
