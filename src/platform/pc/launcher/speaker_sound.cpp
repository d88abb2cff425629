#include "platform/pc/launcher/speaker_sound.h"

#ifdef VELDRIX_HAVE_ALSA

#include <alsa/asoundlib.h>

#include <atomic>
#include <thread>

namespace launcher {

namespace {

constexpr unsigned SAMPLE_RATE_HZ = 44100;
constexpr int PERIOD_SAMPLES = 441;  // 10 ms: how soon a change of tone is heard
constexpr int16_t AMPLITUDE = 4000;

std::atomic<bool> playing{false};
std::thread player;

void quiet_alsa_errors(const char*, int, const char*, int, const char*, ...) {}

// The sound thread reads the speaker's frequency from the image every period and keeps the
// wave's phase across periods, so that a held tone is clean.
void play(pc::Image* image, snd_pcm_t* output) {
    int16_t samples[PERIOD_SAMPLES];
    double phase = 0;
    while (playing.load()) {
        uint16_t hz = __atomic_load_n(&image->host.speaker_hz, __ATOMIC_RELAXED);
        for (int16_t& sample : samples) {
            if (hz == 0 || hz > SAMPLE_RATE_HZ / 2) {
                sample = 0;
                continue;
            }
            phase += static_cast<double>(hz) / SAMPLE_RATE_HZ;
            if (phase >= 1) phase -= 1;
            sample = phase < 0.5 ? AMPLITUDE : static_cast<int16_t>(-AMPLITUDE);
        }
        snd_pcm_sframes_t written = snd_pcm_writei(output, samples, PERIOD_SAMPLES);
        if (written < 0) snd_pcm_recover(output, static_cast<int>(written), 1);
    }
    snd_pcm_drop(output);
    snd_pcm_close(output);
}

}  // namespace

void speaker_sound_start(pc::Image& image) {
    if (playing.load()) return;
    snd_lib_error_set_handler(quiet_alsa_errors);  // ALSA's messages would spoil the PC's screen
    snd_pcm_t* output = nullptr;
    // Opened without waiting for a busy device; written to with waiting, which paces the thread.
    if (snd_pcm_open(&output, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return;
    snd_pcm_nonblock(output, 0);
    if (snd_pcm_set_params(output, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                           SAMPLE_RATE_HZ, 1, 40000) < 0) {
        snd_pcm_close(output);
        return;
    }
    playing.store(true);
    player = std::thread(play, &image, output);
}

void speaker_sound_stop() {
    if (!playing.load()) return;
    playing.store(false);
    player.join();
}

}  // namespace launcher

#else

namespace launcher {
void speaker_sound_start(pc::Image&) {}
void speaker_sound_stop() {}
}  // namespace launcher

#endif
