// The fixed speaker effects. Each is a constant table of tones; within an effect the speaker is not
// switched off between tones, and every effect returns with the speaker off.
#pragma once

#include <stdint.h>

void beep();        // 3000 Hz for 100 ms
void chime();       // 27 tones of 10 ms rising to 950 Hz and falling again: 270 ms
void sweep_up();    // 80 tones of 5 ms, 50 Hz to 4000 Hz: 400 ms
void sweep_down();  // 41 tones of 5 ms, 4000 Hz down to 2000 Hz: 205 ms
void siren();       // two glides 300 to 1295 Hz and three low tones: 9 620 ms

// One step of an effect: a tone of `hz` for `ms`, or (hz == 0) the speaker off, then a wait of ms.
// `count` tones of `ms` each from `hz` (0: the speaker off), changing by `step_hz` from one tone
// to the next: a glide is one step, so that the tables stay small in the boot lock's memory.
struct SoundStep {
    uint16_t hz;
    uint16_t ms;
    int8_t step_hz = 0;
    uint8_t count = 1;
};
struct SoundEffect {
    const SoundStep* steps;
    int step_count;
};
// The tables themselves, for tests and for whoever needs the figures.
extern const SoundEffect BEEP, CHIME, SWEEP_UP, SWEEP_DOWN, SIREN;
void play(const SoundEffect& effect);
uint32_t nominal_length_ms(const SoundEffect& effect);
