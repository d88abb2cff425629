// The two primitives that carry a file's bytes, behind one small interface: HMAC-SHA-256 for the
// tag and ChaCha20 for the stream, each fed in pieces. Two implementations give the same bytes:
// the portable one (sha256.cpp, chacha20.cpp), which the DOS build uses, and libcrypto's, which
// the Linux build uses (primitives_libcrypto.cpp, the only file that sees the library). The
// Linux build falls back to the portable one for an object whose library state cannot be made.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "cipher/chacha20.h"
#include "cipher/sha256.h"

namespace primitives {

enum class Engine : uint8_t { portable, library };

// The implementation that objects made from now on use. Only the Linux build has the library;
// elsewhere the choice is ignored and every object is portable.
void choose_engine(Engine engine);
Engine chosen_engine();

class Mac {
  public:
    Mac(const uint8_t* key, size_t key_bytes);
    ~Mac();
    Mac(const Mac&) = delete;
    Mac& operator=(const Mac&) = delete;
    void update(const uint8_t* bytes, size_t count);
    // As update, for bytes that the caller leaves unchanged until its next call on this object:
    // the library build hashes a large piece on a thread of its own meanwhile, from the
    // caller's bytes (no copy), so the caller can read and write the next piece elsewhere.
    void update_later(const uint8_t* bytes, size_t count);
    // Writes the tag; false when the library failed on the way (the tag is then not to be used).
    bool finish(uint8_t tag[SHA256_DIGEST_BYTES]);

  private:
    HmacSha256 portable_;
    void* library_;  // libcrypto's state, or null for the portable implementation
    bool failed_;
};

class Stream {
  public:
    Stream(const uint8_t key[CHACHA20_KEY_BYTES], const uint8_t nonce[CHACHA20_NONCE_BYTES],
           uint32_t first_block);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    // XORs the next `count` bytes of the key stream into `bytes`; false when the library failed
    // (the bytes are then not to be used).
    bool apply(uint8_t* bytes, size_t count);

  private:
    ChaCha20 portable_;
    void* library_;
};

}  // namespace primitives
