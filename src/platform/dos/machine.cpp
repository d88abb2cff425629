// Start and end of a program, interrupt vectors, the BIOS data area, time and the speaker on a
// real PC under DOS.
#include "platform/dos/backend_state.h"
#include "platform/dos/real_mode.h"
#include "platform/platform.h"

namespace dos {

BackendState g_backend;

namespace {

// The vectors of the swap set as found at start (put back by end_program, whether or not a swap
// is in force then), and those that vectors_swap puts in next.
FarAddress start_vectors[swap_set_size];
FarAddress saved_vectors[swap_set_size];

// The timer chip: channel 0 drives the BIOS clock at 18.2 Hz from 1 193 182 Hz; the program runs
// it in mode 2 (rate generator, same rate), whose count goes down by one per clock, so that waits
// can be measured to the clock. Mode 3, the BIOS's own, is put back at the end.
constexpr uint16_t PIT_CHANNEL_0 = 0x40;
constexpr uint16_t PIT_CHANNEL_2 = 0x42;
constexpr uint16_t PIT_CONTROL = 0x43;
constexpr uint16_t SPEAKER_PORT = 0x61;
constexpr uint32_t PIT_HZ = 1193182;
// The BIOS's count of timer ticks since midnight (a double word; its low word is enough here).
constexpr uint16_t BIOS_TICKS = 0x6C;

void set_timer_mode(uint8_t control) {
    interrupts_off();
    port_out(PIT_CONTROL, control);
    port_out(PIT_CHANNEL_0, 0);  // divisor 65536, as the BIOS has it
    port_out(PIT_CHANNEL_0, 0);
    interrupts_on();
}

uint16_t timer_count() {
    interrupts_off();
    port_out(PIT_CONTROL, 0x00);  // latch channel 0
    uint8_t low = port_in(PIT_CHANNEL_0);
    uint8_t high = port_in(PIT_CHANNEL_0);
    interrupts_on();
    return static_cast<uint16_t>(low | (high << 8));
}

// Clocks in `ms` milliseconds (at most WAIT_PIECE_MS), in 32-bit steps: 1 193.182 clocks a ms.
constexpr uint32_t WAIT_PIECE_MS = 60000;
uint32_t clocks_of(uint32_t ms) {
    return ms * (PIT_HZ / 1000) + ms * (PIT_HZ % 1000) / 1000;
}

// A wait that starts within this many clocks after the last one ended (the next tone of a
// sound, with only the switch of the tone between them) is counted from where the last one
// ended, so the work between the two is taken out of the wait instead of added to it: a run of
// short tones keeps its length on a slow PC. Any later wait is counted from its own start.
constexpr uint32_t CARRY_CLOCKS = PIT_HZ / 100;  // 10 ms
// A timer tick is 65 536 clocks (the divisor the BIOS and restart_timer set).
constexpr uint32_t IDLE_CLOCKS = 0x10000 + 0x8000;
uint32_t last_deadline = 0;
bool deadline_known = false;

void wait_clocks(uint32_t length) {
    uint32_t now = timer_clocks();
    const bool carried = deadline_known && now - last_deadline < CARRY_CLOCKS;
    const uint32_t deadline = (carried ? last_deadline : now) + length;
    last_deadline = deadline;
    deadline_known = true;
    // Left to wait: more than the wait's own length only if the clock stepped back (the BIOS's
    // count starts again at midnight), and then the wait ends rather than run on.
    // While more than IDLE_CLOCKS are left, the next timer interrupt (at most one tick away)
    // comes well before the end, and the processor waits for it idle: a long wait (the alarm,
    // a page that stays for seconds) leaves the processor of a virtual machine or a laptop free
    // instead of spinning on the clock. The last tick and a half is counted to the clock.
    for (;;) {
        const uint32_t left = deadline - now;
        if (left == 0 || left > length) break;
        if (left > IDLE_CLOCKS) idle_until_interrupt();
        now = timer_clocks();
    }
}

}  // namespace

// Two checks keep the two halves in step. A tick that comes between the reads shows as two
// different tick counts. Near the start of a tick the count may have begun again while the timer
// interrupt, a few instructions late, has not yet counted the tick (and near its end the other
// way round), so a count within TICK_EDGE clocks of the edge is read again until the interrupt
// has run. This needs the timer interrupt on, as DOS's own clock does.
constexpr uint16_t TICK_EDGE = 1024;  // 0.86 ms: far longer than the interrupt takes to come

uint32_t timer_clocks() {
    for (;;) {
        const uint16_t ticks = far_read16(BIOS_DATA_SEGMENT, BIOS_TICKS);
        const uint16_t clocks = static_cast<uint16_t>(0 - timer_count());  // interrupts on after
        if (far_read16(BIOS_DATA_SEGMENT, BIOS_TICKS) != ticks) continue;
        if (clocks < TICK_EDGE || clocks > 0xFFFF - TICK_EDGE) continue;
        return (static_cast<uint32_t>(ticks) << 16) | clocks;
    }
}

void restart_timer() {
    set_timer_mode(0x34);
}

void check_break() {
    if (!dos_break_pending) return;
    dos_break_pending = 0;
    // A program that has since taken both Ctrl-Break and Ctrl-C over (the boot lock does so as
    // its first step) goes on: the break came in the moment before, and must not end it.
    const uint16_t segment = psp_segment();
    const FarAddress runtime_break{segment,
                                   offset_of(reinterpret_cast<void*>(dos_runtime_break_handler))};
    const FarAddress runtime_ctrl_c{segment,
                                    offset_of(reinterpret_cast<void*>(dos_runtime_ctrl_c_handler))};
    if (vector_get(vector_number::keyboard_break) != runtime_break &&
        vector_get(vector_number::ctrl_c) != runtime_ctrl_c) {
        return;
    }
    put_line("^C");
    end_program(255);
}

}  // namespace dos

using dos::g_backend;

void platform_start() {
    for (int at = 0; at < swap_set_size; ++at) {
        dos::start_vectors[at] = vector_get(SWAP_SET[at]);
        dos::saved_vectors[at] = dos::start_vectors[at];
    }
    g_backend.vectors_saved = true;
    uint16_t segment = dos::psp_segment();
    vector_set(
        vector_number::keyboard_break,
        FarAddress{segment, dos::offset_of(reinterpret_cast<void*>(dos_runtime_break_handler))});
    vector_set(
        vector_number::ctrl_c,
        FarAddress{segment, dos::offset_of(reinterpret_cast<void*>(dos_runtime_ctrl_c_handler))});
    vector_set(
        vector_number::critical_error,
        FarAddress{segment, dos::offset_of(reinterpret_cast<void*>(dos_critical_error_handler))});
    uint8_t column = dos::far_read8(dos::BIOS_DATA_SEGMENT, bios_data::cursor_column);
    uint8_t row = dos::far_read8(dos::BIOS_DATA_SEGMENT, bios_data::cursor_row);
    if (column >= screen_columns) column = screen_columns - 1;
    if (row >= screen_rows) row = screen_rows - 1;
    g_backend.text_attr = static_cast<uint8_t>(
        dos::far_read8(dos::VIDEO_SEGMENT,
                       static_cast<uint16_t>((row * screen_columns + column) * 2 + 1)) &
        ~colour::blink_bit);
    dos::restart_timer();
}

#ifdef VELDRIX_DOS_STACK_REPORT
namespace {
// Test builds: appends the program's deepest stack use to C:\STACK.LOG ("<bytes> <size>").
void report_stack_use() {
    const char* bottom = __bss_end;
    const char* deepest = bottom;
    while (deepest < dos_stack_top && static_cast<uint8_t>(*deepest) == 0xA5) ++deepest;
    char line[16];
    int length = 0;
    auto put_number = [&](uint16_t value) {
        char digits[6];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value = static_cast<uint16_t>(value / 10);
        } while (value != 0);
        while (count > 0) line[length++] = digits[--count];
    };
    put_number(static_cast<uint16_t>(dos_stack_top - deepest));
    line[length++] = ' ';
    put_number(static_cast<uint16_t>(dos_stack_top - bottom));
    line[length++] = '\r';
    line[length++] = '\n';
    int handle = file_open("C:\\STACK.LOG", FileMode::append);
    if (handle == no_file) handle = file_open("C:\\STACK.LOG", FileMode::create);
    if (handle == no_file) return;
    file_write(handle, line, length);
    file_close(handle);
}
}  // namespace
#endif

void end_program(int exit_code) {
#ifdef VELDRIX_DOS_STACK_REPORT
    report_stack_use();
#endif
    if (g_backend.vectors_saved) {
        for (int at = 0; at < swap_set_size; ++at) vector_set(SWAP_SET[at], dos::start_vectors[at]);
    }
    dos::set_timer_mode(0x36);
    dos::Registers r;
    r.ax = static_cast<uint16_t>(0x4C00 | (exit_code & 0xFF));
    dos::call_dos(r);
    for (;;) {
    }
}

void warm_reboot() {
    disks_flush();  // the jump to the BIOS passes by a disk cache's own flush at Ctrl-Alt-Del
    dos::Registers r;
    r.dx = 0x0080;  // reset the fixed disks, then the floppies
    dos::interrupt<0x13>(r);
    r = dos::Registers();
    dos::interrupt<0x13>(r);
    dos::far_write16(dos::BIOS_DATA_SEGMENT, bios_data::warm_start_flag, warm_start_value);
    dos_jump_to_reset();
}

void vectors_swap() {
    if (!g_backend.vectors_saved) return;
    for (int at = 0; at < swap_set_size; ++at) {
        FarAddress current = vector_get(SWAP_SET[at]);
        vector_set(SWAP_SET[at], dos::saved_vectors[at]);
        dos::saved_vectors[at] = current;
    }
}

FarAddress vector_get(uint8_t number) {
    dos::interrupts_off();
    FarAddress handler{dos::far_read16(0, static_cast<uint16_t>(number * 4 + 2)),
                       dos::far_read16(0, static_cast<uint16_t>(number * 4))};
    dos::interrupts_on();
    return handler;
}

void vector_set(uint8_t number, FarAddress handler) {
    dos::interrupts_off();
    dos::far_write16(0, static_cast<uint16_t>(number * 4), handler.offset);
    dos::far_write16(0, static_cast<uint16_t>(number * 4 + 2), handler.segment);
    dos::interrupts_on();
}

FarAddress break_handler_address() {
    return FarAddress{dos::psp_segment(),
                      dos::offset_of(reinterpret_cast<void*>(dos_guard_break_handler))};
}

uint8_t bios_data_read(uint16_t offset) {
    return dos::far_read8(dos::BIOS_DATA_SEGMENT, offset);
}

void bios_data_write(uint16_t offset, uint8_t value) {
    dos::far_write8(dos::BIOS_DATA_SEGMENT, offset, value);
}

void wait_ms(uint32_t ms) {
    for (; ms > dos::WAIT_PIECE_MS; ms -= dos::WAIT_PIECE_MS) {
        dos::wait_clocks(dos::clocks_of(dos::WAIT_PIECE_MS));
    }
    dos::wait_clocks(dos::clocks_of(ms));
}

void speaker_on(uint16_t hz) {
    if (hz < 19) hz = 19;  // the lowest tone the 16-bit divisor gives
    uint16_t divisor = static_cast<uint16_t>(dos::PIT_HZ / hz);
    dos::port_out(dos::PIT_CONTROL, 0xB6);  // channel 2, low then high byte, square wave
    dos::port_out(dos::PIT_CHANNEL_2, static_cast<uint8_t>(divisor));
    dos::port_out(dos::PIT_CHANNEL_2, static_cast<uint8_t>(divisor >> 8));
    dos::port_out(dos::SPEAKER_PORT, static_cast<uint8_t>(dos::port_in(dos::SPEAKER_PORT) | 3));
}

void speaker_off() {
    dos::port_out(dos::SPEAKER_PORT, static_cast<uint8_t>(dos::port_in(dos::SPEAKER_PORT) & ~3));
}

Date date_today() {
    dos::Registers r;
    r.ax = 0x2A00;
    dos::call_dos(r);
    return Date{static_cast<int16_t>(r.cx), static_cast<uint8_t>(r.dx >> 8),
                static_cast<uint8_t>(r.dx), r.al()};
}

TimeOfDay time_now() {
    dos::Registers r;
    r.ax = 0x2C00;
    dos::call_dos(r);
    return TimeOfDay{static_cast<uint8_t>(r.cx >> 8), static_cast<uint8_t>(r.cx),
                     static_cast<uint8_t>(r.dx >> 8), static_cast<uint8_t>(r.dx)};
}
