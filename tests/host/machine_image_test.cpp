#include "platform/pc/machine/machine_image.h"

#include <gtest/gtest.h>

#include "platform/pc/machine/machine.h"

namespace {

TEST(ClockSetting, Forms) {
    pc::ClockSetting clock;
    EXPECT_TRUE(pc::parse_clock_setting(nullptr, 5, clock));
    EXPECT_FALSE(clock.virtual_clock);
    EXPECT_TRUE(pc::parse_clock_setting("virtual", 777, clock));
    EXPECT_TRUE(clock.virtual_clock);
    EXPECT_EQ(clock.start_seconds, 777);
    EXPECT_TRUE(pc::parse_clock_setting("virtual@1994-03-07T09:05:07", 0, clock));
    EXPECT_TRUE(clock.virtual_clock);
    EXPECT_EQ(clock.start_seconds, 763031107);
    for (const char* wrong : {"virtual@1994-13-07T09:05:07", "virtual@1994-03-07", "virtual@x",
                              "virtual@1994-03-07T09:05:07Z", "virtual@1994-03-07T24:00:00"}) {
        EXPECT_FALSE(pc::parse_clock_setting(wrong, 0, clock)) << wrong;
    }
}

TEST(DosEnvironment, SurvivesTheHostVariableWithAnyBytes) {
    std::vector<std::pair<std::string, std::string>> env = {
        {"COMSPEC", "C:\\COMMAND.COM"}, {"PATH", "C:\\VDX;A:\\"}, {"KEY", "\xFE\x01=\xFF "}};
    std::string hex = pc::encode_environment(env);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(pc::decode_environment(hex), env);
    EXPECT_TRUE(pc::decode_environment("").empty());
}

}  // namespace
