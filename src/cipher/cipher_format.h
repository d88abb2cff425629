// The enciphered form: header, tag and cipher text, and the keys derived from a key text.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "cipher/chacha20.h"
#include "cipher/primitives.h"
#include "cipher/sha256.h"
#include "common/bounded_string.h"

constexpr int CIPHER_HEADER_BYTES = 8;
constexpr int CIPHER_SIGNATURE_BYTES = 7;  // 1Ah and "Q7CIPH": a file that carries the header
constexpr int CIPHER_TAG_BYTES = SHA256_DIGEST_BYTES;
constexpr int CIPHER_PREFIX_BYTES = CIPHER_HEADER_BYTES + CIPHER_TAG_BYTES;
constexpr uint8_t CIPHER_FORMAT_VERSION = 1;
// The stream's 32-bit block counter limits the plain text to 2^32 blocks of 64 bytes.
constexpr uint64_t CIPHER_MAX_PLAIN_BYTES = uint64_t{1} << 38;

// 1Ah (Ctrl-Z: text readers see an empty file), the signature, the version.
extern const uint8_t CIPHER_HEADER[CIPHER_HEADER_BYTES];

struct CipherKeys {
    uint8_t tag_key[SHA256_DIGEST_BYTES];
    uint8_t stream_key[CHACHA20_KEY_BYTES];
    ~CipherKeys() { wipe(); }
    void wipe();
};

// Each key is SHA-256 over a label of its own and the key text.
void derive_cipher_keys(TextSpan key_text, CipherKeys& keys);

// The tag over the header and the plain text, fed in pieces. `finish` is false when the
// primitive failed: the tag is then not to be used.
class CipherTag {
  public:
    explicit CipherTag(const CipherKeys& keys);
    void add_plain(const uint8_t* bytes, size_t count) { mac_.update(bytes, count); }
    // For bytes left unchanged until the next call on the tag (see Mac::update_later).
    void add_plain_later(const uint8_t* bytes, size_t count) { mac_.update_later(bytes, count); }
    bool finish(uint8_t tag[CIPHER_TAG_BYTES]) { return mac_.finish(tag); }

  private:
    primitives::Mac mac_;
};

// The stream that the tag seeds: its first 12 bytes are the nonce, the counter starts at 0.
// `apply` is false when the primitive failed.
class CipherStream {
  public:
    CipherStream(const CipherKeys& keys, const uint8_t tag[CIPHER_TAG_BYTES])
        : stream_(keys.stream_key, tag, 0) {}
    bool apply(uint8_t* bytes, size_t count) { return stream_.apply(bytes, count); }

  private:
    primitives::Stream stream_;
};

enum class HeaderKind : uint8_t {
    plain,          // no signature: a plain file, whatever its first byte
    current,        // signature and this version
    other_version,  // signature, another version
    cut,            // signature, but too short to hold the header and the tag
};
// What the first `count` bytes of a file (at most CIPHER_PREFIX_BYTES, fewer only when the file
// is that short) say about it.
HeaderKind classify_header(const uint8_t* prefix, int count);
