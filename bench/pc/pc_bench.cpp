// Figures of the simulated PC:
//  - a program start: the launcher, COMMAND.COM and a program that ends at once;
//  - waits on the real clock: 20 runs of 10 tones of 10 ms, where the speaker log shows how far
//    the last change lies from where it belongs (waits against absolute deadlines must not drift);
//  - drawing: bytes and time to send a whole changed screen and one changed cell;
//  - key decoding: bytes per second through the decoder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "e2e/support/pc_fixture.h"
#include "platform/pc/terminal/key_decoder.h"
#include "platform/pc/terminal/renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void program_start() {
    e2e::Pc pc;
    pc.install_program(PROBE_PROGRAM, "C:\\PROBE.EXE");
    std::vector<double> times;
    for (int run = 0; run < 20; ++run) {
        Clock::time_point start = Clock::now();
        pc.run("PROBE e:0");
        times.push_back(ms_since(start));
    }
    std::sort(times.begin(), times.end());
    std::printf("program start (launcher, COMMAND.COM, program): median %.2f ms, best %.2f ms\n",
                times[times.size() / 2], times.front());
}

void wait_timing() {
    e2e::Pc pc;
    pc.install_program(PROBE_PROGRAM, "C:\\PROBE.EXE");
    pc.set_host_env("VELDRIX_PC_CLOCK", "");
    std::string tones;
    constexpr int tone_count = 10;  // per program: what a command line has room for
    constexpr int runs = 20;
    for (int tone = 0; tone < tone_count; ++tone)
        tones += " s:" + std::to_string(500 + tone) + " w:10";
    Clock::time_point start = Clock::now();
    for (int run = 0; run < runs; ++run) pc.run("PROBE" + tones + " o");
    double wall_ms = ms_since(start);
    std::vector<std::string> log = pc.speaker_log();
    // Per run: the first change at its start, the "off" 100 ms after it.
    double worst_ms = 0, total_ms = 0;
    for (size_t at = 0; at + tone_count < log.size(); at += tone_count + 1) {
        double first = std::atof(log[at].c_str());
        double off = std::atof(log[at + tone_count].c_str());
        double late = off - first - tone_count * 10.0;
        worst_ms = std::max(worst_ms, late);
        total_ms += late;
    }
    std::printf(
        "waits on the real clock: %d runs of %d tones x 10 ms, the end of a run late by "
        "%.2f ms on average, %.0f ms at worst (log resolution 1 ms); %.0f ms in all\n",
        runs, tone_count, total_ms / runs, worst_ms, wall_ms);
}

void drawing() {
    std::vector<uint8_t> cells(4000);
    for (int cell = 0; cell < 2000; ++cell) {
        cells[cell * 2] = static_cast<uint8_t>(0xB0 + cell % 3);
        cells[cell * 2 + 1] = static_cast<uint8_t>(cell % 128);
    }
    auto shadow = std::make_unique<pc::TerminalShadow>();
    std::string out;
    constexpr int rounds = 2000;
    Clock::time_point start = Clock::now();
    size_t full_bytes = 0;
    for (int round = 0; round < rounds; ++round) {
        shadow->valid = 0;
        out.clear();
        pc::render_difference(pc::ScreenState{cells.data(), 0, 0, true}, *shadow, false, out);
        full_bytes = out.size();
    }
    double full_us = ms_since(start) * 1000 / rounds;
    start = Clock::now();
    size_t cell_bytes = 0;
    for (int round = 0; round < rounds; ++round) {
        cells[round % 4000 & ~1] ^= 1;
        out.clear();
        pc::render_difference(pc::ScreenState{cells.data(), 0, 0, true}, *shadow, false, out);
        cell_bytes = std::max(cell_bytes, out.size());
    }
    double cell_us = ms_since(start) * 1000 / rounds;
    std::printf(
        "drawing: whole screen %zu bytes in %.1f us; one changed cell at most %zu bytes "
        "in %.1f us\n",
        full_bytes, full_us, cell_bytes, cell_us);
}

void key_decoding() {
    std::string input;
    while (input.size() < (1u << 20)) input += "hello\x1b[A\x1b[15~\xc3\xa9\x1b[<0;3;4M\r";
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(input.data());
    Clock::time_point start = Clock::now();
    size_t keys = 0;
    for (size_t at = 0; at < input.size();) {
        pc::KeyDecode decoded = pc::decode_key(bytes + at, input.size() - at, true);
        keys += decoded.kind == pc::KeyDecode::key;
        at += decoded.consumed;
    }
    double ms = ms_since(start);
    std::printf("key decoding: %.1f MB/s (%zu keys from %zu bytes)\n", input.size() / ms / 1000.0,
                keys, input.size());
}

}  // namespace

int main() {
    program_start();
    wait_timing();
    drawing();
    key_decoding();
    return 0;
}
