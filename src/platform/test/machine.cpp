// Start and end, interrupt vectors, the BIOS data area, time and sound of the test machine.
#include <string>

#include "platform/test/machine_state.h"

using testpc::machine;

namespace {

// Civil date of a count of days since 1 January 1970.
void civil_from_days(int64_t days, int64_t& year, int& month, int& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t day_of_era = days - era * 146097;
    const int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t month_index = (5 * day_of_year + 2) / 153;
    day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
    month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
    year = year_of_era + era * 400 + (month <= 2);
}

int64_t calendar_now_ms() {
    const auto& state = machine();
    return state.calendar_base_ms + (state.now_ms - state.calendar_set_at);
}

}  // namespace

// ---- Start and end

void platform_start() {
    auto& state = machine();
    for (int i = 0; i < swap_set_size; ++i) {
        state.found_at_start[i] = state.vectors[SWAP_SET[i]];
        state.swapped_out[i] = state.found_at_start[i];
    }
    state.vectors[vector_number::keyboard_break] = testpc::RUNTIME_BREAK_HANDLER;
    const int cursor_cell = (state.cursor_row - 1) * screen_columns + (state.cursor_column - 1);
    const uint8_t attribute = state.cells[2 * cursor_cell + 1];
    state.fore = attribute & 0x0F;
    state.back = (attribute >> 4) & 0x07;
}

void end_program(int exit_code) {
    auto& state = machine();
    for (int i = 0; i < swap_set_size; ++i) {
        state.vectors[SWAP_SET[i]] = state.found_at_start[i];
    }
    testpc::end_run(testpc::Outcome::ended, exit_code);
}

void warm_reboot() {
    auto& state = machine();
    testpc::lose_uncommitted_writes(state);  // what the program did not flush is gone
    state.bios[bios_data::warm_start_flag] = warm_start_value & 0xFF;
    state.bios[bios_data::warm_start_flag + 1] = warm_start_value >> 8;
    testpc::end_run(testpc::Outcome::rebooted, 0);
}

// ---- Vectors and the BIOS data area

void vectors_swap() {
    auto& state = machine();
    for (int i = 0; i < swap_set_size; ++i) {
        const FarAddress held = state.vectors[SWAP_SET[i]];
        state.vectors[SWAP_SET[i]] = state.swapped_out[i];
        state.swapped_out[i] = held;
    }
}

FarAddress vector_get(uint8_t number) {
    return machine().vectors[number];
}
void vector_set(uint8_t number, FarAddress handler) {
    machine().vectors[number] = handler;
}
FarAddress break_handler_address() {
    return testpc::GUARD_BREAK_HANDLER;
}

uint8_t bios_data_read(uint16_t offset) {
    return machine().bios[offset & 0xFF];
}
void bios_data_write(uint16_t offset, uint8_t value) {
    machine().bios[offset & 0xFF] = value;
}

// ---- Time and sound

void wait_ms(uint32_t ms) {
    machine().now_ms += ms;
}

void speaker_on(uint16_t hz) {
    auto& state = machine();
    state.speaker.push_back({state.now_ms, hz});
    if (state.speaker_hook) state.speaker_hook(state.speaker.back());
}

void speaker_off() {
    auto& state = machine();
    state.speaker.push_back({state.now_ms, 0});
    if (state.speaker_hook) state.speaker_hook(state.speaker.back());
}

Date date_today() {
    const int64_t days = calendar_now_ms() / 86400000;
    int64_t year = 0;
    int month = 0, day = 0;
    civil_from_days(days, year, month, day);
    Date date;
    date.year = static_cast<int16_t>(year);
    date.month = static_cast<uint8_t>(month);
    date.day = static_cast<uint8_t>(day);
    date.weekday = static_cast<uint8_t>((days + 4) % 7);  // 1 January 1970 was a Thursday
    return date;
}

TimeOfDay time_now() {
    const int64_t in_day_ms = calendar_now_ms() % 86400000;
    TimeOfDay time;
    time.hour = static_cast<uint8_t>(in_day_ms / 3600000);
    time.minute = static_cast<uint8_t>(in_day_ms / 60000 % 60);
    time.second = static_cast<uint8_t>(in_day_ms / 1000 % 60);
    time.hundredths = static_cast<uint8_t>(in_day_ms / 10 % 100);
    return time;
}
