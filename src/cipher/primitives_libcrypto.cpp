// libcrypto's implementation of the cipher's primitives, for the Linux build. An object whose
// library state cannot be made works with the portable implementation instead: the bytes are
// the same either way.
//
// The tag hashes a large piece that the caller hands over with update_later on a thread of its
// own, straight from the caller's buffer, while the caller goes on with the next piece in
// another buffer (reading, deciphering, writing); the next call on the tag waits for it.
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <pthread.h>

#include <new>

#include "cipher/primitives.h"
#include "cipher/secure_bytes.h"

namespace primitives {

namespace {

Engine engine = Engine::library;

// libcrypto takes lengths as int: larger pieces go in turns of this many bytes.
constexpr size_t MAX_PIECE_BYTES = size_t{1} << 30;

// update_later hashes a piece of at least this size on its own thread (the cipher's pieces are
// 1 MiB); a smaller one costs less than the hand-over, and is hashed before it returns.
constexpr size_t BACKGROUND_MIN_BYTES = size_t{64} << 10;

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

bool xor_key_stream(EVP_CIPHER_CTX* context, uint8_t* bytes, size_t count) {
    while (count > 0) {
        const size_t piece = count < MAX_PIECE_BYTES ? count : MAX_PIECE_BYTES;
        int out_size = 0;
        if (EVP_EncryptUpdate(context, bytes, &out_size, bytes, static_cast<int>(piece)) != 1 ||
            out_size != static_cast<int>(piece)) {
            return false;
        }
        bytes += piece;
        count -= piece;
    }
    return true;
}

// A thread kept for the next piece of work once it has done one: a thread started for each piece
// made deciphering slower, not faster.
class Worker {
  public:
    bool begin() {
        return pthread_mutex_init(&lock_, nullptr) == 0 &&
               pthread_cond_init(&changed_, nullptr) == 0 &&
               pthread_create(&thread_, nullptr, &Worker::loop, this) == 0;
    }
    void hand(void (*work)(void*), void* argument) {
        pthread_mutex_lock(&lock_);
        work_ = work;
        argument_ = argument;
        busy_ = true;
        pthread_cond_broadcast(&changed_);
        pthread_mutex_unlock(&lock_);
    }
    void wait() {
        pthread_mutex_lock(&lock_);
        while (busy_) pthread_cond_wait(&changed_, &lock_);
        pthread_mutex_unlock(&lock_);
    }

  private:
    static void* loop(void* worker) {
        Worker& self = *static_cast<Worker*>(worker);
        pthread_mutex_lock(&self.lock_);
        for (;;) {
            while (!self.busy_) pthread_cond_wait(&self.changed_, &self.lock_);
            pthread_mutex_unlock(&self.lock_);
            self.work_(self.argument_);
            pthread_mutex_lock(&self.lock_);
            self.busy_ = false;
            pthread_cond_broadcast(&self.changed_);
        }
        return nullptr;
    }
    pthread_t thread_{};
    pthread_mutex_t lock_;
    pthread_cond_t changed_;
    bool busy_ = false;
    void (*work_)(void*) = nullptr;
    void* argument_ = nullptr;
};

// The workers, made as they are first needed and kept for the process; each does one job at a
// time. Jobs are started and waited for by the cipher's own thread only.
constexpr int MAX_WORKERS = 8;
Worker* workers[MAX_WORKERS];
bool worker_taken[MAX_WORKERS];
int worker_count = 0;

Worker* take_worker(int* index) {
    for (int i = 0; i < worker_count; ++i) {
        if (!worker_taken[i]) {
            worker_taken[i] = true;
            *index = i;
            return workers[i];
        }
    }
    if (worker_count == MAX_WORKERS) return nullptr;
    Worker* worker = new (std::nothrow) Worker;
    if (worker == nullptr) return nullptr;
    if (!worker->begin()) {
        delete worker;  // a thread that did not start holds nothing
        return nullptr;
    }
    *index = worker_count;
    workers[worker_count] = worker;
    worker_taken[worker_count++] = true;
    return worker;
}

// A piece of work on a worker's thread, or on the caller's thread when no worker is free: the
// bytes come out the same either way.
class Job {
  public:
    Job() = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job() { wait(); }
    void start(void (*work)(void*), void* argument) {
        wait();
        worker_ = take_worker(&index_);
        if (worker_ != nullptr) {
            worker_->hand(work, argument);
        } else {
            work(argument);
        }
    }
    void wait() {
        if (worker_ == nullptr) return;
        worker_->wait();
        worker_taken[index_] = false;
        worker_ = nullptr;
    }

  private:
    Worker* worker_ = nullptr;
    int index_ = 0;
};

// The tag's library state: the HMAC context and the piece being hashed in the background.
struct MacState {
    EVP_MAC_CTX* context = nullptr;
    Job hashing;
    const uint8_t* handed = nullptr;  // the caller's piece that `hashing` works on
    size_t handed_count = 0;
    bool failed = false;  // written by the hashing, read after it is waited for

    void hash(const uint8_t* bytes, size_t count) {
        if (count > 0 && EVP_MAC_update(context, bytes, count) != 1) failed = true;
    }
    static void hash_handed(void* state) {
        MacState& self = *static_cast<MacState*>(state);
        self.hash(self.handed, self.handed_count);
    }
    ~MacState() {
        hashing.wait();
        EVP_MAC_CTX_free(context);
    }
};

}  // namespace

void choose_engine(Engine chosen) {
    engine = chosen;
}

Engine chosen_engine() {
    return engine;
}

Mac::Mac(const uint8_t* key, size_t key_bytes) : library_(nullptr), failed_(false) {
    if (engine == Engine::library) {
        MacState* state = new (std::nothrow) MacState;
        if (state != nullptr) state->context = new_hmac(key, key_bytes);
        if (state != nullptr && state->context != nullptr && take_slot(mac_slots, state)) {
            library_ = state;
        } else {
            delete state;
        }
    }
    if (library_ == nullptr) portable_.start(key, key_bytes);
}

Mac::~Mac() {
    if (library_ == nullptr) return;
    release_slot(mac_slots, library_);
    delete static_cast<MacState*>(library_);
}

void Mac::update(const uint8_t* bytes, size_t count) {
    if (library_ == nullptr) {
        portable_.update(bytes, count);
        return;
    }
    MacState& state = *static_cast<MacState*>(library_);
    state.hashing.wait();
    state.hash(bytes, count);
}

void Mac::update_later(const uint8_t* bytes, size_t count) {
    if (library_ == nullptr) {
        portable_.update(bytes, count);
        return;
    }
    MacState& state = *static_cast<MacState*>(library_);
    state.hashing.wait();
    if (count < BACKGROUND_MIN_BYTES) {
        state.hash(bytes, count);
        return;
    }
    state.handed = bytes;
    state.handed_count = count;
    state.hashing.start(&MacState::hash_handed, &state);
}

bool Mac::finish(uint8_t tag[SHA256_DIGEST_BYTES]) {
    if (library_ == nullptr) {
        portable_.finish(tag);
        return true;
    }
    MacState& state = *static_cast<MacState*>(library_);
    state.hashing.wait();
    size_t size = 0;
    const bool done = EVP_MAC_final(state.context, tag, &size, SHA256_DIGEST_BYTES) == 1 &&
                      size == SHA256_DIGEST_BYTES;
    return done && !state.failed && !failed_;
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
    return xor_key_stream(static_cast<EVP_CIPHER_CTX*>(library_), bytes, count);
}

}  // namespace primitives
