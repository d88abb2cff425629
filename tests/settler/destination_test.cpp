// The destination page: three questions with defaults, answers taken as typed, and answers that
// would change what a command does refused.
#include "settler_fixture.h"

namespace settler_test {
namespace {

std::string text_of(const Text255& value) {
    return std::string(value.data(), value.size());
}

class DestinationTest : public SettlerTest {
  protected:
    // Enter at the notice; the run ends when the keys do.
    testpc::Outcome answer(const std::string& keys) {
        machine.type("\r" + keys);
        return run_settler();
    }
    void expect_prompts() const {
        expect_cells(22, 12, "Copy Program Files To Drive: ", attribute(14));
        expect_cells(35, 13, "Directory Name: ", attribute(14));
        expect_cells(19, 14, "Drive Your Computer Boots From: ", attribute(14));
        expect_cells(29, 16, "Hit Enter To Accept Default", attribute(31));
    }
};

// The keys end at the third question, with the whole page drawn.
TEST_F(DestinationTest, PageShowsDefaultsInColumn51) {
    testpc::Outcome outcome = answer("\r\r");
    ASSERT_EQ(outcome.kind, testpc::Outcome::out_of_keys);
    expect_prompts();
    expect_cells(51, 12, "C", attribute(15));
    expect_cells(51, 13, "VDX", attribute(15));
    expect_cells(51, 14, "C", attribute(15));
    EXPECT_EQ(machine.cursor_column(), 51);
    EXPECT_EQ(machine.cursor_row(), 14);
    EXPECT_NE(machine.cursor_start_line(), 32);  // visible while the questions are asked
    // One beep after the title, before the first question.
    ASSERT_FALSE(machine.tones().empty());
    EXPECT_EQ(machine.tones()[0], (testpc::Tone{3000, 100}));
}

TEST_F(DestinationTest, TypedLetterOverwritesOnlyTheFirstLetterOfTheDefault) {
    ASSERT_EQ(answer("\rD\r").kind, testpc::Outcome::out_of_keys);
    expect_cells(51, 13, "DDX", attribute(15));
}

// After the third answer the run goes on to the copy; it stops at the manual question.
TEST(DestinationAnswers, AreTakenAsTypedWithDefaultsForEmptyAnswers) {
    struct Case {
        const char* keys;
        const char* drive;
        const char* root;
        const char* dir;
        const char* boot;
        bool installs;  // false: the copy cannot work, and the run stops after it
    };
    const Case cases[] = {
        {"\r\r\r", "C", "C:\\", "VDX", "C", true},
        {"\rD\r\r", "C", "C:\\", "D", "C", true},
        {"c\r\r\r", "c", "c:\\", "VDX", "C", true},
        {" C\rTOOLS\\VDX\rd\r", " C", " C:\\", "TOOLS\\VDX", "d", true},
        {"C:\r\r\r", "C:", "C::\\", "VDX", "C", false},
        {"X\x08"
         "A\rAB\x1b"
         "Z\r\r",
         "A", "A:\\", "Z", "C", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        SettlerRig rig;
        rig.machine.make_directory("C:\\TOOLS");
        rig.machine.type("\r");
        rig.machine.type(c.keys);
        testpc::Outcome outcome = rig.run_settler();
        EXPECT_EQ(outcome.kind, c.installs ? testpc::Outcome::out_of_keys : testpc::Outcome::ended);
        EXPECT_EQ(text_of(g_settler.lines.target_drive), c.drive);
        EXPECT_EQ(text_of(g_settler.target_root), c.root);
        EXPECT_EQ(text_of(g_settler.lines.target_dir), c.dir);
        EXPECT_EQ(text_of(g_settler.lines.boot_drive), c.boot);
    }
}

TEST(DestinationAnswers, HoldAtMost126Characters) {
    SettlerRig rig;
    rig.machine.type("\r\r" + std::string(130, 'V') + "\r\r");
    // No directory can bear that name: the copy fails and the run stops after it.
    ASSERT_EQ(rig.run_settler().exit_code, 1);
    EXPECT_EQ(text_of(g_settler.lines.target_dir), std::string(126, 'V'));
}

// <, > and | would redirect or pipe a command built from the answer: refused under the question,
// the default shown again, the question asked again.
TEST(DestinationAnswers, RedirectionCharactersAreRefusedAndAskedAgain) {
    struct Case {
        const char* keys;  // after Enter at the notice
        const char* drive;
        const char* dir;
        const char* boot;
    };
    const Case cases[] = {
        {"C>NUL\rD\r\r\r", "D", "VDX", "C"},
        {"\rVDX|DEL\r\r\r", "C", "VDX", "C"},
        {"\r<X\r>\rTOOLS\r\r", "C", "TOOLS", "C"},
        {"\r\r\x7f\rE\r", "C", "VDX", "E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        SettlerRig rig;
        testpc::TestMachine& pc = rig.machine;
        pc.add_drive('D');
        pc.type("\r");
        pc.type(c.keys);
        ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::out_of_keys);
        EXPECT_EQ(text_of(g_settler.lines.target_drive), c.drive);
        EXPECT_EQ(text_of(g_settler.lines.target_dir), c.dir);
        EXPECT_EQ(text_of(g_settler.lines.boot_drive), c.boot);
        for (const std::string& tail : rig.tails()) {
            EXPECT_EQ(tail.find_first_of("<|"), std::string::npos) << tail;
            if (tail.find("TYPE") == std::string::npos) {
                EXPECT_EQ(tail.find('>'), std::string::npos) << tail;
            }
        }
    }
}

TEST_F(DestinationTest, RefusalLineStandsUnderTheQuestionWithTheDefaultRedrawn) {
    ASSERT_EQ(answer("\rVDX>NUL\r").kind, testpc::Outcome::out_of_keys);
    expect_cells(16, 14, "Characters < > | Are Not Allowed, Please Try Again", attribute(14));
    expect_cells(51, 13, "VDX", attribute(15));
    EXPECT_EQ(text_at(54, 13, 27), std::string(27, ' '));
    EXPECT_EQ(machine.cursor_column(), 51);
    EXPECT_EQ(machine.cursor_row(), 13);
}

// A long refused answer wraps into the rows below; all of it goes, and the line under the
// questions is whole again.
TEST(DestinationAnswers, LongRefusedAnswerLeavesNothingBehind) {
    for (int row : {12, 13, 14}) {
        SCOPED_TRACE("question in row " + std::to_string(row));
        SettlerRig rig;
        std::string keys = "\r";
        for (int before = 12; before < row; ++before) keys += "\r";
        rig.machine.type(keys + std::string(120, 'X') + ">\r");
        ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::out_of_keys);
        for (int below = row + 1; below <= 16; ++below) {
            std::string text = rig.machine.row_text(below);
            EXPECT_EQ(text.find('X'), std::string::npos) << "row " << below << ": " << text;
        }
        std::string shown = row == 13 ? "VDX" : "C";
        EXPECT_EQ(rig.text_at(51, row, 30), shown + std::string(30 - shown.size(), ' '));
        rig.expect_cells(16, row + 1, "Characters < > | Are Not Allowed, Please Try Again",
                         attribute(14));
        rig.expect_cells(29, 16, "Hit Enter To Accept Default", attribute(31));
    }
}

TEST_F(DestinationTest, AcceptedAnswerClearsTheRefusalLineBeforeTheNextQuestion) {
    ASSERT_EQ(answer("C|X\rE\r").kind, testpc::Outcome::out_of_keys);
    expect_cells(35, 13, "Directory Name: ", attribute(14));
    EXPECT_EQ(text_at(1, 13, 34), std::string(34, ' '));
    EXPECT_EQ(text_at(54, 13, 27), std::string(27, ' '));
    expect_cells(51, 12, "E", attribute(15));
}

TEST(AnswerCheck, RefusesRedirectionAndControlCharactersOnly) {
    EXPECT_TRUE(answer_is_safe(""));
    EXPECT_TRUE(answer_is_safe("TOOLS\\VDX"));
    EXPECT_TRUE(answer_is_safe(" C:"));
    EXPECT_TRUE(answer_is_safe("\x80\xE1\xFF"));
    for (const char* bad : {"A>B", "<", "A|B", "\x7f", "A\tB"}) {
        EXPECT_FALSE(answer_is_safe(bad)) << bad;
    }
    EXPECT_FALSE(answer_is_safe(TextSpan("A\0B", 3)));
}

}  // namespace
}  // namespace settler_test
