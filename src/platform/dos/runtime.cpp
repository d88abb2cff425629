// The run-time of the DOS programs: the start after the assembly entry, and the few helpers that
// the compiler calls (memory moves, 64-bit division, the C++ ABI stubs).
#include <stddef.h>
#include <stdint.h>

#include "platform/dos/real_mode.h"
#include "platform/platform.h"

extern "C" {
volatile uint8_t dos_break_pending = 0;

using Constructor = void (*)();
extern Constructor __init_array_start[];
extern Constructor __init_array_end[];

void dos_program_entry();  // generated for each program: calls its entry function

// The memory block is already shrunk to the program (start.S).
[[noreturn]] void dos_start() {
    for (Constructor* at = __init_array_start; at != __init_array_end; ++at) (*at)();
    platform_start();
    dos_program_entry();
    end_program(0);
}

void* memset(void* into, int value, size_t count) {
    uint8_t* bytes = static_cast<uint8_t*>(into);
    for (size_t at = 0; at < count; ++at) bytes[at] = static_cast<uint8_t>(value);
    return into;
}

void* memcpy(void* into, const void* from, size_t count) {
    uint8_t* to_bytes = static_cast<uint8_t*>(into);
    const uint8_t* from_bytes = static_cast<const uint8_t*>(from);
    for (size_t at = 0; at < count; ++at) to_bytes[at] = from_bytes[at];
    return into;
}

void* memmove(void* into, const void* from, size_t count) {
    uint8_t* to_bytes = static_cast<uint8_t*>(into);
    const uint8_t* from_bytes = static_cast<const uint8_t*>(from);
    if (to_bytes < from_bytes) {
        for (size_t at = 0; at < count; ++at) to_bytes[at] = from_bytes[at];
    } else {
        for (size_t at = count; at > 0; --at) to_bytes[at - 1] = from_bytes[at - 1];
    }
    return into;
}

int memcmp(const void* a, const void* b, size_t count) {
    const uint8_t* left = static_cast<const uint8_t*>(a);
    const uint8_t* right = static_cast<const uint8_t*>(b);
    for (size_t at = 0; at < count; ++at) {
        if (left[at] != right[at]) return left[at] < right[at] ? -1 : 1;
    }
    return 0;
}

// 64-bit division by shift and subtract; the 386 divides only 32 bits at a time.
static uint64_t divide_unsigned(uint64_t dividend, uint64_t divisor, uint64_t* remainder) {
    uint64_t quotient = 0;
    uint64_t rest = 0;
    if (divisor == 0) {
        if (remainder) *remainder = 0;
        return 0;
    }
    for (int bit = 63; bit >= 0; --bit) {
        rest = (rest << 1) | ((dividend >> bit) & 1);
        if (rest >= divisor) {
            rest -= divisor;
            quotient |= uint64_t(1) << bit;
        }
    }
    if (remainder) *remainder = rest;
    return quotient;
}

uint64_t __udivdi3(uint64_t a, uint64_t b) {
    return divide_unsigned(a, b, nullptr);
}

uint64_t __umoddi3(uint64_t a, uint64_t b) {
    uint64_t rest;
    divide_unsigned(a, b, &rest);
    return rest;
}

int64_t __divdi3(int64_t a, int64_t b) {
    bool negative = (a < 0) != (b < 0);
    uint64_t q = divide_unsigned(a < 0 ? 0 - uint64_t(a) : uint64_t(a),
                                 b < 0 ? 0 - uint64_t(b) : uint64_t(b), nullptr);
    return negative ? int64_t(0 - q) : int64_t(q);
}

int64_t __moddi3(int64_t a, int64_t b) {
    uint64_t rest;
    divide_unsigned(a < 0 ? 0 - uint64_t(a) : uint64_t(a), b < 0 ? 0 - uint64_t(b) : uint64_t(b),
                    &rest);
    return a < 0 ? int64_t(0 - rest) : int64_t(rest);
}

// Static objects never need destructors here: the program ends through DOS.
void* __dso_handle = nullptr;
int __cxa_atexit(void (*)(void*), void*, void*) {
    return 0;
}
void __cxa_pure_virtual() {
    end_program(255);
}
}
