// SHA-256 and HMAC-SHA-256, streaming, in fixed memory.
#pragma once

#include <stddef.h>
#include <stdint.h>

constexpr int SHA256_DIGEST_BYTES = 32;
constexpr int SHA256_BLOCK_BYTES = 64;

class Sha256 {
  public:
    Sha256() { reset(); }
    ~Sha256() { wipe(); }
    void reset();
    void update(const void* bytes, size_t count);
    // Writes the digest; the state is wiped afterwards (reset before reuse).
    void finish(uint8_t digest[SHA256_DIGEST_BYTES]);
    void wipe();

  private:
    uint32_t state_[8];
    uint64_t total_bytes_;
    uint8_t block_[SHA256_BLOCK_BYTES];
    uint32_t block_used_;
};

class HmacSha256 {
  public:
    HmacSha256() = default;
    HmacSha256(const void* key, size_t key_bytes) { start(key, key_bytes); }
    ~HmacSha256() { wipe(); }
    void start(const void* key, size_t key_bytes);
    void update(const void* bytes, size_t count) { inner_.update(bytes, count); }
    void finish(uint8_t tag[SHA256_DIGEST_BYTES]);
    void wipe();

  private:
    Sha256 inner_;
    uint8_t outer_pad_[SHA256_BLOCK_BYTES] = {};
};

void sha256(const void* bytes, size_t count, uint8_t digest[SHA256_DIGEST_BYTES]);
void hmac_sha256(const void* key, size_t key_bytes, const void* bytes, size_t count,
                 uint8_t tag[SHA256_DIGEST_BYTES]);
