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

#if defined(__i386__)
// The DOS build's round and schedule step, for the 386: eight working words and the schedule do
// not fit its seven free registers, so the words stay in memory and each step is written to load
// each of them once and to work on the others straight from memory, which the compiler does not
// manage (about 15 % fewer instructions for a block). The same formulas as the portable form
// below; e is loaded into EAX, t1 is summed in ECX.
#define ROUND(a, b, c, d, e, f, g, h, i)                                    \
    __asm__(                                                                \
        "movl %[e_], %%eax\n\t"                                             \
        "movl %%eax, %%ecx\n\t"                                             \
        "rorl $14, %%ecx\n\t"                                               \
        "xorl %%eax, %%ecx\n\t"                                             \
        "rorl $5, %%ecx\n\t"                                                \
        "xorl %%eax, %%ecx\n\t"                                             \
        "rorl $6, %%ecx\n\t" /* SIGMA1(e) */                                \
        "movl %[f_], %%edx\n\t"                                             \
        "xorl %[g_], %%edx\n\t"                                             \
        "andl %%eax, %%edx\n\t"                                             \
        "xorl %[g_], %%edx\n\t" /* the choice g ^ (e & (f ^ g)) */          \
        "addl %%edx, %%ecx\n\t"                                             \
        "addl %[h_], %%ecx\n\t"                                             \
        "addl %[k_], %%ecx\n\t"                                             \
        "addl %[w_], %%ecx\n\t" /* t1 */                                    \
        "addl %%ecx, %[d_]\n\t"                                             \
        "movl %[a_], %%eax\n\t"                                             \
        "movl %%eax, %%edx\n\t"                                             \
        "rorl $9, %%edx\n\t"                                                \
        "xorl %%eax, %%edx\n\t"                                             \
        "rorl $11, %%edx\n\t"                                               \
        "xorl %%eax, %%edx\n\t"                                             \
        "rorl $2, %%edx\n\t" /* SIGMA0(a) */                                \
        "addl %%edx, %%ecx\n\t"                                             \
        "xorl %[b_], %%eax\n\t"                                             \
        "andl %%eax, %[bxc]\n\t"                                            \
        "xorl %[b_], %[bxc]\n\t" /* the majority b ^ ((a ^ b) & (b ^ c)) */ \
        "addl %[bxc], %%ecx\n\t"                                            \
        "movl %%ecx, %[h_]\n\t"                                             \
        "movl %%eax, %[bxc]"                                                \
        : [d_] "+m"(d), [h_] "+m"(h), [bxc] "+r"(b_xor_c)                   \
        : [a_] "m"(a), [b_] "m"(b), [e_] "m"(e), [f_] "m"(f), [g_] "m"(g),  \
          [k_] "m"(ROUND_CONSTANTS[i]), [w_] "m"(w[i])                      \
        : "eax", "ecx", "edx", "cc")

#define SCHEDULE(i)                                                                          \
    __asm__(                                                                                 \
        "movl %[w2], %%eax\n\t"                                                              \
        "movl %%eax, %%edx\n\t"                                                              \
        "rorl $2, %%edx\n\t"                                                                 \
        "xorl %%eax, %%edx\n\t"                                                              \
        "rorl $17, %%edx\n\t"                                                                \
        "shrl $10, %%eax\n\t"                                                                \
        "xorl %%edx, %%eax\n\t" /* GAMMA1(w[i - 2]) */                                       \
        "movl %[w15], %%ecx\n\t"                                                             \
        "movl %%ecx, %%edx\n\t"                                                              \
        "rorl $11, %%edx\n\t"                                                                \
        "xorl %%ecx, %%edx\n\t"                                                              \
        "rorl $7, %%edx\n\t"                                                                 \
        "shrl $3, %%ecx\n\t"                                                                 \
        "xorl %%edx, %%ecx\n\t" /* GAMMA0(w[i - 15]) */                                      \
        "addl %%ecx, %%eax\n\t"                                                              \
        "addl %[w7], %%eax\n\t"                                                              \
        "addl %[w16], %%eax\n\t"                                                             \
        "movl %%eax, %[wi]"                                                                  \
        : [wi] "=m"(w[i])                                                                    \
        : [w2] "m"(w[(i)-2]), [w7] "m"(w[(i)-7]), [w15] "m"(w[(i)-15]), [w16] "m"(w[(i)-16]) \
        : "eax", "ecx", "edx", "cc")
#else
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

// One word of the message schedule.
#define SCHEDULE(i) w[i] = GAMMA1(w[(i)-2]) + w[(i)-7] + GAMMA0(w[(i)-15]) + w[(i)-16]
#endif

// Compresses `count` whole blocks into the state.
void compress(uint32_t state[8], const uint8_t* blocks, size_t count) {
    uint32_t w[64];
    for (; count > 0; --count, blocks += SHA256_BLOCK_BYTES) {
        for (int i = 0; i < 16; ++i) w[i] = load_be32(blocks + 4 * i);
        for (int i = 16; i < 64; i += 8) {
            SCHEDULE(i + 0);
            SCHEDULE(i + 1);
            SCHEDULE(i + 2);
            SCHEDULE(i + 3);
            SCHEDULE(i + 4);
            SCHEDULE(i + 5);
            SCHEDULE(i + 6);
            SCHEDULE(i + 7);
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
#undef SCHEDULE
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
