// ChaCha20, SHA-256 and HMAC-SHA-256: known answers from RFC 8439 and RFC 4231, and agreement
// with OpenSSL's libcrypto on random inputs fed in random pieces. ChaCha20 and HMAC-SHA-256 are
// checked through the cipher's interface with each implementation behind it.
#include "cipher/primitives.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <random>
#include <string>
#include <vector>

#include "cipher/chacha20.h"
#include "cipher/sha256.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes from_hex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}
Bytes from_text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
Bytes repeated(uint8_t byte, size_t count) {
    return Bytes(count, byte);
}
Bytes counting(size_t count, uint8_t first = 0) {
    Bytes out(count);
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(first + i);
    return out;
}

using primitives::Engine;

Bytes our_hmac(const Bytes& key, const Bytes& data) {
    Bytes tag(SHA256_DIGEST_BYTES);
    primitives::Mac mac(key.data(), key.size());
    mac.update(data.data(), data.size());
    EXPECT_TRUE(mac.finish(tag.data()));
    return tag;
}

// Each test of this kind runs with both implementations of the primitives.
class EachEngine : public ::testing::TestWithParam<Engine> {
  protected:
    void SetUp() override { primitives::choose_engine(GetParam()); }
    void TearDown() override { primitives::choose_engine(Engine::library); }
};

std::string engine_name(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::portable ? "Portable" : "Libcrypto";
}

// RFC 8439 2.3.2: the block function for key 00..1f, nonce 000000090000004a00000000, block 1.
using ChaCha20KnownAnswers = EachEngine;

TEST_P(ChaCha20KnownAnswers, BlockFunction) {
    const Bytes key = counting(32);
    const Bytes nonce = from_hex("000000090000004a00000000");
    primitives::Stream stream(key.data(), nonce.data(), 1);
    Bytes block(64, 0);
    ASSERT_TRUE(stream.apply(block.data(), block.size()));
    EXPECT_EQ(block, from_hex("10f1e7e4d13b5915500fdd1fa32071c4c7d1f4c733c068030422aa9ac3d46c4e"
                              "d2826446079faa0914c2d705d98b02a2b5129cd1de164eb9cbd083e8a2503c4e"));
}

// RFC 8439 2.4.2 and A.1 #1: encryption of the sunscreen text, and the all-zero key stream.
TEST_P(ChaCha20KnownAnswers, Encryption) {
    struct Case {
        Bytes key, nonce;
        uint32_t counter;
        Bytes plain, cipher;
    };
    const Case cases[] = {
        {counting(32), from_hex("000000000000004a00000000"), 1,
         from_text("Ladies and Gentlemen of the class of '99: If I could offer you only one tip "
                   "for the future, sunscreen would be it."),
         from_hex("6e2e359a2568f98041ba0728dd0d6981e97e7aec1d4360c20a27afccfd9fae0bf91b65c55247"
                  "33ab8f593dabcd62b3571639d624e65152ab8f530c359f0861d807ca0dbf500d6a6156a38e08"
                  "8a22b65e52bc514d16ccf806818ce91ab77937365af90bbf74a35be6b40b8eedf2785e42874d")},
        {repeated(0, 32), repeated(0, 12), 0, repeated(0, 64),
         from_hex("76b8e0ada0f13d90405d6ae55386bd28bdd219b8a08ded1aa836efcc8b770dc7da41597c5157"
                  "488d7724e03fb8d84a376a43b8f41518a11cc387b669b2ee6586")},
    };
    for (const Case& c : cases) {
        // Whole, then one byte at a time: the stream must not depend on how it is fed.
        Bytes whole = c.plain;
        primitives::Stream(c.key.data(), c.nonce.data(), c.counter)
            .apply(whole.data(), whole.size());
        EXPECT_EQ(whole, c.cipher);
        Bytes bytewise = c.plain;
        primitives::Stream stream(c.key.data(), c.nonce.data(), c.counter);
        for (uint8_t& byte : bytewise) stream.apply(&byte, 1);
        EXPECT_EQ(bytewise, c.cipher);
    }
}

TEST(Sha256KnownAnswers, ShortMessages) {
    struct Case {
        Bytes message;
        const char* digest;
    };
    const Case cases[] = {
        {Bytes(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {from_text("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {from_text("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Case& c : cases) {
        Bytes digest(SHA256_DIGEST_BYTES);
        sha256(c.message.data(), c.message.size(), digest.data());
        EXPECT_EQ(digest, from_hex(c.digest));
    }
}

// RFC 4231 test cases 1 to 7 (case 5 compares the first 128 bits, as the RFC gives it).
using HmacSha256KnownAnswers = EachEngine;

TEST_P(HmacSha256KnownAnswers, Rfc4231) {
    struct Case {
        Bytes key, data;
        const char* tag;
    };
    const Case cases[] = {
        {repeated(0x0b, 20), from_text("Hi There"),
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {from_text("Jefe"), from_text("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {repeated(0xaa, 20), repeated(0xdd, 50),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {counting(25, 1), repeated(0xcd, 50),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {repeated(0x0c, 20), from_text("Test With Truncation"), "a3b6167473100ee06e0c796c2955552b"},
        {repeated(0xaa, 131), from_text("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {repeated(0xaa, 131),
         from_text("This is a test using a larger than block-size key and a larger than "
                   "block-size data. The key needs to be hashed before being used by the HMAC "
                   "algorithm."),
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Bytes expected = from_hex(cases[i].tag);
        Bytes tag = our_hmac(cases[i].key, cases[i].data);
        tag.resize(expected.size());
        EXPECT_EQ(tag, expected) << "RFC 4231 test case " << i + 1;
    }
}

// ---- Agreement with libcrypto -----------------------------------------------------------------

class AgainstOpenssl : public EachEngine {
  protected:
    std::mt19937 random_{20260307};

    Bytes random_bytes(size_t count) {
        Bytes out(count);
        for (uint8_t& b : out) b = static_cast<uint8_t>(random_());
        return out;
    }
    size_t random_below(size_t limit) { return random_() % limit; }
    // Lengths that cross block edges: small, around 64, and larger.
    size_t random_length() {
        switch (random_below(3)) {
            case 0:
                return random_below(70);
            case 1:
                return 60 + random_below(140);
            default:
                return random_below(20000);
        }
    }
    // Feeds `data` to `feed` in random pieces.
    template <typename Feed>
    void in_pieces(Bytes& data, Feed feed) {
        size_t done = 0;
        while (done < data.size()) {
            size_t piece = 1 + random_below(std::min<size_t>(data.size() - done, 300));
            feed(data.data() + done, piece);
            done += piece;
        }
    }
};

TEST_P(AgainstOpenssl, ChaCha20Stream) {
    for (int round = 0; round < 200; ++round) {
        const Bytes key = random_bytes(32), nonce = random_bytes(12);
        // Counters near the top too, short of wrapping within the message.
        const uint32_t counter =
            round % 4 == 0 ? 0xFFFFFF00u - static_cast<uint32_t>(random_below(100)) : random_();
        Bytes data = random_bytes(random_length());
        if (counter > 0xFFFFFF00u) data.resize(std::min<size_t>(data.size(), 64 * 200));

        Bytes expected(data.size());
        uint8_t iv[16];
        for (int i = 0; i < 4; ++i) iv[i] = static_cast<uint8_t>(counter >> (8 * i));
        std::copy(nonce.begin(), nonce.end(), iv + 4);
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        ASSERT_EQ(EVP_EncryptInit_ex(context, EVP_chacha20(), nullptr, key.data(), iv), 1);
        int out_size = 0;
        if (!data.empty()) {
            ASSERT_EQ(EVP_EncryptUpdate(context, expected.data(), &out_size, data.data(),
                                        static_cast<int>(data.size())),
                      1);
        }
        EVP_CIPHER_CTX_free(context);

        primitives::Stream stream(key.data(), nonce.data(), counter);
        in_pieces(data,
                  [&](uint8_t* bytes, size_t count) { ASSERT_TRUE(stream.apply(bytes, count)); });
        ASSERT_EQ(data, expected) << "round " << round << ", " << data.size() << " bytes";
    }
}

TEST_P(AgainstOpenssl, Sha256AndHmac) {
    for (int round = 0; round < 300; ++round) {
        Bytes data = random_bytes(random_length());
        // Keys shorter than, equal to and longer than the 64-byte block.
        const size_t key_sizes[] = {0, 1, 8, 32, 63, 64, 65, 200};
        const Bytes key = random_bytes(key_sizes[random_below(8)]);

        uint8_t expected_digest[SHA256_DIGEST_LENGTH];
        SHA256(data.data(), data.size(), expected_digest);
        uint8_t expected_tag[SHA256_DIGEST_LENGTH];
        unsigned tag_size = 0;
        HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(),
             expected_tag, &tag_size);

        Sha256 hash;  // the portable SHA-256, which also derives the keys
        primitives::Mac mac(key.data(), key.size());
        in_pieces(data, [&](uint8_t* bytes, size_t count) {
            hash.update(bytes, count);
            mac.update(bytes, count);
        });
        uint8_t digest[SHA256_DIGEST_BYTES], tag[SHA256_DIGEST_BYTES];
        hash.finish(digest);
        ASSERT_TRUE(mac.finish(tag));
        ASSERT_EQ(Bytes(digest, digest + 32), Bytes(expected_digest, expected_digest + 32))
            << "round " << round << ", " << data.size() << " bytes";
        ASSERT_EQ(Bytes(tag, tag + 32), Bytes(expected_tag, expected_tag + 32))
            << "round " << round << ", key " << key.size() << " bytes";
    }
}

// Large pieces through one buffer that the caller fills again as soon as update returns, as the
// cipher's file traffic does: the tag is over the bytes as they were when handed over, whatever
// the tag still has to do with them afterwards.
TEST_P(AgainstOpenssl, HmacOfLargePiecesThroughOneBuffer) {
    const size_t sizes[] = {(64u << 10) - 1, 64u << 10, 1u << 20, (1u << 20) + 1, 3u << 20,
                            100000,          1u << 20,  5,        (1u << 20) - 64};
    const Bytes key = random_bytes(32);
    Bytes whole, buffer(3u << 20);
    primitives::Mac mac(key.data(), key.size());
    for (size_t size : sizes) {
        const Bytes piece = random_bytes(size);
        std::copy(piece.begin(), piece.end(), buffer.begin());
        mac.update(buffer.data(), size);
        std::fill(buffer.begin(), buffer.end(), uint8_t{0xEE});  // the next read, at once
        whole.insert(whole.end(), piece.begin(), piece.end());
    }
    uint8_t expected[SHA256_DIGEST_LENGTH], tag[SHA256_DIGEST_BYTES];
    unsigned tag_size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), whole.data(), whole.size(),
         expected, &tag_size);
    ASSERT_TRUE(mac.finish(tag));
    EXPECT_EQ(Bytes(tag, tag + 32), Bytes(expected, expected + 32));
}

// Pieces handed over with update_later from two buffers in turn, each filled again only after
// the next call on the tag, as the cipher's decipher pass does; update and update_later mixed.
TEST_P(AgainstOpenssl, HmacOfPiecesHandedOverInTurn) {
    struct Piece {
        size_t size;
        bool later;
    };
    const Piece pieces[] = {{1u << 20, true},       {1u << 20, true}, {(64u << 10) - 1, true},
                            {64u << 10, true},      {100, false},     {(1u << 20) - 3, true},
                            {1u << 20, false},      {1u << 20, true}, {0, true},
                            {(1u << 20) + 0, true}, {7, true}};
    const Bytes key = random_bytes(32);
    Bytes whole, buffers[2] = {Bytes(1u << 20), Bytes(1u << 20)};
    primitives::Mac mac(key.data(), key.size());
    int turn = 0;
    for (const Piece& p : pieces) {
        Bytes& buffer = buffers[turn];
        turn = 1 - turn;
        const Bytes piece = random_bytes(p.size);
        std::copy(piece.begin(), piece.end(), buffer.begin());
        if (p.later) {
            mac.update_later(buffer.data(), p.size);
        } else {
            mac.update(buffer.data(), p.size);
            std::fill(buffer.begin(), buffer.end(), uint8_t{0xEE});
        }
        // The other buffer is free once this call has returned: filled again at once.
        std::fill(buffers[turn].begin(), buffers[turn].end(), uint8_t{0xDD});
        whole.insert(whole.end(), piece.begin(), piece.end());
    }
    uint8_t expected[SHA256_DIGEST_LENGTH], tag[SHA256_DIGEST_BYTES];
    unsigned tag_size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), whole.data(), whole.size(),
         expected, &tag_size);
    ASSERT_TRUE(mac.finish(tag));
    EXPECT_EQ(Bytes(tag, tag + 32), Bytes(expected, expected + 32));
}

const auto both_engines = ::testing::Values(Engine::portable, Engine::library);
INSTANTIATE_TEST_SUITE_P(Engines, ChaCha20KnownAnswers, both_engines, engine_name);
INSTANTIATE_TEST_SUITE_P(Engines, HmacSha256KnownAnswers, both_engines, engine_name);
INSTANTIATE_TEST_SUITE_P(Engines, AgainstOpenssl, both_engines, engine_name);

}  // namespace
