// The ChaCha20 stream cipher (20 rounds, 256-bit key, 96-bit nonce, 32-bit block counter).
#pragma once

#include <stddef.h>
#include <stdint.h>

constexpr int CHACHA20_KEY_BYTES = 32;
constexpr int CHACHA20_NONCE_BYTES = 12;
constexpr int CHACHA20_BLOCK_BYTES = 64;

class ChaCha20 {
  public:
    ChaCha20(const uint8_t key[CHACHA20_KEY_BYTES], const uint8_t nonce[CHACHA20_NONCE_BYTES],
             uint32_t first_block = 0);
    ~ChaCha20() { wipe(); }
    // XORs the next `count` bytes of the key stream into `bytes` (in place, any lengths in turn).
    void apply(uint8_t* bytes, size_t count);
    void wipe();

  private:
    void next_block();

    uint32_t input_[16];
    uint8_t key_stream_[CHACHA20_BLOCK_BYTES];
    uint32_t stream_used_;  // bytes of key_stream_ already used
};

// One 64-byte block of the key stream, as RFC 8439 section 2.3 defines it.
void chacha20_block(const uint32_t input[16], uint8_t out[CHACHA20_BLOCK_BYTES]);
