// FILEWARD's cipher run: the command it hands over, the sweeps, and the check that the file really
// went from one form to the other.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/break_guard.h"
#include "common/types.h"
#include "fileward/fileward_fixture.h"
#include "platform/platform.h"

namespace fileward_test {
namespace {

const std::string TAIL_START = "/C " CIPHER_BATCH_BASE " \"";
const std::string SUCCESS = std::string(34, ' ') + "Success!";
const std::string FAILED = std::string(22, ' ') + "Failed! The File Was Left As It Was.";
const std::string UNREADABLE = std::string(22, ' ') + "Failed! The File Could Not Be Read.";
const std::string FAILED_HINT =
    std::string(10, ' ') + "Check The Key (FILEWARD_KEY), The File And The Free Disk Space.";

using FilewardRunTest = FilewardTest;

TEST_F(FilewardRunTest, CommandTailCarriesTheDefaultKeyAndTheNameAsTyped) {
    pc.type("LETTER.TXT\r");

    EXPECT_EQ(run().exit_code, 0);
    ASSERT_EQ(pc.commands().size(), 1u);
    const testpc::CommandRun& command = pc.commands()[0];
    EXPECT_EQ(command.program, "C:\\COMMAND.COM");
    EXPECT_EQ(command.tail, TAIL_START + "38\" LETTER.TXT");
    EXPECT_EQ(command.tail.size(), 17u + 10u);
}

TEST_F(FilewardRunTest, KeySettingReplacesTheDefault) {
    pc.set_env("FILEWARD_KEY", "K9");
    pc.type("LETTER.TXT\r");

    EXPECT_EQ(run().exit_code, 0);
    ASSERT_EQ(pc.commands().size(), 1u);
    EXPECT_EQ(pc.commands()[0].tail, TAIL_START + "K9\" LETTER.TXT");
}

TEST_F(FilewardRunTest, NameWithDirectoryPartIsLookedUpAndHandedOverAsTyped) {
    pc.make_directory("C:\\VDX");
    pc.make_directory("C:\\DATA");
    pc.write_file("C:\\DATA\\DATA.TXT", "figures\r\n");
    pc.write_file("C:\\DATA.TXT", "root figures\r\n");
    pc.change_directory("C:\\VDX");
    pc.type("..\\DATA\\DATA.TXT\r");  // 16 characters: cut to "..\DATA\DATA", not found
    pc.type("..\\DATA.TXT\r");

    EXPECT_EQ(run().exit_code, 0);
    EXPECT_EQ(cipher_names, std::vector<std::string>{"..\\DATA.TXT"});
    EXPECT_TRUE(screen_shows("File Not Found In Current Directory!"));
    EXPECT_EQ(pc.read_file("C:\\DATA.TXT")[0], '\x1A');
}

TEST_F(FilewardRunTest, NineSweepsUpAfterSuccess) {
    pc.type("LETTER.TXT\r");

    EXPECT_EQ(run().exit_code, 0);
    const std::vector<testpc::SpeakerChange>& changes = pc.speaker_changes();
    std::vector<testpc::SpeakerChange> expected;
    uint32_t at_ms = changes.empty() ? 0 : changes[0].at_ms;
    for (int sweep = 0; sweep < 9; ++sweep) {
        for (int hz = 50; hz <= 4000; hz += 50) {
            expected.push_back({at_ms, static_cast<uint16_t>(hz)});
            at_ms += 5;
        }
        expected.push_back({at_ms, 0});
    }
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(pc.now_ms() - changes[0].at_ms, 9u * 400u);
}

TEST_F(FilewardRunTest, SecondRunGivesTheFileBackByteForByte) {
    pc.type("LETTER.TXT\r");
    ASSERT_EQ(run().exit_code, 0);
    const std::string enciphered = pc.read_file(LETTER);
    EXPECT_EQ(enciphered[0], '\x1A');
    EXPECT_EQ(enciphered.find("cellar"), std::string::npos);

    pc.type("LETTER.TXT\r");
    EXPECT_EQ(run().exit_code, 0);
    EXPECT_EQ(pc.read_file(LETTER), LETTER_TEXT);
    EXPECT_TRUE(screen_shows(SUCCESS));
}

TEST_F(FilewardRunTest, GuardIsAsideWhileTheCommandRunsAndDisarmedAtTheEnd) {
    std::vector<bool> guard_in_place;
    pc.on_command([&](const testpc::CommandRun&) -> uint16_t {
        guard_in_place.push_back(pc.vector(0x1B) == break_handler_address());
        return 0;
    });
    pc.write_file(LETTER, "");  // the hook does not change it: the failure path
    pc.type("LETTER.TXT\r");
    EXPECT_EQ(run().exit_code, 1);
    EXPECT_EQ(guard_in_place, std::vector<bool>{false});
}

// Every way a run can leave the file as it was: an error in place of "Success!", no sweeps, the
// file untouched and exit code 1.
struct FailedRun {
    const char* what;
    void (*prepare)(FilewardTest& test, testpc::TestMachine& pc);
    bool interpreter_missing;
    bool unreadable = false;
};
void PrintTo(const FailedRun& value, std::ostream* out) {
    *out << value.what;
}

class FailedRunTest : public FilewardTest, public ::testing::WithParamInterface<FailedRun> {};

TEST_P(FailedRunTest, ReportsTheFailureAndLeavesTheFile) {
    GetParam().prepare(*this, pc);
    const std::string before = pc.read_file(LETTER);
    pc.set_cursor(1, 1);
    pc.type("LETTER.TXT\r");

    testpc::Outcome outcome = run();

    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(pc.read_file(LETTER), before);
    EXPECT_TRUE(pc.speaker_changes().empty());
    EXPECT_FALSE(screen_shows(SUCCESS));
    int first = GetParam().interpreter_missing ? 8 : 7;
    if (GetParam().interpreter_missing) {
        EXPECT_EQ(row(7), "Could not execute COMMAND.COM");
    }
    EXPECT_EQ(row(6), "");
    EXPECT_EQ(row(first), GetParam().unreadable ? UNREADABLE : FAILED);
    EXPECT_EQ(row(first + 1), FAILED_HINT);
    EXPECT_EQ(pc.cursor_row(), first + 2);
    EXPECT_TRUE(break_guard_armed()) << "an error exit does not disarm";
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedRunTest,
    ::testing::Values(
        FailedRun{"WrongKey",
                  [](FilewardTest& test, testpc::TestMachine& pc) {
                      test.encipher(LETTER, "38");
                      pc.set_env("FILEWARD_KEY", "77");
                  },
                  false},
        FailedRun{"DamagedFile",
                  [](FilewardTest& test, testpc::TestMachine& pc) {
                      test.encipher(LETTER, "38");
                      std::string bytes = pc.read_file(LETTER);
                      bytes[bytes.size() - 3] ^= 0x40;
                      pc.write_file(LETTER, bytes);
                  },
                  false},
        FailedRun{"FullDisk", [](FilewardTest&, testpc::TestMachine& pc) { pc.disk_full_after(0); },
                  false},
        FailedRun{"ComspecUnset",
                  [](FilewardTest&, testpc::TestMachine& pc) { pc.unset_env("COMSPEC"); }, true},
        FailedRun{"InterpreterMissing",
                  [](FilewardTest&, testpc::TestMachine& pc) {
                      pc.file_system().delete_file("C:\\COMMAND.COM");
                  },
                  true},
        FailedRun{"Unreadable",
                  [](FilewardTest&, testpc::TestMachine& pc) { pc.fail_opens_of(LETTER); }, false,
                  true},
        FailedRun{"BatchDoesNothing",
                  [](FilewardTest&, testpc::TestMachine& pc) {
                      pc.on_command([](const testpc::CommandRun&) -> uint16_t { return 0; });
                  },
                  false}),
    [](const ::testing::TestParamInfo<FailedRun>& info) { return info.param.what; });

TEST_F(FilewardRunTest, NameFoundOnlyInTheRootIsHandedOverAsTypedAndTheMissReported) {
    pc.make_directory("C:\\VDX");
    pc.change_directory("C:\\VDX");
    pc.type("LETTER.TXT\r");

    EXPECT_EQ(run().exit_code, 1);
    EXPECT_EQ(cipher_names, std::vector<std::string>{"LETTER.TXT"});
    EXPECT_EQ(pc.commands()[0].current_directory, "C:\\VDX");
    EXPECT_EQ(pc.read_file(LETTER), LETTER_TEXT);
    EXPECT_TRUE(screen_shows(UNREADABLE));
}

// Names with characters that DOS does not allow in file names never reach the command
// interpreter, also where a lookup could match them (wildcards): they are not found.
TEST_F(FilewardRunTest, NamesWithForbiddenCharactersAreNeverHandedOver) {
    const char* names[] = {
        "LETTER.*",    "LETTER.TX?", "*.*",          "LETTER.TXT|A", "A>LETTER.TXT",
        "<LETTER.TXT", "\"LETTER\"", "A+B",          "LETTER.TXT,B", "A;B",
        "A=B",         "[LETTER]",   "A/C",          "LETTER.TXT B", " LETTER.TXT",
        "C:D:LETTER",  "..\\LET*.*", "1:LETTER.TXT",
    };
    for (const char* name : names) pc.type(std::string(name) + "\r");
    pc.type("LETTER.TXT\r");

    EXPECT_EQ(run().exit_code, 0);
    EXPECT_EQ(cipher_names, std::vector<std::string>{"LETTER.TXT"});
    ASSERT_EQ(pc.commands().size(), 1u);
    EXPECT_EQ(pc.keys_left(), 0u);
}

// A key setting that would change what the command does (or push the name out of the 126
// characters of the tail) is refused before any command runs.
TEST_F(FilewardRunTest, KeySettingThatCannotBeHandedOverEndsTheRunBeforeAnyCommand) {
    const std::string keys[] = {
        "3\"8",
        "3 8",
        "38|DEL",
        "38>NUL",
        "<38",
        "3,8",
        "3;8",
        "3=8",
        "3\t8",
        "\x1B[2J",
        std::string(100, 'K'),
    };
    for (const std::string& key : keys) {
        pc.set_env("FILEWARD_KEY", key);
        pc.set_cursor(1, 1);
        pc.type("LETTER.TXT\r");

        testpc::Outcome outcome = run();

        EXPECT_EQ(outcome.kind, testpc::Outcome::ended) << "key \"" << key << "\"";
        EXPECT_EQ(outcome.exit_code, 1) << "key \"" << key << "\"";
        EXPECT_EQ(row(7), std::string(16, ' ') + "Failed! The Key In FILEWARD_KEY Cannot Be Used.");
        EXPECT_EQ(row(8), std::string(8, ' ') +
                              "At Most 99 Characters, Without Blanks And Without \" , ; < = > |");
        EXPECT_EQ(pc.cursor_row(), 9);
        EXPECT_TRUE(break_guard_armed()) << "an error exit does not disarm";
    }
    EXPECT_TRUE(pc.commands().empty());
    EXPECT_EQ(pc.read_file(LETTER), LETTER_TEXT);
    EXPECT_TRUE(pc.speaker_changes().empty());
}

TEST_F(FilewardRunTest, LongestKeyStillLeavesRoomForATwelveCharacterName) {
    const std::string key = std::string(98, 'K') + "\xE9";
    pc.set_env("FILEWARD_KEY", key);
    pc.write_file("C:\\ABCDEFGH.TXT", "twelve\r\n");
    pc.type("ABCDEFGH.TXT\r");

    EXPECT_EQ(run().exit_code, 0);
    ASSERT_EQ(pc.commands().size(), 1u);
    EXPECT_EQ(pc.commands()[0].tail, TAIL_START + key + "\" ABCDEFGH.TXT");
    EXPECT_EQ(pc.commands()[0].tail.size(), 126u);
    EXPECT_EQ(cipher_names, std::vector<std::string>{"ABCDEFGH.TXT"});
}

TEST_F(FilewardRunTest, DriveLetterBeforeTheNameIsAllowed) {
    pc.type("C:LETTER.TXT\r");
    EXPECT_EQ(run().exit_code, 0);
    EXPECT_EQ(cipher_names, std::vector<std::string>{"C:LETTER.TXT"});
    EXPECT_EQ(pc.read_file(LETTER)[0], '\x1A');
}

}  // namespace
}  // namespace fileward_test
