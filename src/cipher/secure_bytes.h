// Byte helpers of the cipher core: copying, wiping secrets, comparing tags in constant time.
#pragma once

#include <stddef.h>
#include <stdint.h>

inline void copy_bytes(void* to, const void* from, size_t count) {
    uint8_t* out = static_cast<uint8_t*>(to);
    const uint8_t* in = static_cast<const uint8_t*>(from);
    for (size_t i = 0; i < count; ++i) out[i] = in[i];
}

// Overwrites a secret; the volatile store keeps the compiler from leaving it out.
inline void wipe_bytes(void* bytes, size_t count) {
    volatile uint8_t* out = static_cast<volatile uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i) out[i] = 0;
}

// Equal or not, in time that depends only on `count`.
inline bool same_bytes_constant_time(const void* a, const void* b, size_t count) {
    const uint8_t* x = static_cast<const uint8_t*>(a);
    const uint8_t* y = static_cast<const uint8_t*>(b);
    uint8_t difference = 0;
    for (size_t i = 0; i < count; ++i) difference |= static_cast<uint8_t>(x[i] ^ y[i]);
    return difference == 0;
}

inline uint32_t load_le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void store_le32(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}
#if defined(__i386__)
// The DOS build runs on a 386, which lacks the 486's BSWAP that compilers pick for the portable
// form below: the bytes of a word are turned round with XCHG and ROL instead.
inline uint32_t swap_word_bytes(uint32_t value) {
    __asm__(
        "xchgb %%ah, %%al\n\t"
        "roll $16, %%eax\n\t"
        "xchgb %%ah, %%al"
        : "+a"(value)
        :
        : "cc");
    return value;
}
inline uint32_t load_be32(const uint8_t* p) {
    uint32_t value;
    __builtin_memcpy(&value, p, sizeof value);
    return swap_word_bytes(value);
}
inline void store_be32(uint8_t* p, uint32_t value) {
    value = swap_word_bytes(value);
    __builtin_memcpy(p, &value, sizeof value);
}
#else
inline uint32_t load_be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}
inline void store_be32(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}
#endif
