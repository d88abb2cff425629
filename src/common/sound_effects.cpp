// The five speaker effects as constant step tables; a sweep or glide is one step of many tones
// (its start, change and count).
#include "common/sound_effects.h"

#include "platform/platform.h"

namespace {

constexpr SoundStep OFF = {0, 0};

template <int Count>
struct StepTable {
    SoundStep steps[Count];
};

constexpr StepTable<2> BEEP_STEPS = {{{3000, 100}, OFF}};

constexpr StepTable<28> CHIME_STEPS = {{
    {255, 10}, {285, 10}, {320, 10}, {336, 10}, {380, 10}, {425, 10}, {475, 10},
    {498, 10}, {565, 10}, {632, 10}, {675, 10}, {755, 10}, {849, 10}, {950, 10},
    {849, 10}, {755, 10}, {675, 10}, {632, 10}, {565, 10}, {498, 10}, {475, 10},
    {425, 10}, {380, 10}, {336, 10}, {320, 10}, {285, 10}, {255, 10}, OFF,
}};

constexpr StepTable<2> SWEEP_UP_STEPS = {{{50, 5, 50, 80}, OFF}};       // 50 Hz to 4000 Hz
constexpr StepTable<2> SWEEP_DOWN_STEPS = {{{4000, 5, -50, 41}, OFF}};  // down to 2000 Hz

constexpr uint16_t GLIDE_TONES = 200;
constexpr StepTable<11> SIREN_STEPS = {{
    {0, 40},
    {300, 17, 5, GLIDE_TONES},  // 300 Hz to 1295 Hz
    {0, 40},
    {300, 17, 5, GLIDE_TONES},
    {0, 40},
    {150, 600},
    {0, 300},
    {150, 600},
    {0, 300},
    {150, 600},
    {0, 300},
}};

template <int Count>
constexpr SoundEffect effect_of(const StepTable<Count>& table) {
    return {table.steps, Count};
}

}  // namespace

const SoundEffect BEEP = effect_of(BEEP_STEPS);
const SoundEffect CHIME = effect_of(CHIME_STEPS);
const SoundEffect SWEEP_UP = effect_of(SWEEP_UP_STEPS);
const SoundEffect SWEEP_DOWN = effect_of(SWEEP_DOWN_STEPS);
const SoundEffect SIREN = effect_of(SIREN_STEPS);

void play(const SoundEffect& effect) {
    for (int i = 0; i < effect.step_count; ++i) {
        const SoundStep& step = effect.steps[i];
        for (int tone = 0; tone < step.count; ++tone) {
            const int hz = step.hz + step.step_hz * tone;
            if (hz != 0) {
                speaker_on(static_cast<uint16_t>(hz));
            } else {
                speaker_off();
            }
            if (step.ms != 0) wait_ms(step.ms);
        }
    }
}

uint32_t nominal_length_ms(const SoundEffect& effect) {
    uint32_t total_ms = 0;
    for (int i = 0; i < effect.step_count; ++i) {
        total_ms += static_cast<uint32_t>(effect.steps[i].ms) * effect.steps[i].count;
    }
    return total_ms;
}

void beep() {
    play(BEEP);
}
void chime() {
    play(CHIME);
}
void sweep_up() {
    play(SWEEP_UP);
}
void sweep_down() {
    play(SWEEP_DOWN);
}
void siren() {
    play(SIREN);
}
