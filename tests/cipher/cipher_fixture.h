// A test machine with a file to encipher, and the checks that the cipher tests share.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cipher/file_cipher.h"
#include "platform/test/test_machine.h"

namespace cipher_test {

inline const char* const WORK_FILES[] = {"Q7WORK.NEW", "Q7WORK.OLD", "Q7WORK.JOB"};
constexpr int enciphered_overhead = 40;  // header 8, tag 32

inline std::string random_text(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(random());
    return out;
}

inline TextSpan span(const std::string& text) {
    return TextSpan(text.data(), static_cast<int>(text.size()));
}

class CipherFixture : public ::testing::Test {
  protected:
    testpc::TestMachine machine;

    // Every file of a directory, for "left exactly as it was".
    std::vector<std::pair<std::string, std::string>> snapshot(const std::string& dir = "C:\\") {
        std::vector<dosfs::Entry> entries;
        machine.file_system().list(dir + "*.*", entries);
        std::vector<std::pair<std::string, std::string>> files;
        for (const dosfs::Entry& entry : entries) {
            if (!entry.directory)
                files.emplace_back(entry.name, machine.read_file(dir + entry.name));
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    void expect_no_work_files(const std::string& dir = "C:\\") {
        for (const char* name : WORK_FILES) {
            EXPECT_FALSE(machine.file_exists(dir + name)) << dir << name << " left behind";
        }
    }
};

}  // namespace cipher_test
