// A test machine prepared for FILEWARD: the command interpreter, the cipher batch and cipher
// program A in C:\, a text file to work on, and cipher runs acted out by the real cipher core
// as the batch runs them (the recovery first when cipher program B is present too).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/types.h"
#include "platform/test/test_machine.h"

namespace fileward_test {

constexpr const char* LETTER = "C:\\LETTER.TXT";
constexpr const char* LETTER_TEXT = "Dear Sir,\r\nthe cellar key lies under the third stone.\r\n";
const std::string BATCH = "C:\\" CIPHER_BATCH_NAME;
const std::string PROGRAM_A = "C:\\" CIPHER_PROGRAM_A_NAME;
const std::string PROGRAM_B = "C:\\" CIPHER_PROGRAM_B_NAME;  // present only where a test puts it

// Splits a cipher call "/C <batch> "KEY" NAME" into its key and name; false for any other tail.
bool parse_cipher_call(const std::string& tail, std::string& key, std::string& name);

class FilewardTest : public ::testing::Test {
  public:
    FilewardTest();

    testpc::Outcome run();
    // Enciphers a file the way the batch does, outside any program run.
    void encipher(const std::string& dos_path, const std::string& key);
    // Whether some row of the screen reads `line` (trailing blanks aside).
    bool screen_shows(const std::string& line) const;

    // The row as text without its trailing blanks.
    std::string row(int number) const;
    // Every cell of columns first..last of the row holds `attribute`.
    void expect_attributes(int row, int first, int last, uint8_t attribute) const;

    testpc::TestMachine pc;
    std::vector<std::string> cipher_names;  // the names the acted-out cipher runs were given
};

}  // namespace fileward_test
