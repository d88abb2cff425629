// The speaker effects, heard on the test machine's virtual clock.
#include "common/sound_effects.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "platform/test/test_machine.h"

namespace {
using testpc::TestMachine;
using testpc::Tone;

// Tones of `ms` each, one for each frequency.
std::vector<Tone> even_tones(const std::vector<int>& hz, uint32_t ms) {
    std::vector<Tone> tones;
    for (int f : hz) tones.push_back({static_cast<uint16_t>(f), ms});
    return tones;
}
std::vector<int> stepped(int first_hz, int step_hz, int count) {
    std::vector<int> hz;
    for (int i = 0; i < count; ++i) hz.push_back(first_hz + step_hz * i);
    return hz;
}
void add(std::vector<Tone>& to, const std::vector<Tone>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

const std::vector<int> CHIME_HZ = {255, 285, 320, 336, 380, 425, 475, 498, 565,
                                   632, 675, 755, 849, 950, 849, 755, 675, 632,
                                   565, 498, 475, 425, 380, 336, 320, 285, 255};

std::vector<Tone> siren_tones() {
    std::vector<Tone> tones = {{0, 40}};
    for (int glide = 0; glide < 2; ++glide) {
        add(tones, even_tones(stepped(300, 5, 200), 17));
        tones.push_back({0, 40});
    }
    add(tones, {{150, 600}, {0, 300}, {150, 600}, {0, 300}, {150, 600}});
    return tones;  // the last pause of 300 ms follows the final off
}

TEST(SoundEffects, EachPlaysItsTonesAndEndsSilentAtItsNominalLength) {
    struct Case {
        const char* name;
        void (*effect)();
        const SoundEffect* table;
        std::vector<Tone> tones;  // as heard up to the last change of the speaker
        uint32_t length_ms;
    };
    const Case cases[] = {
        {"beep", beep, &BEEP, {{3000, 100}}, 100},
        {"chime", chime, &CHIME, even_tones(CHIME_HZ, 10), 270},
        {"sweep_up", sweep_up, &SWEEP_UP, even_tones(stepped(50, 50, 80), 5), 400},
        {"sweep_down", sweep_down, &SWEEP_DOWN, even_tones(stepped(4000, -50, 41), 5), 205},
        {"siren", siren, &SIREN, siren_tones(), 9620},
    };
    for (const Case& c : cases) {
        TestMachine pc;
        c.effect();
        EXPECT_EQ(pc.tones(), c.tones) << c.name;
        ASSERT_FALSE(pc.speaker_changes().empty()) << c.name;
        EXPECT_EQ(pc.speaker_changes().back().hz, 0) << c.name << " ends with the speaker off";
        EXPECT_EQ(pc.now_ms(), c.length_ms) << c.name;
        EXPECT_EQ(nominal_length_ms(*c.table), c.length_ms) << c.name;
    }
}

TEST(SoundEffects, SweepsStartAndEndWhereTheyShould) {
    TestMachine pc;
    sweep_up();
    EXPECT_EQ(pc.tones().back().hz, 4000);
    pc.clear_speaker();
    sweep_down();
    EXPECT_EQ(pc.tones().front().hz, 4000);
    EXPECT_EQ(pc.tones().back().hz, 2000);
}

TEST(SoundEffects, NineChimesFollowEachOtherWithOnlyTheOffStepBetween) {
    TestMachine pc;
    for (int i = 0; i < 9; ++i) chime();
    std::vector<Tone> expected;
    for (int i = 0; i < 9; ++i) {
        if (i > 0) expected.push_back({0, 0});  // off, then at once the next 255 Hz
        add(expected, even_tones(CHIME_HZ, 10));
    }
    EXPECT_EQ(pc.tones(), expected);
    int sounding = 0;
    for (const Tone& tone : pc.tones()) sounding += tone.hz != 0;
    EXPECT_EQ(sounding, 243);
    EXPECT_EQ(pc.now_ms(), 9u * 270u);
}

TEST(SoundEffects, SirenGlidesHold200TonesEachAndNeverReach1300Hz) {
    TestMachine pc;
    siren();
    int glide_tones = 0;
    for (const Tone& tone : pc.tones()) {
        if (tone.ms != 17) continue;
        ++glide_tones;
        EXPECT_GE(tone.hz, 300);
        EXPECT_LT(tone.hz, 1300);
    }
    EXPECT_EQ(glide_tones, 400);
    EXPECT_EQ(pc.speaker_changes().front().hz, 0);  // it starts by switching off
    EXPECT_EQ(pc.speaker_changes().back().at_ms, 9320u);
}

TEST(SoundEffects, TablesHoldOnlyTheDocumentedRange) {
    for (const SoundEffect* effect : {&BEEP, &CHIME, &SWEEP_UP, &SWEEP_DOWN, &SIREN}) {
        for (int i = 0; i < effect->step_count; ++i) {
            const SoundStep& step = effect->steps[i];
            ASSERT_GE(step.count, 1);
            const int last_hz = step.hz + step.step_hz * (step.count - 1);
            if (step.hz != 0 || last_hz != 0) {
                EXPECT_GE(step.hz, 50);
                EXPECT_LE(step.hz, 4000);
                EXPECT_GE(last_hz, 50);
                EXPECT_LE(last_hz, 4000);
            }
        }
        EXPECT_EQ(effect->steps[effect->step_count - 1].hz, 0);
    }
}

}  // namespace
