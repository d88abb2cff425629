#include "cipher/chacha20.h"

#include "cipher/secure_bytes.h"

namespace {

inline uint32_t rotate_left(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

#define QUARTER_ROUND(a, b, c, d) \
    a += b;                       \
    d = rotate_left(d ^ a, 16);   \
    c += d;                       \
    b = rotate_left(b ^ c, 12);   \
    a += b;                       \
    d = rotate_left(d ^ a, 8);    \
    c += d;                       \
    b = rotate_left(b ^ c, 7)

// "expand 32-byte k"
constexpr uint32_t CONSTANTS[4] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};

}  // namespace

namespace {

// The 20 rounds over `input`; each word of the block is then written to `out`, or XORed into
// the bytes already there when `xor_into` is set (one pass over the bytes instead of two).
inline void block(const uint32_t input[16], uint8_t* out, bool xor_into) {
    uint32_t x0 = input[0], x1 = input[1], x2 = input[2], x3 = input[3];
    uint32_t x4 = input[4], x5 = input[5], x6 = input[6], x7 = input[7];
    uint32_t x8 = input[8], x9 = input[9], x10 = input[10], x11 = input[11];
    uint32_t x12 = input[12], x13 = input[13], x14 = input[14], x15 = input[15];
    for (int round = 0; round < 10; ++round) {
        QUARTER_ROUND(x0, x4, x8, x12);
        QUARTER_ROUND(x1, x5, x9, x13);
        QUARTER_ROUND(x2, x6, x10, x14);
        QUARTER_ROUND(x3, x7, x11, x15);
        QUARTER_ROUND(x0, x5, x10, x15);
        QUARTER_ROUND(x1, x6, x11, x12);
        QUARTER_ROUND(x2, x7, x8, x13);
        QUARTER_ROUND(x3, x4, x9, x14);
    }
    // Word by word from the named variables: an array of them would go through memory.
#define OUT(n)                                          \
    do {                                                \
        uint32_t word = x##n + input[n];                \
        if (xor_into) word ^= load_le32(out + 4 * (n)); \
        store_le32(out + 4 * (n), word);                \
    } while (0)
    OUT(0);
    OUT(1);
    OUT(2);
    OUT(3);
    OUT(4);
    OUT(5);
    OUT(6);
    OUT(7);
    OUT(8);
    OUT(9);
    OUT(10);
    OUT(11);
    OUT(12);
    OUT(13);
    OUT(14);
    OUT(15);
#undef OUT
}

}  // namespace

void chacha20_block(const uint32_t input[16], uint8_t out[CHACHA20_BLOCK_BYTES]) {
    block(input, out, false);
}

ChaCha20::ChaCha20(const uint8_t key[CHACHA20_KEY_BYTES], const uint8_t nonce[CHACHA20_NONCE_BYTES],
                   uint32_t first_block) {
    for (int i = 0; i < 4; ++i) input_[i] = CONSTANTS[i];
    for (int i = 0; i < 8; ++i) input_[4 + i] = load_le32(key + 4 * i);
    input_[12] = first_block;
    for (int i = 0; i < 3; ++i) input_[13 + i] = load_le32(nonce + 4 * i);
    stream_used_ = CHACHA20_BLOCK_BYTES;
}

void ChaCha20::next_block() {
    chacha20_block(input_, key_stream_);
    ++input_[12];
    stream_used_ = 0;
}

void ChaCha20::apply(uint8_t* bytes, size_t count) {
    // The rest of a block begun earlier.
    while (count > 0 && stream_used_ < CHACHA20_BLOCK_BYTES) {
        *bytes++ ^= key_stream_[stream_used_++];
        --count;
    }
    // Whole blocks, straight into the bytes.
    while (count >= CHACHA20_BLOCK_BYTES) {
        block(input_, bytes, true);
        ++input_[12];
        bytes += CHACHA20_BLOCK_BYTES;
        count -= CHACHA20_BLOCK_BYTES;
    }
    if (count > 0) {
        next_block();
        while (count > 0) {
            *bytes++ ^= key_stream_[stream_used_++];
            --count;
        }
    }
}

void ChaCha20::wipe() {
    wipe_bytes(input_, sizeof input_);
    wipe_bytes(key_stream_, sizeof key_stream_);
    stream_used_ = CHACHA20_BLOCK_BYTES;
}
