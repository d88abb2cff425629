// TIMECHK.COM, a test tool for the timing benchmark: times on the timer's clock (the BIOS tick
// count refined by the timer's count, the clock wait_ms counts on), added to C:\TIMES.TXT, one
// line "<name> <clocks>" each, clocks of 1 193 182 a second.
//   TIMECHK SWEEPS           plays FILEWARD's closing sound: "start", "end"
//   TIMECHK RUN ms program   waits ms, then runs the program (no command tail): "start", then
//                            "key" for each key read that KEYFEED served since it was started
//                            (its stamps), then "end"
// A program that puts the timer chip in its mode at its start and back at its end starts the
// chip's count anew, which takes the running tick's part out of the clock: a time across that
// reads short by up to a tick (55 ms). The wait before the run moves the moment of that.
#include "common/sound_effects.h"
#include "fileward/fileward_texts.h"
#include "platform/dos/backend_state.h"
#include "platform/dos/real_mode.h"
#include "platform/platform.h"

namespace {

int report = no_file;

void put_time(const char* name, uint32_t clocks) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + clocks % 10);
        clocks /= 10;
    } while (clocks != 0);
    char line[32];
    int length = TextSpan(name).size;
    for (int at = 0; at < length; ++at) line[at] = name[at];
    line[length++] = ' ';
    while (count > 0) line[length++] = digits[--count];
    line[length++] = '\r';
    line[length++] = '\n';
    file_write(report, line, length);
}

// KEYFEED's stamps of the key reads it served: where they are and how many (none without it).
dos::Registers key_stamps() {
    dos::Registers r;
    r.ax = 0xF000;
    dos::interrupt<0x16>(r);
    if (r.ax != 0x4B46) r.cx = 0;
    return r;
}

// The stamps from number `first` on.
void put_key_stamps(uint16_t first) {
    const dos::Registers r = key_stamps();
    for (uint16_t at = first; at < r.cx; ++at) {
        const uint16_t offset = static_cast<uint16_t>(r.bx + at * 4);
        put_time("key", static_cast<uint32_t>(dos::far_read16(r.dx, offset)) |
                            (static_cast<uint32_t>(dos::far_read16(r.dx, offset + 2)) << 16));
    }
}

}  // namespace

void timing_check_main() {
    const Text255 tail = command_tail();
    int at = 0;
    while (at < tail.size() && tail[at] == ' ') ++at;
    const TextSpan words(tail.data() + at, tail.size() - at);
    report = file_open("C:\\TIMES.TXT", FileMode::append);
    if (report == no_file) report = file_open("C:\\TIMES.TXT", FileMode::create);
    if (report == no_file) end_program(1);
    if (words.equals("SWEEPS")) {
        put_time("start", dos::timer_clocks());
        for (int i = 0; i < fileward_text::SUCCESS_SWEEPS; ++i) sweep_up();
        put_time("end", dos::timer_clocks());
    } else if (words.size > 4 && TextSpan(words.data, 4).equals("RUN ")) {
        int from = 4;
        uint32_t delay_ms = 0;
        while (from < words.size && words.data[from] >= '0' && words.data[from] <= '9') {
            delay_ms = delay_ms * 10 + static_cast<uint32_t>(words.data[from++] - '0');
        }
        while (from < words.size && words.data[from] == ' ') ++from;
        wait_ms(delay_ms);
        const uint16_t stamps_before = key_stamps().cx;
        put_time("start", dos::timer_clocks());
        const uint16_t code = run_command(TextSpan(words.data + from, words.size - from), "");
        const uint32_t end = dos::timer_clocks();
        put_key_stamps(stamps_before);
        put_time("end", end);
        if (code != 0) end_program(1);
    } else {
        end_program(1);
    }
    end_program(file_close(report) ? 0 : 1);
}
