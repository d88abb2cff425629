// Arbitrary bytes through the key decoder, fed as a terminal would (in pieces of any size):
// every answer consumes what it was given at most, makes progress unless it asks for more, asks
// for more only while the input may go on, and gives the same keys however the bytes are cut.
#include <stddef.h>
#include <stdint.h>

#include <cstdlib>
#include <vector>

#include "platform/pc/terminal/key_decoder.h"

namespace {

struct Key {
    pc::KeyDecode::Kind kind;
    uint16_t word;
    bool operator!=(const Key& other) const { return kind != other.kind || word != other.word; }
};

// Decodes `bytes`, the bytes arriving `piece` at a time; the input ends after the last one.
std::vector<Key> decode_all(const uint8_t* bytes, size_t size, size_t piece) {
    std::vector<Key> keys;
    std::vector<uint8_t> pending;
    size_t fed = 0;
    for (;;) {
        bool at_end = fed == size;
        if (pending.empty() && at_end) break;
        pc::KeyDecode decoded = pc::decode_key(pending.data(), pending.size(), at_end);
        if (decoded.kind == pc::KeyDecode::need_more) {
            if (at_end && !pending.empty()) std::abort();  // must decide at the end
            if (decoded.consumed != 0) std::abort();
            size_t take = size - fed < piece ? size - fed : piece;
            pending.insert(pending.end(), bytes + fed, bytes + fed + take);
            fed += take;
            continue;
        }
        if (decoded.consumed == 0 || decoded.consumed > pending.size()) std::abort();
        if (decoded.kind != pc::KeyDecode::ignored) keys.push_back(Key{decoded.kind, decoded.word});
        pending.erase(pending.begin(), pending.begin() + decoded.consumed);
        if (pending.size() > 64) std::abort();  // a sequence never grows without bound
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::vector<Key> byte_by_byte = decode_all(data, size, 1);
    std::vector<Key> in_pieces = decode_all(data, size, 7);
    if (byte_by_byte.size() != in_pieces.size()) std::abort();
    for (size_t at = 0; at < byte_by_byte.size(); ++at) {
        if (byte_by_byte[at] != in_pieces[at]) std::abort();
    }
    return 0;
}
