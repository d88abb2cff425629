// Settings from the environment, with their defaults.
#include "common/settings.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
