#include "cipher/sha256.h"

#include "cipher/secure_bytes.h"

namespace {

constexpr uint32_t ROUND_CONSTANTS[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr uint32_t INITIAL_STATE[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

inline uint32_t rotate_right(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// The sigmas with their rotations nested (ROTR2(x ^ ROTR11(x ^ ROTR9(x))) is ROTR2 ^ ROTR13 ^
// ROTR22): fewer moves on a machine with few registers, such as the 386 of the DOS build.
#define SIGMA0(x) rotate_right((x) ^ rotate_right((x) ^ rotate_right(x, 9), 11), 2)
#define SIGMA1(x) rotate_right((x) ^ rotate_right((x) ^ rotate_right(x, 14), 5), 6)
#define GAMMA0(x) (rotate_right((x) ^ rotate_right(x, 11), 7) ^ ((x) >> 3))
#define GAMMA1(x) (rotate_right((x) ^ rotate_right(x, 2), 17) ^ ((x) >> 10))

// One round; the eight working words rotate through the arguments instead of being moved. The
// majority is b ^ ((a ^ b) & (b ^ c)), and this round's a ^ b is the next round's b ^ c.
#define ROUND(a, b, c, d, e, f, g, h, i)                                                     \
    do {                                                                                     \
        const uint32_t t1 = h + SIGMA1(e) + (g ^ (e & (f ^ g))) + ROUND_CONSTANTS[i] + w[i]; \
        const uint32_t a_xor_b = a ^ b;                                                      \
        const uint32_t t2 = SIGMA0(a) + (b ^ (a_xor_b & b_xor_c));                           \
        b_xor_c = a_xor_b;                                                                   \
        d += t1;                                                                             \
        h = t1 + t2;                                                                         \
    } while (0)

// Compresses `count` whole blocks into the state.
void compress(uint32_t state[8], const uint8_t* blocks, size_t count) {
    uint32_t w[64];
    for (; count > 0; --count, blocks += SHA256_BLOCK_BYTES) {
        for (int i = 0; i < 16; ++i) w[i] = load_be32(blocks + 4 * i);
        for (int i = 16; i < 64; ++i) {
            w[i] = GAMMA1(w[i - 2]) + w[i - 7] + GAMMA0(w[i - 15]) + w[i - 16];
        }
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        uint32_t b_xor_c = b ^ c;
        for (int i = 0; i < 64; i += 8) {
            ROUND(a, b, c, d, e, f, g, h, i + 0);
            ROUND(h, a, b, c, d, e, f, g, i + 1);
            ROUND(g, h, a, b, c, d, e, f, i + 2);
            ROUND(f, g, h, a, b, c, d, e, i + 3);
            ROUND(e, f, g, h, a, b, c, d, i + 4);
            ROUND(d, e, f, g, h, a, b, c, i + 5);
            ROUND(c, d, e, f, g, h, a, b, i + 6);
            ROUND(b, c, d, e, f, g, h, a, i + 7);
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
    wipe_bytes(w, sizeof w);
}

#undef ROUND
#undef SIGMA0
#undef SIGMA1
#undef GAMMA0
#undef GAMMA1

}  // namespace

void Sha256::reset() {
    for (int i = 0; i < 8; ++i) state_[i] = INITIAL_STATE[i];
    total_bytes_ = 0;
    block_used_ = 0;
}

void Sha256::update(const void* bytes, size_t count) {
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    total_bytes_ += count;
    if (block_used_ > 0) {
        while (count > 0 && block_used_ < SHA256_BLOCK_BYTES) {
            block_[block_used_++] = *in++;
            --count;
        }
        if (block_used_ < SHA256_BLOCK_BYTES) return;
        compress(state_, block_, 1);
        block_used_ = 0;
    }
    const size_t whole_blocks = count / SHA256_BLOCK_BYTES;
    compress(state_, in, whole_blocks);
    in += whole_blocks * SHA256_BLOCK_BYTES;
    count -= whole_blocks * SHA256_BLOCK_BYTES;
    while (count > 0) {
        block_[block_used_++] = *in++;
        --count;
    }
}

void Sha256::finish(uint8_t digest[SHA256_DIGEST_BYTES]) {
    const uint64_t total_bits = total_bytes_ * 8;
    block_[block_used_++] = 0x80;
    if (block_used_ > SHA256_BLOCK_BYTES - 8) {
        while (block_used_ < SHA256_BLOCK_BYTES) block_[block_used_++] = 0;
        compress(state_, block_, 1);
        block_used_ = 0;
    }
    while (block_used_ < SHA256_BLOCK_BYTES - 8) block_[block_used_++] = 0;
    store_be32(block_ + 56, static_cast<uint32_t>(total_bits >> 32));
    store_be32(block_ + 60, static_cast<uint32_t>(total_bits));
    compress(state_, block_, 1);
    for (int i = 0; i < 8; ++i) store_be32(digest + 4 * i, state_[i]);
    wipe();
}

void Sha256::wipe() {
    wipe_bytes(state_, sizeof state_);
    wipe_bytes(block_, sizeof block_);
    total_bytes_ = 0;
    block_used_ = 0;
}

void HmacSha256::start(const void* key, size_t key_bytes) {
    uint8_t key_block[SHA256_BLOCK_BYTES] = {};
    if (key_bytes > SHA256_BLOCK_BYTES) {
        sha256(key, key_bytes, key_block);
    } else {
        copy_bytes(key_block, key, key_bytes);
    }
    uint8_t inner_pad[SHA256_BLOCK_BYTES];
    for (int i = 0; i < SHA256_BLOCK_BYTES; ++i) {
        inner_pad[i] = key_block[i] ^ 0x36;
        outer_pad_[i] = key_block[i] ^ 0x5c;
    }
    inner_.reset();
    inner_.update(inner_pad, sizeof inner_pad);
    wipe_bytes(inner_pad, sizeof inner_pad);
    wipe_bytes(key_block, sizeof key_block);
}

void HmacSha256::finish(uint8_t tag[SHA256_DIGEST_BYTES]) {
    uint8_t inner_digest[SHA256_DIGEST_BYTES];
    inner_.finish(inner_digest);
    Sha256 outer;
    outer.update(outer_pad_, sizeof outer_pad_);
    outer.update(inner_digest, sizeof inner_digest);
    outer.finish(tag);
    wipe_bytes(inner_digest, sizeof inner_digest);
    wipe();
}

void HmacSha256::wipe() {
    inner_.wipe();
    wipe_bytes(outer_pad_, sizeof outer_pad_);
}

void sha256(const void* bytes, size_t count, uint8_t digest[SHA256_DIGEST_BYTES]) {
    Sha256 hash;
    hash.update(bytes, count);
    hash.finish(digest);
}

void hmac_sha256(const void* key, size_t key_bytes, const void* bytes, size_t count,
                 uint8_t tag[SHA256_DIGEST_BYTES]) {
    HmacSha256 mac(key, key_bytes);
    mac.update(bytes, count);
    mac.finish(tag);
}
