// Arbitrary bytes through the decipher path.
// Inputs whose first byte is even are a file as it lies on the disk: it either deciphers (and
// then deciphers in place and enciphers back to the same bytes), or is a plain file, or is left
// exactly as it was by both the in-memory and the in-place decipher.
// Inputs whose first byte is odd are plain text instead: it is enciphered, one byte of the result
// is changed as the next two bytes say, and the changed file must never decipher.
#include <stddef.h>
#include <stdint.h>

#include <cstdlib>
#include <string>

#include "cipher/cipher_format.h"
#include "cipher/file_cipher.h"
#include "platform/test/test_machine.h"

namespace {

constexpr char KEY[] = "KESTRA61";
constexpr char FILE_PATH[] = "C:\\FUZZ.DAT";

void require(bool condition) {
    if (!condition) std::abort();
}

testpc::TestMachine& machine() {
    static testpc::TestMachine* the_machine = new testpc::TestMachine();
    return *the_machine;
}

// The enciphered form of `plain`, built in memory from the format's pieces.
std::string enciphered_form(const uint8_t* plain, size_t size) {
    CipherKeys keys;
    derive_cipher_keys(KEY, keys);
    CipherTag tagger(keys);
    tagger.add_plain(plain, size);
    uint8_t tag[CIPHER_TAG_BYTES];
    tagger.finish(tag);
    std::string text(reinterpret_cast<const char*>(plain), size);
    CipherStream(keys, tag).apply(reinterpret_cast<uint8_t*>(text.data()), size);
    return std::string(reinterpret_cast<const char*>(CIPHER_HEADER), CIPHER_HEADER_BYTES) +
           std::string(reinterpret_cast<const char*>(tag), CIPHER_TAG_BYTES) + text;
}

void no_work_files() {
    for (const char* work : {"C:\\Q7WORK.NEW", "C:\\Q7WORK.OLD", "C:\\Q7WORK.JOB"}) {
        require(!machine().file_exists(work));
    }
}

void file_as_given(const std::string& input) {
    testpc::TestMachine& pc = machine();
    pc.write_file(FILE_PATH, input);
    static uint8_t plain[1 << 16];
    int32_t plain_size = -1;
    const CipherResult in_memory =
        decipher_file_to_memory("FUZZ.DAT", KEY, plain, sizeof plain, &plain_size);
    require(pc.read_file(FILE_PATH) == input);
    if (in_memory == CipherResult::not_enciphered) {
        require(plain_size == 0);
        return;
    }
    const CipherResult in_place = cipher_file_in_place("FUZZ.DAT", KEY);
    if (in_memory == CipherResult::deciphered) {
        require(in_place == CipherResult::deciphered);
        const std::string after = pc.read_file(FILE_PATH);
        require(after.size() + CIPHER_PREFIX_BYTES == input.size());
        require(after == std::string(reinterpret_cast<char*>(plain), plain_size));
        require(cipher_file_in_place("FUZZ.DAT", KEY) == CipherResult::enciphered);
    } else {
        require(in_memory == CipherResult::not_verified ||
                in_memory == CipherResult::unknown_version);
        require(in_place == in_memory);
    }
    require(pc.read_file(FILE_PATH) == input);
    no_work_files();
}

void changed_byte(const uint8_t* data, size_t size) {
    if (size < 3) return;
    std::string bytes = enciphered_form(data + 3, size - 3);
    const size_t at = data[1] % bytes.size();
    bytes[at] = static_cast<char>(bytes[at] ^ data[2]);
    machine().write_file(FILE_PATH, bytes);
    uint8_t into[64];
    int32_t got = 0;
    const CipherResult result = decipher_file_to_memory("FUZZ.DAT", KEY, into, sizeof into, &got);
    if (data[2] == 0) {
        require(result == CipherResult::deciphered);
        require(static_cast<size_t>(got) == size - 3);
    } else {
        // A change in the first seven bytes makes a plain file; any other change is found.
        require(result == (at < CIPHER_SIGNATURE_BYTES    ? CipherResult::not_enciphered
                           : at == CIPHER_SIGNATURE_BYTES ? CipherResult::unknown_version
                                                          : CipherResult::not_verified));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 16)) return 0;
    if (size > 0 && (data[0] & 1) != 0) {
        changed_byte(data, size);
    } else {
        file_as_given(std::string(reinterpret_cast<const char*>(data), size));
    }
    return 0;
}
