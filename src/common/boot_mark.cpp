#include "common/boot_mark.h"

#include "platform/platform.h"

namespace {

// Layout: the signature, the year (low byte first), month, day, hour, minute, second, one zero
// byte, then the check value (4 bytes, low byte first) over the 12 bytes before it.
constexpr uint8_t SIGNATURE[4] = {'V', 'D', 'X', 'B'};
constexpr int CHECKED_BYTES = 12;

struct MarkBytes {
    uint8_t bytes[BOOT_MARK_BYTES];
};

// FNV-1a: enough to tell a mark from leftovers of other programs; the area is not a secret.
uint32_t check_value(const MarkBytes& mark) {
    uint32_t hash = 2166136261u;
    for (int i = 0; i < CHECKED_BYTES; ++i) {
        hash ^= mark.bytes[i];
        hash *= 16777619u;
    }
    return hash;
}

MarkBytes mark_of(const Date& date, const TimeOfDay& time) {
    MarkBytes mark = {};
    for (int i = 0; i < 4; ++i) mark.bytes[i] = SIGNATURE[i];
    mark.bytes[4] = static_cast<uint8_t>(date.year & 0xFF);
    mark.bytes[5] = static_cast<uint8_t>((date.year >> 8) & 0xFF);
    mark.bytes[6] = date.month;
    mark.bytes[7] = date.day;
    mark.bytes[8] = time.hour;
    mark.bytes[9] = time.minute;
    mark.bytes[10] = time.second;
    const uint32_t check = check_value(mark);
    for (int i = 0; i < 4; ++i)
        mark.bytes[CHECKED_BYTES + i] = static_cast<uint8_t>(check >> (8 * i));
    return mark;
}

int32_t seconds_of_day(uint8_t hour, uint8_t minute, uint8_t second) {
    return (static_cast<int32_t>(hour) * 60 + minute) * 60 + second;
}

}  // namespace

void set_boot_mark() {
    const Date date = date_today();
    const TimeOfDay time = time_now();
    const MarkBytes mark = mark_of(date, time);
    for (int i = 0; i < BOOT_MARK_BYTES; ++i) bios_data_write(BOOT_MARK_OFFSET + i, mark.bytes[i]);
}

void clear_boot_mark() {
    for (int i = 0; i < BOOT_MARK_BYTES; ++i) bios_data_write(BOOT_MARK_OFFSET + i, 0);
}

bool take_boot_mark() {
    MarkBytes found;
    for (int i = 0; i < BOOT_MARK_BYTES; ++i) found.bytes[i] = bios_data_read(BOOT_MARK_OFFSET + i);
    clear_boot_mark();
    const Date date = date_today();
    const TimeOfDay time = time_now();
    // The mark that would have been written with the date found in it must match byte for byte:
    // the signature, the check value and the zero bytes all hold.
    Date marked_date = date;
    marked_date.year = static_cast<int16_t>(found.bytes[4] | (found.bytes[5] << 8));
    marked_date.month = found.bytes[6];
    marked_date.day = found.bytes[7];
    TimeOfDay marked_time = {found.bytes[8], found.bytes[9], found.bytes[10], 0};
    const MarkBytes expected = mark_of(marked_date, marked_time);
    bool whole = true;
    for (int i = 0; i < BOOT_MARK_BYTES; ++i) whole = whole && expected.bytes[i] == found.bytes[i];
    if (!whole) return false;
    if (marked_date.year != date.year || marked_date.month != date.month ||
        marked_date.day != date.day)
        return false;
    const int32_t age_s = seconds_of_day(time.hour, time.minute, time.second) -
                          seconds_of_day(marked_time.hour, marked_time.minute, marked_time.second);
    return age_s >= 0 && age_s <= static_cast<int32_t>(BOOT_MARK_MAX_AGE_S);
}
