#include "cipher/cipher_format.h"

#include "cipher/secure_bytes.h"

const uint8_t CIPHER_HEADER[CIPHER_HEADER_BYTES] = {0x1A, 'Q', '7', 'C',
                                                    'I',  'P', 'H', CIPHER_FORMAT_VERSION};

namespace {

// Labels of the derived keys, each ending in a 0 byte so that no key text can extend one into
// the other.
constexpr char TAG_KEY_LABEL[] = "VELDRIX Q7 tag key";
constexpr char STREAM_KEY_LABEL[] = "VELDRIX Q7 stream key";

void derive_one(const char* label, size_t label_bytes, TextSpan key_text,
                uint8_t out[SHA256_DIGEST_BYTES]) {
    Sha256 hash;
    hash.update(label, label_bytes);  // with its terminating 0
    hash.update(key_text.data, static_cast<size_t>(key_text.size));
    hash.finish(out);
}

}  // namespace

void CipherKeys::wipe() {
    wipe_bytes(tag_key, sizeof tag_key);
    wipe_bytes(stream_key, sizeof stream_key);
}

void derive_cipher_keys(TextSpan key_text, CipherKeys& keys) {
    derive_one(TAG_KEY_LABEL, sizeof TAG_KEY_LABEL, key_text, keys.tag_key);
    derive_one(STREAM_KEY_LABEL, sizeof STREAM_KEY_LABEL, key_text, keys.stream_key);
}

CipherTag::CipherTag(const CipherKeys& keys) : mac_(keys.tag_key, sizeof keys.tag_key) {
    mac_.update(CIPHER_HEADER, CIPHER_HEADER_BYTES);
}

HeaderKind classify_header(const uint8_t* prefix, int count) {
    for (int i = 0; i < CIPHER_SIGNATURE_BYTES; ++i) {
        if (i >= count || prefix[i] != CIPHER_HEADER[i]) return HeaderKind::plain;
    }
    if (count < CIPHER_HEADER_BYTES) return HeaderKind::cut;
    if (prefix[CIPHER_SIGNATURE_BYTES] != CIPHER_FORMAT_VERSION) return HeaderKind::other_version;
    if (count < CIPHER_PREFIX_BYTES) return HeaderKind::cut;
    return HeaderKind::current;
}
