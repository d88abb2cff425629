// Settings from the environment, with their defaults.
#include "common/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test/test_machine.h"

namespace {
using testpc::TestMachine;

std::string as_string(TextSpan text) {
    return std::string(text.data, text.size);
}

TEST(Settings, ComeFromTheEnvironmentOrTheirDefaults) {
    TestMachine pc;
    EXPECT_EQ(as_string(password_file_key()), "KESTRA61");
    EXPECT_EQ(as_string(file_key()), "38");
    pc.set_env("VELDRIX_PWKEY", "OTHER");
    pc.set_env("fileward_key", "12");
    EXPECT_EQ(as_string(password_file_key()), "OTHER");
    EXPECT_EQ(as_string(file_key()), "12");
    pc.set_env("VELDRIX_PWKEY", "");
    EXPECT_EQ(as_string(password_file_key()), "KESTRA61");
}

TEST(Settings, OnlyKeysThatCannotChangeTheCipherCommandAreUsable) {
    struct Case {
        std::string key;
        bool usable;
    };
    const std::vector<Case> cases = {
        {"KESTRA61", true},
        {"38", true},
        {std::string(99, 'k'), true},
        {std::string(100, 'k'), false},  // the name would no longer fit in the tail
        {"", false},
        {"two words", false},
        {"tab\tkey", false},
        {"quote\"key", false},
        {"a,b", false},
        {"a;b", false},
        {"a=b", false},
        {"out>file", false},
        {"in<file", false},
        {"pipe|del", false},
        {"del\x7f", false},
        {"\xFE\xC4sign", true},  // CP437 letters and box characters are ordinary
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(cipher_key_usable(TextSpan(c.key.data(), static_cast<int>(c.key.size()))),
                  c.usable);
    }
}

}  // namespace
