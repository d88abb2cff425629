// A test machine with an installed, configured package in C:\VDX (the current directory): one or
// two keys with known passwords, and the AUTOEXEC.BAT that the installer writes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/test/test_machine.h"

namespace tool_test {

constexpr const char* PASSWORD_1 = "Moor4Gate";
constexpr const char* PASSWORD_2 = "second key";
constexpr const char* AUTOEXEC = "C:\\AUTOEXEC.BAT";
constexpr const char* INSTALLED_AUTOEXEC =
    "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\nPATH C:\\DOS;C:\\UTIL\r\nPROMPT $P$G\r\n";

class ToolTest : public ::testing::Test {
  public:
    ToolTest();

    // Writes PWn.DAT enciphered with the default password-file key, and VELDRIX.CFG.
    void configure(int key_count);
    void write_password_file(const std::string& dos_path, const std::string& plain,
                             const std::string& key = "KESTRA61");
    // The plain text of an enciphered file, "" when it does not decipher under the key.
    std::string decipher(const std::string& dos_path, const std::string& key = "KESTRA61");

    // The row as text without its trailing blanks, and the same centred on the screen.
    std::string row(int number) const;
    static std::string centred(const std::string& text);

    testpc::TestMachine pc;
};

}  // namespace tool_test
