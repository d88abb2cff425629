// The portable implementation of the cipher's primitives: the only one of the DOS build.
#include "cipher/primitives.h"

namespace primitives {

void choose_engine(Engine) {}

Engine chosen_engine() {
    return Engine::portable;
}

Mac::Mac(const uint8_t* key, size_t key_bytes)
    : portable_(key, key_bytes), library_(nullptr), failed_(false) {}

Mac::~Mac() = default;

void Mac::update(const uint8_t* bytes, size_t count) {
    portable_.update(bytes, count);
}

void Mac::update_later(const uint8_t* bytes, size_t count) {
    portable_.update(bytes, count);
}

bool Mac::finish(uint8_t tag[SHA256_DIGEST_BYTES]) {
    portable_.finish(tag);
    return !failed_ && library_ == nullptr;
}

Stream::Stream(const uint8_t key[CHACHA20_KEY_BYTES], const uint8_t nonce[CHACHA20_NONCE_BYTES],
               uint32_t first_block)
    : portable_(key, nonce, first_block), library_(nullptr) {}

Stream::~Stream() = default;

bool Stream::apply(uint8_t* bytes, size_t count) {
    portable_.apply(bytes, count);
    return library_ == nullptr;
}

}  // namespace primitives
