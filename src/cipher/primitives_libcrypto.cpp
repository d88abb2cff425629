// libcrypto's implementation of the cipher's primitives, for the Linux build. An object whose
// library state cannot be made works with the portable implementation instead: the bytes are
// the same either way.
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include "cipher/primitives.h"
#include "cipher/secure_bytes.h"

namespace primitives {

namespace {

Engine engine = Engine::library;

// libcrypto takes lengths as int: larger pieces go in turns of this many bytes.
constexpr size_t MAX_PIECE_BYTES = size_t{1} << 30;

// Every library state in use has a slot here. An object abandoned halfway (the test machine's
// power loss leaves the cipher without unwinding it) keeps its slot, so that its state stays
// reachable instead of leaking; once every slot is taken, new objects use the portable
// implementation.
constexpr int SLOTS_PER_KIND = 4;
void* mac_slots[SLOTS_PER_KIND];
void* stream_slots[SLOTS_PER_KIND];

bool take_slot(void* slots[], void* state) {
    for (int i = 0; i < SLOTS_PER_KIND; ++i) {
        if (slots[i] == nullptr) {
            slots[i] = state;
            return true;
        }
    }
    return false;
}

void release_slot(void* slots[], void* state) {
    for (int i = 0; i < SLOTS_PER_KIND; ++i) {
        if (slots[i] == state) slots[i] = nullptr;
    }
}

EVP_MAC_CTX* new_hmac(const uint8_t* key, size_t key_bytes) {
    EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (hmac == nullptr) return nullptr;
    EVP_MAC_CTX* context = EVP_MAC_CTX_new(hmac);
    EVP_MAC_free(hmac);  // the context holds its own reference
    if (context == nullptr) return nullptr;
    char digest_name[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest_name, 0),
        OSSL_PARAM_construct_end()};
    // An empty key still needs a valid pointer.
    static const uint8_t no_key = 0;
    if (EVP_MAC_init(context, key_bytes > 0 ? key : &no_key, key_bytes, params) != 1) {
        EVP_MAC_CTX_free(context);
        return nullptr;
    }
    return context;
}

EVP_CIPHER_CTX* new_chacha20(const uint8_t* key, const uint8_t* nonce, uint32_t first_block) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    if (context == nullptr) return nullptr;
    // libcrypto's IV: the 32-bit block counter (little-endian), then the 96-bit nonce.
    uint8_t iv[16];
    store_le32(iv, first_block);
    copy_bytes(iv + 4, nonce, CHACHA20_NONCE_BYTES);
    const bool ready = EVP_EncryptInit_ex(context, EVP_chacha20(), nullptr, key, iv) == 1;
    wipe_bytes(iv, sizeof iv);
    if (!ready) {
        EVP_CIPHER_CTX_free(context);
        return nullptr;
    }
    return context;
}

}  // namespace

void choose_engine(Engine chosen) {
    engine = chosen;
}

Engine chosen_engine() {
    return engine;
}

Mac::Mac(const uint8_t* key, size_t key_bytes) : library_(nullptr), failed_(false) {
    if (engine == Engine::library) {
        EVP_MAC_CTX* context = new_hmac(key, key_bytes);
        if (context != nullptr && take_slot(mac_slots, context)) {
            library_ = context;
        } else {
            EVP_MAC_CTX_free(context);
        }
    }
    if (library_ == nullptr) portable_.start(key, key_bytes);
}

Mac::~Mac() {
    if (library_ == nullptr) return;
    release_slot(mac_slots, library_);
    EVP_MAC_CTX_free(static_cast<EVP_MAC_CTX*>(library_));
}

void Mac::update(const uint8_t* bytes, size_t count) {
    if (library_ == nullptr) {
        portable_.update(bytes, count);
        return;
    }
    if (count > 0 && EVP_MAC_update(static_cast<EVP_MAC_CTX*>(library_), bytes, count) != 1) {
        failed_ = true;
    }
}

bool Mac::finish(uint8_t tag[SHA256_DIGEST_BYTES]) {
    if (library_ == nullptr) {
        portable_.finish(tag);
        return true;
    }
    size_t size = 0;
    const bool done =
        EVP_MAC_final(static_cast<EVP_MAC_CTX*>(library_), tag, &size, SHA256_DIGEST_BYTES) == 1 &&
        size == SHA256_DIGEST_BYTES;
    return done && !failed_;
}

Stream::Stream(const uint8_t key[CHACHA20_KEY_BYTES], const uint8_t nonce[CHACHA20_NONCE_BYTES],
               uint32_t first_block)
    : portable_(key, nonce, first_block), library_(nullptr) {
    if (engine != Engine::library) return;
    EVP_CIPHER_CTX* context = new_chacha20(key, nonce, first_block);
    if (context != nullptr && take_slot(stream_slots, context)) {
        library_ = context;
        portable_.wipe();
    } else {
        EVP_CIPHER_CTX_free(context);
    }
}

Stream::~Stream() {
    if (library_ == nullptr) return;
    release_slot(stream_slots, library_);
    EVP_CIPHER_CTX_free(static_cast<EVP_CIPHER_CTX*>(library_));
}

bool Stream::apply(uint8_t* bytes, size_t count) {
    if (library_ == nullptr) {
        portable_.apply(bytes, count);
        return true;
    }
    while (count > 0) {
        const size_t piece = count < MAX_PIECE_BYTES ? count : MAX_PIECE_BYTES;
        int out_size = 0;
        if (EVP_EncryptUpdate(static_cast<EVP_CIPHER_CTX*>(library_), bytes, &out_size, bytes,
                              static_cast<int>(piece)) != 1 ||
            out_size != static_cast<int>(piece))
            return false;
        bytes += piece;
        count -= piece;
    }
    return true;
}

}  // namespace primitives
