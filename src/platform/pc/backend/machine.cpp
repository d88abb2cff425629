// Start and end of a program, interrupt vectors and the BIOS data area, time and the speaker.
#include "platform/pc/machine/machine.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/pc/machine/video.h"
#include "platform/platform.h"

namespace {

// The vectors of the swap set as found at start (put back by end_program), and what vectors_swap
// puts in next.
FarAddress start_vectors[swap_set_size];
FarAddress saved_vectors[swap_set_size];
bool vectors_saved = false;

uint8_t* vector_at(uint8_t number) {
    return pc::machine().image->memory + number * 4;
}

// The civil date and time now, on a UTC calendar for the virtual clock, local for the real one.
struct Now {
    struct tm civil;
    int hundredths;
};
Now now() {
    Now result{};
    pc::Machine& machine = pc::machine();
    if (machine.image->host.virtual_clock) {
        uint64_t elapsed = machine.image->host.virtual_elapsed_ms;
        time_t seconds = static_cast<time_t>(machine.image->host.virtual_start_seconds +
                                             static_cast<int64_t>(elapsed / 1000));
        gmtime_r(&seconds, &result.civil);
        result.hundredths = static_cast<int>(elapsed % 1000 / 10);
    } else {
        struct timespec real {};
        clock_gettime(CLOCK_REALTIME, &real);
        localtime_r(&real.tv_sec, &result.civil);
        result.hundredths = static_cast<int>(real.tv_nsec / 10000000);
    }
    return result;
}

}  // namespace

namespace pc {

uint64_t elapsed_ms() {
    Machine& machine = pc::machine();
    if (machine.image->host.virtual_clock) return machine.image->host.virtual_elapsed_ms;
    return static_cast<uint64_t>(monotonic_ns() - machine.image->host.power_on_monotonic_ns) /
           1000000;
}

void speaker_set(uint16_t hz) {
    Machine& machine = pc::machine();
    HostArea& host = machine.image->host;
    if (host.speaker_hz == hz) return;
    __atomic_store_n(&host.speaker_hz, hz, __ATOMIC_RELAXED);
    const char* log = std::getenv(SPEAKER_LOG_VARIABLE);
    if (log == nullptr || *log == 0) return;
    char line[48];
    int length = hz ? std::snprintf(line, sizeof line, "%llu %u\n",
                                    static_cast<unsigned long long>(elapsed_ms()), hz)
                    : std::snprintf(line, sizeof line, "%llu off\n",
                                    static_cast<unsigned long long>(elapsed_ms()));
    // Opened at the first tone change of this program and kept (a waiting lock changes the tone
    // many times a second); every program of the PC appends its lines at once, in order.
    static int log_fd = -1;
    if (log_fd < 0) log_fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log_fd < 0) return;
    ssize_t written = write(log_fd, line, static_cast<size_t>(length));
    (void)written;
}

}  // namespace pc

void platform_start() {
    pc::Machine& machine = pc::machine();
    for (int at = 0; at < swap_set_size; ++at) {
        start_vectors[at] = vector_get(SWAP_SET[at]);
        saved_vectors[at] = start_vectors[at];
    }
    vectors_saved = true;
    uint16_t segment = 0;
    if (pc::ProgramSlot* slot = pc::own_slot()) segment = slot->segment;
    if (segment != 0) {
        vector_set(vector_number::keyboard_break, FarAddress{segment, pc::RUNTIME_BREAK_OFFSET});
        vector_set(vector_number::ctrl_c, FarAddress{segment, pc::RUNTIME_CTRL_C_OFFSET});
        vector_set(vector_number::critical_error,
                   FarAddress{segment, pc::RUNTIME_CRITICAL_ERROR_OFFSET});
    }
    pc::CursorPosition at = pc::cursor_position(*machine.image);
    machine.attr = static_cast<uint8_t>(
        pc::video_memory(*machine.image)[(at.row * screen_columns + at.column) * 2 + 1] &
        ~colour::blink_bit);
}

void end_program(int exit_code) {
    // The vectors as found at start, also when the program ends between two swaps.
    if (vectors_saved) {
        for (int at = 0; at < swap_set_size; ++at) vector_set(SWAP_SET[at], start_vectors[at]);
    }
    pc::render_screen(true);
    pc::release_program();
    std::fflush(nullptr);
    _exit(exit_code & 0xFF);
}

void warm_reboot() {
    sync();  // the disk caches reach the disks
    uint8_t* bios = pc::bios_data(*pc::machine().image);
    pc::write_word(bios + pc::bda::warm_start_flag, warm_start_value);
    pc::halt_machine(pc::EndReason::warm_restart);
}

void vectors_swap() {
    if (!vectors_saved) return;
    for (int at = 0; at < swap_set_size; ++at) {
        FarAddress current = vector_get(SWAP_SET[at]);
        vector_set(SWAP_SET[at], saved_vectors[at]);
        saved_vectors[at] = current;
    }
}

FarAddress vector_get(uint8_t number) {
    const uint8_t* at = vector_at(number);
    return FarAddress{pc::read_word(at + 2), pc::read_word(at)};
}

void vector_set(uint8_t number, FarAddress handler) {
    uint8_t* at = vector_at(number);
    pc::write_word(at, handler.offset);
    pc::write_word(at + 2, handler.segment);
}

FarAddress break_handler_address() {
    pc::ProgramSlot* slot = pc::own_slot();
    return FarAddress{static_cast<uint16_t>(slot ? slot->segment : 0), pc::GUARD_BREAK_OFFSET};
}

uint8_t bios_data_read(uint16_t offset) {
    return pc::bios_data(*pc::machine().image)[offset & 0x3FF];
}

void bios_data_write(uint16_t offset, uint8_t value) {
    pc::bios_data(*pc::machine().image)[offset & 0x3FF] = value;
}

void wait_ms(uint32_t ms) {
    pc::Machine& machine = pc::machine();
    pc::render_screen(true);
    pc::HostArea& host = machine.image->host;
    if (host.virtual_clock) {
        host.virtual_elapsed_ms += ms;
        pc::pump_input(false);
        return;
    }
    // Against absolute deadlines: a wait that follows closely on the last one starts where that
    // one ended, so that a long run of tones does not drift.
    int64_t start = pc::monotonic_ns();
    if (start - machine.wait_deadline_ns > 20000000) machine.wait_deadline_ns = start;
    machine.wait_deadline_ns += static_cast<int64_t>(ms) * 1000000;
    struct timespec deadline {};
    deadline.tv_sec = static_cast<time_t>(machine.wait_deadline_ns / 1000000000);
    deadline.tv_nsec = static_cast<long>(machine.wait_deadline_ns % 1000000000);
    for (;;) {
        pc::pump_input(false);
        int64_t left_ns = machine.wait_deadline_ns - pc::monotonic_ns();
        if (left_ns <= 0) break;
        if (!host.stdin_is_terminal || left_ns < 20000000) {
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
            break;
        }
        struct timespec slice {
            0, 20000000
        };
        nanosleep(&slice, nullptr);  // on a terminal, look at the keyboard now and then
    }
}

void speaker_on(uint16_t hz) {
    pc::speaker_set(hz == 0 ? 1 : hz);
}

void speaker_off() {
    pc::speaker_set(0);
}

Date date_today() {
    Now today = now();
    return Date{static_cast<int16_t>(today.civil.tm_year + 1900),
                static_cast<uint8_t>(today.civil.tm_mon + 1),
                static_cast<uint8_t>(today.civil.tm_mday),
                static_cast<uint8_t>(today.civil.tm_wday)};
}

TimeOfDay time_now() {
    Now time = now();
    return TimeOfDay{
        static_cast<uint8_t>(time.civil.tm_hour), static_cast<uint8_t>(time.civil.tm_min),
        static_cast<uint8_t>(time.civil.tm_sec), static_cast<uint8_t>(time.hundredths)};
}
