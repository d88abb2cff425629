// SHA-256 and HMAC-SHA-256, streaming, in fixed memory.
#pragma once

#include <stddef.h>
#include <stdint.h>

constexpr int sha256_digest_bytes = 32;
constexpr int sha256_block_bytes = 64;

class Sha256 {
  public:
    Sha256() { reset(); }
    ~Sha256() { wipe(); }
    void reset();
    void update(const void* bytes, size_t count);
    // Writes the digest; the state is wiped afterwards (reset before reuse).
    void finish(uint8_t digest[sha256_digest_bytes]);
    void wipe();

  private:
    uint32_t state_[8];
    uint64_t total_bytes_;
    uint8_t block_[sha256_block_bytes];
    uint32_t block_used_;
};

class HmacSha256 {
  public:
    HmacSha256() = default;
    HmacSha256(const void* key, size_t key_bytes) { start(key, key_bytes); }
    ~HmacSha256() { wipe(); }
    void start(const void* key, size_t key_bytes);
    void update(const void* bytes, size_t count) { inner_.update(bytes, count); }
    void finish(uint8_t tag[sha256_digest_bytes]);
    void wipe();

  private:
    Sha256 inner_;
    uint8_t outer_pad_[sha256_block_bytes] = {};
};

void sha256(const void* bytes, size_t count, uint8_t digest[sha256_digest_bytes]);
void hmac_sha256(const void* key, size_t key_bytes, const void* bytes, size_t count,
                 uint8_t tag[sha256_digest_bytes]);
