// WANDEL on the test machine: key choice, the current password, the new one twice, the new
// enciphered password file.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tools/tool_fixture.h"

void wandel_main();

namespace tool_test {
namespace {

const std::string PW1 = "C:\\VDX\\PW1.DAT";
const std::string PW2 = "C:\\VDX\\PW2.DAT";

class WandelTest : public ToolTest {
  protected:
    testpc::Outcome wandel(const std::string& keys) {
        pc.type(keys);
        return pc.run(wandel_main);
    }
};

TEST_F(WandelTest, OneKeyChangesKeyOneWithoutAKeyPage) {
    configure(1);

    testpc::Outcome outcome = wandel(std::string(PASSWORD_1) + "\rNew Gate 7\rNew Gate 7\r");

    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(decipher(PW1), "New Gate 7\r\n");
    EXPECT_EQ(pc.read_file(PW1).find("New Gate"), std::string::npos) << "never in the clear";
    EXPECT_EQ(row(6), centred("Change The Password Of A Key"));
    EXPECT_EQ(row(12).find("Enter Key Number"), std::string::npos);
    EXPECT_EQ(row(13), centred("New Password Again"));
    EXPECT_EQ(row(16), centred("The Password Of Key 1 Has Been Changed."));
    EXPECT_FALSE(pc.file_exists(PW2));
}

TEST_F(WandelTest, TwoKeysAskForTheKeyAndChangeOnlyThatOne) {
    configure(2);
    const std::string pw1_before = pc.read_file(PW1);
    pc.type("x3");
    pc.type_extended(0x32);  // Alt+M: its scan code is "2", but an extended key is no choice
    pc.type("2");
    pc.type(std::string(PASSWORD_2) + "\rfresh\rfresh\r");

    testpc::Outcome outcome = pc.run(wandel_main);

    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(decipher(PW2), "fresh\r\n");
    EXPECT_EQ(pc.read_file(PW1), pw1_before);
    EXPECT_EQ(row(16), centred("The Password Of Key 2 Has Been Changed."));
}

TEST_F(WandelTest, KeyOneOfTwoUsesPwOne) {
    configure(2);
    const std::string pw2_before = pc.read_file(PW2);

    EXPECT_EQ(wandel(std::string("1") + PASSWORD_1 + "\rabc\rabc\r").exit_code, 0);
    EXPECT_EQ(decipher(PW1), "abc\r\n");
    EXPECT_EQ(pc.read_file(PW2), pw2_before);
}

TEST_F(WandelTest, KeyPageShowsTheQuestion) {
    configure(2);

    EXPECT_EQ(wandel("").kind, testpc::Outcome::out_of_keys);
    EXPECT_EQ(row(12), std::string(32, ' ') + "Enter Key Number \xB1");
    EXPECT_EQ(pc.cursor_column(), 50);
    EXPECT_EQ(pc.cursor_row(), 12);
}

struct Refusal {
    const char* what;
    int key_count;
    void (*prepare)(WandelTest& test, testpc::TestMachine& pc);
    const char* keys;
    const char* message;
};
void PrintTo(const Refusal& value, std::ostream* out) {
    *out << value.what;
}

class WandelRefusalTest : public WandelTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(WandelRefusalTest, ChangesNothing) {
    const Refusal& refusal = GetParam();
    if (refusal.key_count > 0) configure(refusal.key_count);
    if (refusal.prepare != nullptr) refusal.prepare(*this, pc);
    const std::string pw1 = pc.read_file(PW1), pw2 = pc.read_file(PW2);

    testpc::Outcome outcome = wandel(refusal.keys);

    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(pc.read_file(PW1), pw1);
    EXPECT_EQ(pc.read_file(PW2), pw2);
    EXPECT_EQ(row(16), centred(refusal.message));
    EXPECT_EQ(pc.attr_at(40, 16), 0x0E);
    EXPECT_EQ(pc.keys_left(), 0u);
}

const std::string RIGHT_1 = std::string(PASSWORD_1) + "\r";

INSTANTIATE_TEST_SUITE_P(
    Cases, WandelRefusalTest,
    ::testing::Values(
        Refusal{"NotConfigured", 0, nullptr, "", "Program Has Not Been Configured. Run KEYSET.EXE"},
        Refusal{"KeyCountThree", 1,
                [](WandelTest&, testpc::TestMachine& pc) {
                    pc.write_file("C:\\VDX\\VELDRIX.CFG", "3\r\n");
                },
                "", "Program Has Not Been Configured. Run KEYSET.EXE"},
        Refusal{"SecondPasswordFileMissing", 2,
                [](WandelTest&, testpc::TestMachine& pc) {
                    pc.file_system().delete_file("C:\\VDX\\PW2.DAT");
                },
                "2", "Program Has Not Been Configured. Run KEYSET.EXE"},
        Refusal{"EscAtTheKeyPage", 2, nullptr, "\x1B", "Nothing Was Changed."},
        Refusal{"WrongCurrentPassword", 1, nullptr, "Moor4Gat\r",
                "Wrong Password! Nothing Was Changed."},
        Refusal{"OtherKeysPassword", 2, nullptr, "2Moor4Gate\r",
                "Wrong Password! Nothing Was Changed."},
        Refusal{"NoCurrentPassword", 1, nullptr, "\r", "No Password Typed. Nothing Was Changed."},
        Refusal{"NoNewPassword", 1, nullptr, "Moor4Gate\r\r",
                "No Password Typed. Nothing Was Changed."},
        Refusal{"NewPasswordsDiffer", 1, nullptr, "Moor4Gate\rnew one\rnew One\r",
                "The New Passwords Differ. Nothing Was Changed."},
        Refusal{"NewPasswordTooLong", 1, nullptr, "Moor4Gate\r1234567890123456789012",
                "More Than 21 Characters. Nothing Was Changed."},
        Refusal{"CtrlZInNewPassword", 1, nullptr, "Moor4Gate\rab\x1A\r",
                "Ctrl-Z Cannot Be Part Of A Password. Nothing Was Changed."}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.what; });

TEST_F(WandelTest, FullDiskLeavesThePasswordFileAsItWas) {
    configure(1);
    const std::string before = pc.read_file(PW1);
    pc.disk_full_after(0);

    testpc::Outcome outcome = wandel(RIGHT_1 + "new\rnew\r");

    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(pc.read_file(PW1), before);
    EXPECT_EQ(decipher(PW1), std::string(PASSWORD_1) + "\r\n");
}

TEST_F(WandelTest, TwentyOneCharacterPasswordWithEveryKindOfKey) {
    configure(1);
    const std::string longest = std::string("\x03\x08\x1B") + "abcdefghijklmnopqr";  // 21 keys

    EXPECT_EQ(wandel(RIGHT_1 + longest + "\r" + longest + "\r").exit_code, 0);
    EXPECT_EQ(decipher(PW1), longest + "\r\n");
    EXPECT_EQ(row(11), std::string(29, ' ') + "\xB3" + std::string(21, '*') + "\xB3");
}

}  // namespace
}  // namespace tool_test
