// COMMAND.COM on the simulated PC, through the launcher: real programs, a child interpreter, the
// printer and the cipher batch call.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/types.h"
#include "e2e/support/pc_fixture.h"

namespace {

std::string host_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class CommandE2e : public ::testing::Test {
  protected:
    e2e::Pc pc;
};

TEST_F(CommandE2e, ErrorlevelOfARealProgramReachesIfAndTheExitCode) {
    pc.install(FILEWARD_EXE, "C:\\");  // ends with 1: its cipher tools are missing
    pc.write_file("C:\\T.BAT",
                  "@ECHO OFF\r\nFILEWARD\r\nIF ERRORLEVEL 1 ECHO one> R.TXT\r\n"
                  "IF ERRORLEVEL 2 ECHO two>> R.TXT\r\n");
    const e2e::RunResult result = pc.run("T");
    EXPECT_EQ(result.exit_code, 1) << result.errors;
    EXPECT_EQ(pc.read_file("C:\\R.TXT"), "one\r\n");
}

TEST_F(CommandE2e, AChildInterpretersCdAndRedirectedOutput) {
    pc.make_directory("C:\\VDX");
    pc.write_file("C:\\GO.BAT",
                  "@ECHO OFF\r\nCOMMAND /C CD VDX\r\nECHO here> HERE.TXT\r\n"
                  "%COMSPEC% /C ECHO nested > NESTED.TXT\r\n");
    const e2e::RunResult result = pc.run("GO");
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(pc.read_file("C:\\VDX\\HERE.TXT"), "here\r\n");
    EXPECT_EQ(pc.read_file("C:\\VDX\\NESTED.TXT"), "nested \r\n");
}

TEST_F(CommandE2e, PrinterAppendsAndMessagesShowOnTheScreen) {
    pc.write_file("C:\\NOTE.TXT", "page\r\n");
    EXPECT_EQ(pc.run("TYPE NOTE.TXT>PRN").exit_code, 0);
    EXPECT_EQ(pc.run("TYPE NOTE.TXT > PRN").exit_code, 0);
    EXPECT_EQ(host_file(pc.dir() + "/PRN.TXT"), "page\r\npage\r\n");

    pc.write_file("C:\\MSG.BAT", "@ECHO OFF\r\nNOSUCH\r\nQ:\r\nDEL MISSING.TXT\r\n");
    pc.run("MSG");
    const e2e::Screen screen = pc.screen();
    std::string shown;
    for (int row = 1; row <= 25; ++row) shown += screen.row_text(row) + "\n";
    const size_t bad = shown.find("Bad command or file name");
    const size_t drive = shown.find(
        "Invalid drive speci"
        "fication");
    const size_t missing = shown.find("File not found");
    ASSERT_NE(bad, std::string::npos) << shown;
    ASSERT_NE(drive, std::string::npos) << shown;
    ASSERT_NE(missing, std::string::npos) << shown;
    EXPECT_LT(bad, drive);
    EXPECT_LT(drive, missing);
}

TEST_F(CommandE2e, TheCipherBatchCallChangesTheFileAndBack) {
    for (const char* name : {CIPHER_BATCH_NAME, CIPHER_PROGRAM_A_NAME, CIPHER_PROGRAM_B_NAME})
        pc.install(name, "C:\\");
    const std::string PLAIN = "Tulip42\r\n";
    pc.write_file("C:\\PW1.DAT", PLAIN);
    const std::string CALL = CIPHER_BATCH_BASE " \"KESTRA61\" PW1.DAT";
    ASSERT_EQ(pc.run(CALL).exit_code, 0);
    const std::string enciphered = pc.read_file("C:\\PW1.DAT");
    EXPECT_NE(enciphered, PLAIN);
    EXPECT_EQ(enciphered.find("Tulip42"), std::string::npos);
    ASSERT_EQ(pc.run(CALL).exit_code, 0);
    EXPECT_EQ(pc.read_file("C:\\PW1.DAT"), PLAIN);
}

}  // namespace
