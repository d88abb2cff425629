// The two cipher programs as the cipher batch runs them, their command tails, and the batch.
#include "tools/cipher_tools/cipher_programs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "cipher_fixture.h"
#include "tools/cipher_tools/cipher_call.h"

namespace {

using namespace cipher_test;
using testpc::Outcome;

std::string text(const Text255& t) {
    return std::string(t.data(), t.size());
}

TEST(CipherCall, TailsAsTheBatchPassesThem) {
    struct Case {
        const char* tail;
        bool ok;
        const char* key;
        const char* file;
    };
    const Case cases[] = {
        {" \"KESTRA61\" PW1.DAT", true, "KESTRA61", "PW1.DAT"},
        {" KESTRA61 PW1.DAT", true, "KESTRA61", "PW1.DAT"},  // quotes lost by the interpreter
        {" \"38\" ..\\DATA.TXT\r", true, "38", "..\\DATA.TXT"},
        {"\t\"a b\"   C:\\X.TXT  ", true, "a b", "C:\\X.TXT"},
        {"\"38\"DATA.TXT", true, "38", "DATA.TXT"},
        {" \"38\" A.TXT B.TXT", false, "", ""},
        {" \"38\"", false, "", ""},
        {" \"\" DATA.TXT", false, "", ""},
        {"", false, "", ""},
        {"   \r PW1.DAT", false, "", ""},  // nothing after the CR counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        CipherCall call;
        ASSERT_EQ(parse_cipher_call(c.tail, call), c.ok);
        if (c.ok) {
            EXPECT_EQ(text(call.key), c.key);
            EXPECT_EQ(text(call.file), c.file);
        }
    }
    struct RecoveryCase {
        const char* tail;
        bool ok;
        const char* file;
    };
    const RecoveryCase recovery_cases[] = {
        {" PW1.DAT", true, "PW1.DAT"},
        {"", true, ""},
        {"  \r", true, ""},
        {" A.TXT B.TXT", false, ""},
    };
    for (const RecoveryCase& c : recovery_cases) {
        Text255 file;
        ASSERT_EQ(parse_recovery_call(c.tail, file), c.ok) << c.tail;
        if (c.ok) {
            EXPECT_EQ(text(file), c.file);
        }
    }
}

class CipherPrograms : public CipherFixture {
  protected:
    Outcome run(void (*entry)(), const std::string& tail) {
        machine.set_command_tail(tail);
        return machine.run(entry);
    }
    std::string row(int r) {
        std::string line = machine.row_text(r);
        return line.substr(0, line.find_last_not_of(' ') + 1);
    }
};

TEST_F(CipherPrograms, ProgramAIsSilentWhenItSucceeds) {
    machine.write_file("C:\\PW1.DAT", "Secret\r\n");
    Outcome outcome = run(run_cipher_program, " \"KESTRA61\" PW1.DAT");
    EXPECT_EQ(outcome.kind, Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_NE(machine.read_file("C:\\PW1.DAT"), "Secret\r\n");
    outcome = run(run_cipher_program, " KESTRA61 PW1.DAT");
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(machine.read_file("C:\\PW1.DAT"), "Secret\r\n");
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), "") << "row " << r;
}

TEST_F(CipherPrograms, ProgramASaysOneLineAndFailsWhenItCannot) {
    machine.write_file("C:\\PW1.DAT", "Secret\r\n");
    ASSERT_EQ(run(run_cipher_program, " \"KESTRA61\" PW1.DAT").exit_code, 0);
    const std::string enciphered = machine.read_file("C:\\PW1.DAT");
    struct Case {
        const char* tail;
        int exit_code;
        const char* line;
    };
    const Case cases[] = {
        {" \"KESTRA62\" PW1.DAT", 3, "Wrong Key Or Damaged File. File Left As It Was"},
        {" \"KESTRA61\" NONE.DAT", 2, "File Not Found"},
        {" \"KESTRA61\"", 1, "Usage: \xC4\xC4\xC4Q7\xC4\xC4\xC4 \"Key\" File"},
        {" \"KESTRA61\" Q7WORK.JOB", 10, "Invalid File Name"},
        {" \"KESTRA61\" RO.DAT", 13, "File Is Read-Only. File Left As It Was"},
    };
    machine.write_file("C:\\RO.DAT", "read-only\r\n");
    chmod(machine.host_path("C:\\RO.DAT").c_str(), 0444);
    int r = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        const Outcome outcome = run(run_cipher_program, c.tail);
        EXPECT_EQ(outcome.kind, Outcome::ended);
        EXPECT_EQ(outcome.exit_code, c.exit_code);
        EXPECT_EQ(row(r++), c.line);
        EXPECT_EQ(machine.read_file("C:\\PW1.DAT"), enciphered);
    }
    EXPECT_EQ(machine.read_file("C:\\RO.DAT"), "read-only\r\n");
    // Someone else's Q7WORK.NEW beside the file: nothing changes, and the line says why.
    machine.write_file("C:\\Q7WORK.NEW", "mine");
    EXPECT_EQ(run(run_cipher_program, " \"KESTRA61\" PW1.DAT").exit_code, 15);
    EXPECT_EQ(row(r), "Q7WORK.NEW Or Q7WORK.OLD Is In The Way. File Left As It Was");
    EXPECT_EQ(machine.read_file("C:\\Q7WORK.NEW"), "mine");
    EXPECT_EQ(machine.read_file("C:\\PW1.DAT"), enciphered);
}

// Program B says a line only when it removed or kept something of the cipher's: files named like
// its work files but named by no journal are someone else's and stay, without a word.
TEST_F(CipherPrograms, ProgramBIsSilentWithNothingToDoAndSaysWhatItRemoved) {
    machine.write_file("C:\\PW1.DAT", "x");
    EXPECT_EQ(run(run_recovery_program, " PW1.DAT").exit_code, 0);
    machine.write_file("C:\\Q7WORK.NEW", "mine");
    machine.write_file("C:\\Q7WORK.OLD", "mine too");
    EXPECT_EQ(run(run_recovery_program, "").exit_code, 0);
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(machine.read_file("C:\\Q7WORK.NEW"), "mine");
    EXPECT_EQ(machine.read_file("C:\\Q7WORK.OLD"), "mine too");
    machine.write_file("C:\\Q7WORK.JOB", "Q7J");  // a journal cut short beside them
    EXPECT_EQ(run(run_recovery_program, " PW1.DAT").exit_code, RECOVERY_FAILED_EXIT_CODE);
    EXPECT_EQ(row(1), "Interrupted Change Could Not Be Finished. Work Files Kept");
    EXPECT_EQ(machine.read_file("C:\\Q7WORK.OLD"), "mine too");
    machine.file_system().delete_file("C:\\Q7WORK.NEW");
    machine.file_system().delete_file("C:\\Q7WORK.OLD");
    EXPECT_EQ(run(run_recovery_program, "").exit_code, 0);
    EXPECT_EQ(row(2), "Unfinished Work File Removed");
    EXPECT_FALSE(machine.file_exists("C:\\Q7WORK.JOB"));
    EXPECT_EQ(run(run_recovery_program, " A B").exit_code, CIPHER_USAGE_EXIT_CODE);
    EXPECT_EQ(row(3), "Usage: \xCD\xCD\xCDQ7\xCD\xCD\xCD File");
}

TEST_F(CipherPrograms, ProgramBRecoversTheDirectoryOfTheFileItIsGiven) {
    // An encipherment of C:\DOCS\LETTER.TXT interrupted after the file was renamed away.
    machine.make_directory("C:\\DOCS");
    machine.write_file("C:\\DOCS\\LETTER.TXT", "Letter\r\n");
    ASSERT_EQ(run(run_cipher_program, " \"38\" DOCS\\LETTER.TXT").exit_code, 0);
    const std::string enciphered = machine.read_file("C:\\DOCS\\LETTER.TXT");
    ASSERT_EQ(run(run_cipher_program, " \"38\" DOCS\\LETTER.TXT").exit_code, 0);
    machine.file_system().rename_file("C:\\DOCS\\LETTER.TXT", "Q7WORK.OLD");
    machine.write_file("C:\\DOCS\\Q7WORK.NEW", enciphered);
    machine.write_file("C:\\DOCS\\Q7WORK.JOB",
                       std::string("Q7J\x01\x0ALETTER.TXT", 15) + "\x00\x00\x00\x00");
    // A damaged journal is no journal: with Q7WORK.OLD there, everything is kept.
    EXPECT_EQ(run(run_recovery_program, " DOCS\\LETTER.TXT").exit_code, RECOVERY_FAILED_EXIT_CODE);
    EXPECT_TRUE(machine.file_exists("C:\\DOCS\\Q7WORK.OLD"));

    // The journal as the cipher writes it, through a real interrupted run.
    for (int at = 0;; ++at) {
        for (const char* work : WORK_FILES)
            machine.file_system().delete_file(std::string("C:\\DOCS\\") + work);
        machine.write_file("C:\\DOCS\\LETTER.TXT", "Letter\r\n");
        machine.set_command_tail(" \"38\" DOCS\\LETTER.TXT");
        machine.power_loss_after(at);
        ASSERT_EQ(machine.run(run_cipher_program).kind, Outcome::power_lost);
        machine.power_loss_after(-1);
        if (!machine.file_exists("C:\\DOCS\\LETTER.TXT")) break;
    }
    EXPECT_EQ(run(run_recovery_program, "").exit_code, 0);  // the current directory: not here
    EXPECT_FALSE(machine.file_exists("C:\\DOCS\\LETTER.TXT"));
    const int row = machine.cursor_row();
    EXPECT_EQ(run(run_recovery_program, " DOCS\\").exit_code, 0);
    EXPECT_EQ(machine.read_file("C:\\DOCS\\LETTER.TXT"), enciphered);
    EXPECT_EQ(machine.row_text(row).substr(0, 42), "Interrupted Change Of LETTER.TXT Completed");
    expect_no_work_files("C:\\DOCS\\");
}

// The batch runs the recovery when it is present, and the cipher only when the recovery did not
// finish or undo the change of the named file (or failed): the cipher would undo its work.
TEST(CipherBatch, RunsRecoveryWhenPresentThenTheCipher) {
    std::ifstream file(CIPHER_BATCH_SOURCE, std::ios::binary);
    ASSERT_TRUE(file) << CIPHER_BATCH_SOURCE;
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes,
              "@ECHO OFF\r\n"
              "IF NOT EXIST \xCD\xCD\xCDQ7\xCD\xCD\xCD.COM GOTO CIPHER\r\n"
              "\xCD\xCD\xCDQ7\xCD\xCD\xCD %2\r\n"
              "IF ERRORLEVEL 1 GOTO END\r\n"
              ":CIPHER\r\n"
              "\xC4\xC4\xC4Q7\xC4\xC4\xC4 %1 %2\r\n"
              ":END\r\n");
}

}  // namespace
