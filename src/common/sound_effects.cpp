// The five speaker effects as constant step tables; the sweeps and glides are built at compile
// time from their start, step and count.
#include "common/sound_effects.h"

#include "common/platform.h"

namespace {

constexpr SoundStep OFF = {0, 0};

template <int Count>
struct StepTable {
    SoundStep steps[Count];
};

// `count` tones of `ms` each from `first_hz`, changing by `step_hz` from one tone to the next.
template <int Count>
constexpr void add_glide(StepTable<Count>& table, int& at, int first_hz, int step_hz, int count,
                         int ms) {
    for (int i = 0; i < count; ++i) {
        table.steps[at++] = {static_cast<uint16_t>(first_hz + step_hz * i),
                             static_cast<uint16_t>(ms)};
    }
}

constexpr StepTable<2> BEEP_STEPS = {{{3000, 100}, OFF}};

constexpr StepTable<28> CHIME_STEPS = {{
    {255, 10}, {285, 10}, {320, 10}, {336, 10}, {380, 10}, {425, 10}, {475, 10},
    {498, 10}, {565, 10}, {632, 10}, {675, 10}, {755, 10}, {849, 10}, {950, 10},
    {849, 10}, {755, 10}, {675, 10}, {632, 10}, {565, 10}, {498, 10}, {475, 10},
    {425, 10}, {380, 10}, {336, 10}, {320, 10}, {285, 10}, {255, 10}, OFF,
}};

constexpr StepTable<81> make_sweep_up() {
    StepTable<81> table = {};
    int at = 0;
    add_glide(table, at, 50, 50, 80, 5);  // 50 Hz to 4000 Hz
    table.steps[at] = OFF;
    return table;
}
constexpr StepTable<81> SWEEP_UP_STEPS = make_sweep_up();

constexpr StepTable<42> make_sweep_down() {
    StepTable<42> table = {};
    int at = 0;
    add_glide(table, at, 4000, -50, 41, 5);  // 4000 Hz down to 2000 Hz
    table.steps[at] = OFF;
    return table;
}
constexpr StepTable<42> SWEEP_DOWN_STEPS = make_sweep_down();

constexpr int GLIDE_TONES = 200;
constexpr StepTable<3 + 2 * GLIDE_TONES + 6> make_siren() {
    StepTable<3 + 2 * GLIDE_TONES + 6> table = {};
    int at = 0;
    table.steps[at++] = {0, 40};
    add_glide(table, at, 300, 5, GLIDE_TONES, 17);  // 300 Hz to 1295 Hz
    table.steps[at++] = {0, 40};
    add_glide(table, at, 300, 5, GLIDE_TONES, 17);
    table.steps[at++] = {0, 40};
    for (int i = 0; i < 3; ++i) {
        table.steps[at++] = {150, 600};
        table.steps[at++] = {0, 300};
    }
    return table;
}
constexpr auto SIREN_STEPS = make_siren();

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
        if (step.hz != 0) {
            speaker_on(step.hz);
        } else {
            speaker_off();
        }
        if (step.ms != 0) wait_ms(step.ms);
    }
}

uint32_t nominal_length_ms(const SoundEffect& effect) {
    uint32_t total_ms = 0;
    for (int i = 0; i < effect.step_count; ++i) total_ms += effect.steps[i].ms;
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
