// The answer to a wrong password: the exact tones of the alarm on the virtual clock, and the
// fresh entry after it.
#include <gtest/gtest.h>

#include "lock/veldrix.h"
#include "lock_rig.h"
#include "platform/platform.h"

namespace lock_test {
namespace {

// The speaker changes of the alarm, from its steps: a tone of hz for ms, off, or a bare wait.
std::vector<testpc::SpeakerChange> expected_alarm() {
    std::vector<testpc::SpeakerChange> changes;
    uint32_t now = 0;
    auto tone = [&](uint16_t hz, uint32_t ms) {
        changes.push_back({now, hz});
        now += ms;
    };
    auto off = [&] { changes.push_back({now, 0}); };
    const std::vector<uint16_t> chime = {255, 285, 320, 336, 380, 425, 475, 498, 565,
                                         632, 675, 755, 849, 950, 849, 755, 675, 632,
                                         565, 498, 475, 425, 380, 336, 320, 285, 255};
    now += 200;
    for (int i = 0; i < 9; ++i) {
        for (uint16_t hz : chime) tone(hz, 10);
        off();
    }
    now += 50;
    for (int i = 0; i < 9; ++i) {
        for (uint16_t hz = 50; hz <= 4000; hz += 50) tone(hz, 5);
        off();
    }
    now += 50;
    for (int i = 0; i < 9; ++i) {
        for (uint16_t hz = 4000; hz >= 2000; hz -= 50) tone(hz, 5);
        off();
    }
    for (int glide = 0; glide < 2; ++glide) {
        off();
        now += 40;
        for (uint16_t hz = 300; hz < 1300; hz += 5) tone(hz, 17);
    }
    off();
    now += 40;
    for (int i = 0; i < 3; ++i) {
        tone(150, 600);
        off();
        now += 300;
    }
    EXPECT_EQ(now, 17795u);
    return changes;
}

TEST(IntrusionResponse, AlarmIsItsExactToneSequenceOfNominally17795Ms) {
    LockRig rig;
    testpc::Outcome outcome = rig.machine.run([] { intrusion_response(); });
    ASSERT_EQ(outcome.kind, testpc::Outcome::out_of_keys);  // at the fresh entry
    const auto expected = expected_alarm();
    ASSERT_EQ(rig.machine.speaker_changes().size(), expected.size());
    EXPECT_EQ(rig.machine.speaker_changes(), expected);
    EXPECT_EQ(rig.machine.now_ms(), 17795u);
    // Nine chimes of 27 tones; every glide of the siren stays below 1300 Hz.
    size_t chime_tones = 0;
    for (const auto& change : rig.machine.speaker_changes()) {
        if (change.at_ms < 200 + 9 * 270 && change.hz != 0) ++chime_tones;
    }
    EXPECT_EQ(chime_tones, 243u);
}

TEST(IntrusionResponse, RecordComesFirstThenTheAlarmThenAnEmptyBoxUnderTheTitle) {
    LockRig rig;
    rig.configure("1\r\n", "right");
    rig.machine.type("wrong\r");
    ASSERT_EQ(rig.run().kind, testpc::Outcome::out_of_keys);
    EXPECT_NE(rig.log().find("Illegal Attempt Made"), std::string::npos);
    EXPECT_NE(rig.log().find("09:05:07"), std::string::npos);  // written before the alarm
    ExpectedScreen screen = title_screen();
    add_password_box(screen, 0);
    EXPECT_EQ(screen.differences(rig.machine), "");
}

TEST(IntrusionResponse, KeysTypedDuringTheAlarmStartTheNextEntry) {
    LockRig rig;
    rig.configure("1\r\n", "right");
    rig.machine.type("wrong\rrig");  // all of it waits in the buffer from the start
    ASSERT_EQ(rig.run().kind, testpc::Outcome::out_of_keys);
    ExpectedScreen screen = title_screen();
    add_password_box(screen, 3);
    EXPECT_EQ(screen.differences(rig.machine), "");
    EXPECT_EQ(rig.machine.now_ms(), 17795u);  // no key shortened the alarm
}

}  // namespace
}  // namespace lock_test
