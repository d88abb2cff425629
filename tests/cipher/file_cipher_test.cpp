// The file cipher on the test machine: round trips, byte identity, direction from the file,
// files that do not verify, full disks, names, and the in-memory operations; each with both
// implementations of the primitives, and files enciphered by one and deciphered by the other.
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>
#include <sys/stat.h>

#include <algorithm>

#include "cipher/cipher_format.h"
#include "cipher/primitives.h"
#include "cipher_fixture.h"

namespace {

using namespace cipher_test;

constexpr char KEY[] = "KESTRA61";
const std::string HEADER("\x1AQ7CIPH\x01", 8);

using primitives::Engine;

class FileCipher : public CipherFixture, public ::testing::WithParamInterface<Engine> {
  protected:
    void SetUp() override { primitives::choose_engine(GetParam()); }
    void TearDown() override { primitives::choose_engine(Engine::library); }
};

std::string engine_name(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::portable ? "Portable" : "Libcrypto";
}

TEST_P(FileCipher, RoundTripsFilesOfEverySize) {
    const size_t sizes[] = {0,
                            1,
                            39,
                            40,
                            63,
                            64,
                            65,
                            4095,
                            4096,
                            4097,
                            4096 * 3 + 17,
                            16383,
                            16384,
                            16385,
                            32808,
                            1024 * 1024,
                            2 * 1024 * 1024,
                            3 * 1024 * 1024 + 5};
    uint32_t seed = 1;
    for (size_t size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        const std::string plain = random_text(size, seed++);
        machine.write_file("C:\\DATA.BIN", plain);

        ASSERT_EQ(cipher_file_in_place("DATA.BIN", KEY), CipherResult::enciphered);
        const std::string enciphered = machine.read_file("C:\\DATA.BIN");
        ASSERT_EQ(enciphered.size(), size + enciphered_overhead);
        EXPECT_EQ(enciphered.substr(0, 8), HEADER);
        if (size >= 16) {
            EXPECT_EQ(enciphered.find(plain.substr(0, 16)), std::string::npos);
        }

        ASSERT_EQ(cipher_file_in_place("DATA.BIN", KEY), CipherResult::deciphered);
        EXPECT_TRUE(machine.read_file("C:\\DATA.BIN") == plain);

        // Deciphering and enciphering again gives the enciphered file back byte for byte.
        ASSERT_EQ(cipher_file_in_place("DATA.BIN", KEY), CipherResult::enciphered);
        EXPECT_TRUE(machine.read_file("C:\\DATA.BIN") == enciphered);
        expect_no_work_files();
    }
}

TEST_P(FileCipher, PasswordFileReadsAsEmptyTextWhileEnciphered) {
    machine.write_file("C:\\PW1.DAT", "Geheim\r\n");
    ASSERT_EQ(cipher_file_in_place("PW1.DAT", KEY), CipherResult::enciphered);
    // A text reader stops at the leading Ctrl-Z.
    EXPECT_EQ(machine.read_file("C:\\PW1.DAT")[0], '\x1A');
    ASSERT_EQ(cipher_file_in_place("PW1.DAT", KEY), CipherResult::deciphered);
    EXPECT_EQ(machine.read_file("C:\\PW1.DAT"), "Geheim\r\n");
}

TEST_P(FileCipher, SameKeyAndTextGiveSameBytesAndAnyChangeGivesOthers) {
    const std::string plain = "The quick brown fox\r\n";
    std::string flipped = plain;
    flipped[20] ^= 1;
    machine.write_file("C:\\A.TXT", plain);
    machine.write_file("C:\\B.TXT", plain);
    machine.write_file("C:\\C.TXT", plain);
    machine.write_file("C:\\D.TXT", flipped);
    ASSERT_EQ(cipher_file_in_place("A.TXT", KEY), CipherResult::enciphered);
    ASSERT_EQ(cipher_file_in_place("B.TXT", KEY), CipherResult::enciphered);
    ASSERT_EQ(cipher_file_in_place("C.TXT", "KESTRA62"), CipherResult::enciphered);
    ASSERT_EQ(cipher_file_in_place("D.TXT", KEY), CipherResult::enciphered);
    const std::string a = machine.read_file("C:\\A.TXT");
    EXPECT_EQ(a, machine.read_file("C:\\B.TXT"));
    // Another key, or one bit of plain text more: another tag, so another stream throughout.
    for (const char* other : {"C:\\C.TXT", "C:\\D.TXT"}) {
        const std::string b = machine.read_file(other);
        ASSERT_EQ(a.size(), b.size());
        int same = 0;
        for (size_t i = 8; i < a.size(); ++i) same += a[i] == b[i];
        EXPECT_LT(same, 6) << other;
    }
}

TEST_P(FileCipher, PlainFilesThatOnlyLookLikeTheHeaderAreEnciphered) {
    const std::string plains[] = {
        std::string("\x1A"),
        std::string("\x1A\x1A\x1A"),
        std::string("\x1AQ7CIP"),
        std::string("\x1AQ7CIPh\x01 and more text than a header and a tag would hold......"),
        std::string("\x1Ahello"),
    };
    for (const std::string& plain : plains) {
        machine.write_file("C:\\CTRLZ.TXT", plain);
        ASSERT_EQ(cipher_file_in_place("CTRLZ.TXT", KEY), CipherResult::enciphered);
        ASSERT_EQ(cipher_file_in_place("CTRLZ.TXT", KEY), CipherResult::deciphered);
        EXPECT_EQ(machine.read_file("C:\\CTRLZ.TXT"), plain);
    }
}

TEST_P(FileCipher, FilesThatCarryTheHeaderButDoNotVerifyAreLeftAsTheyWere) {
    const std::string plain = random_text(5000, 7);
    machine.write_file("C:\\SAFE.DAT", plain);
    ASSERT_EQ(cipher_file_in_place("SAFE.DAT", KEY), CipherResult::enciphered);
    const std::string good = machine.read_file("C:\\SAFE.DAT");

    struct Case {
        const char* what;
        std::string bytes;
        const char* key;
        CipherResult result;
    };
    auto flip = [&](size_t at) {
        std::string bytes = good;
        bytes[at] ^= 0x40;
        return bytes;
    };
    const Case cases[] = {
        {"wrong key", good, "KESTRA60", CipherResult::not_verified},
        {"key differing in case", good, "kestra61", CipherResult::not_verified},
        {"a byte of the tag", flip(8), KEY, CipherResult::not_verified},
        {"a byte of the text", flip(3000), KEY, CipherResult::not_verified},
        {"the last byte", flip(good.size() - 1), KEY, CipherResult::not_verified},
        {"one byte more", good + "x", KEY, CipherResult::not_verified},
        {"one byte less", good.substr(0, good.size() - 1), KEY, CipherResult::not_verified},
        {"header and part of the tag", good.substr(0, 39), KEY, CipherResult::not_verified},
        {"the signature alone", good.substr(0, 7), KEY, CipherResult::not_verified},
        {"a later version", good.substr(0, 7) + "\x02" + good.substr(8), KEY,
         CipherResult::unknown_version},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine.write_file("C:\\SAFE.DAT", c.bytes);
        const auto before = snapshot();
        EXPECT_EQ(cipher_file_in_place("SAFE.DAT", c.key), c.result);
        EXPECT_TRUE(snapshot() == before);
    }
    machine.write_file("C:\\SAFE.DAT", good);
    ASSERT_EQ(cipher_file_in_place("SAFE.DAT", KEY), CipherResult::deciphered);
    EXPECT_TRUE(machine.read_file("C:\\SAFE.DAT") == plain);
}

// A file of many pieces, which pass through the buffer's parts in turn while the tag hashes the
// one before: a changed byte in any piece is found, and the file stays as it was.
TEST_P(FileCipher, EveryPieceOfALargeFileCountsForTheTag) {
    constexpr size_t MIB = 1u << 20;
    constexpr size_t PREFIX = 40;  // header and tag
    const std::string plain = random_text(5 * MIB + 17, 11);
    machine.write_file("C:\\BIG.DAT", plain);
    ASSERT_EQ(cipher_file_in_place("BIG.DAT", KEY), CipherResult::enciphered);
    const std::string good = machine.read_file("C:\\BIG.DAT");
    for (size_t piece = 0; piece <= 5; ++piece) {
        SCOPED_TRACE("a byte of piece " + std::to_string(piece));
        std::string bytes = good;
        bytes[PREFIX + piece * MIB + (piece == 5 ? 16 : MIB / 2)] ^= 0x01;
        machine.write_file("C:\\BIG.DAT", bytes);
        const auto before = snapshot();
        EXPECT_EQ(cipher_file_in_place("BIG.DAT", KEY), CipherResult::not_verified);
        EXPECT_TRUE(snapshot() == before);
        int32_t size = -1;
        std::string memory(64, 'x');
        EXPECT_EQ(decipher_file_to_memory("BIG.DAT", KEY, reinterpret_cast<uint8_t*>(&memory[0]),
                                          64, &size),
                  CipherResult::not_verified);
        EXPECT_EQ(memory, std::string(64, '\0'));
    }
    machine.write_file("C:\\BIG.DAT", good);
    ASSERT_EQ(cipher_file_in_place("BIG.DAT", KEY), CipherResult::deciphered);
    EXPECT_TRUE(machine.read_file("C:\\BIG.DAT") == plain);
    expect_no_work_files();
}

TEST_P(FileCipher, FullDiskLeavesTheFileAsItWas) {
    const std::string plain = random_text(10000, 3);
    machine.write_file("C:\\BIG.DAT", plain);
    ASSERT_EQ(cipher_file_in_place("BIG.DAT", KEY), CipherResult::enciphered);
    const std::string enciphered = machine.read_file("C:\\BIG.DAT");

    // Room for nothing, for part of the new form, for all of it but the whole journal (16 bytes
    // for this name).
    for (const std::string& start : {plain, enciphered}) {
        const int64_t new_size =
            static_cast<int64_t>(plain.size() + enciphered.size() - start.size());
        const int64_t rooms[] = {0, 1, 39, 40, 4096, new_size - 1, new_size, new_size + 15};
        for (int64_t room : rooms) {
            SCOPED_TRACE("room " + std::to_string(room));
            machine.write_file("C:\\BIG.DAT", start);
            const auto before = snapshot();
            machine.disk_full_after(room);
            EXPECT_EQ(cipher_file_in_place("BIG.DAT", KEY), CipherResult::write_failed);
            machine.disk_full_after(-1);
            EXPECT_TRUE(snapshot() == before);
        }
    }
}

TEST_P(FileCipher, FileThatCannotBeReadOrFound) {
    EXPECT_EQ(cipher_file_in_place("NONE.TXT", KEY), CipherResult::not_found);
    machine.write_file("C:\\LOCKED.TXT", "text");
    machine.fail_opens_of("C:\\LOCKED.TXT");
    EXPECT_EQ(cipher_file_in_place("LOCKED.TXT", KEY), CipherResult::not_found);
    EXPECT_EQ(machine.read_file("C:\\LOCKED.TXT"), "text");
    machine.make_directory("C:\\SUB");
    EXPECT_EQ(cipher_file_in_place("SUB", KEY), CipherResult::not_found);
    expect_no_work_files();
}

TEST_P(FileCipher, NamesWithADirectoryKeepTheWorkFilesBesideTheFile) {
    machine.make_directory("C:\\DOCS");
    machine.make_directory("C:\\DOCS\\OLD");
    const std::string plain = "Letter\r\n";
    machine.write_file("C:\\DOCS\\OLD\\LETTER.TXT", plain);
    machine.change_directory("C:\\DOCS");
    for (const char* name : {"OLD\\LETTER.TXT", "C:\\DOCS\\OLD\\LETTER.TXT", "C:OLD\\letter.txt",
                             "..\\DOCS\\OLD\\LETTER.TXT"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(cipher_file_in_place(name, KEY), CipherResult::enciphered);
        EXPECT_NE(machine.read_file("C:\\DOCS\\OLD\\LETTER.TXT"), plain);
        ASSERT_EQ(cipher_file_in_place(name, KEY), CipherResult::deciphered);
        EXPECT_EQ(machine.read_file("C:\\DOCS\\OLD\\LETTER.TXT"), plain);
        for (const char* dir : {"C:\\", "C:\\DOCS\\", "C:\\DOCS\\OLD\\"}) expect_no_work_files(dir);
    }
}

TEST_P(FileCipher, RefusesNamesItCannotUseAndAnEmptyKey) {
    machine.write_file("C:\\Q7WORK.NEW", "mine");
    const char* bad_names[] = {"",           "C:\\",         "SUB\\",          "Q7WORK.NEW",
                               "q7work.old", "A:Q7WORK.JOB", "LONGERNAME.TXTS"};
    for (const char* name : bad_names) {
        EXPECT_EQ(cipher_file_in_place(name, KEY), CipherResult::bad_name) << name;
    }
    machine.write_file("C:\\DATA.TXT", "data");
    EXPECT_EQ(cipher_file_in_place("DATA.TXT", ""), CipherResult::no_key);
    EXPECT_EQ(machine.read_file("C:\\DATA.TXT"), "data");
    EXPECT_EQ(machine.read_file("C:\\Q7WORK.NEW"), "mine");
}

// A journal waits for the recovery; a Q7WORK.NEW or Q7WORK.OLD without one is someone else's file,
// which the cipher neither writes over nor renames onto.
TEST_P(FileCipher, ChangesNothingWhileAJournalOrSomeoneElsesWorkFileIsThere) {
    machine.write_file("C:\\DATA.TXT", "data");
    const struct {
        const char* leftover;
        CipherResult result;
    } cases[] = {
        {"C:\\Q7WORK.JOB", CipherResult::unfinished_change},
        {"C:\\Q7WORK.OLD", CipherResult::work_name_taken},
        {"C:\\Q7WORK.NEW", CipherResult::work_name_taken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leftover);
        machine.write_file(c.leftover, "x");
        const auto before = snapshot();
        EXPECT_EQ(cipher_file_in_place("DATA.TXT", KEY), c.result);
        EXPECT_EQ(write_enciphered_file("DATA.TXT", KEY, nullptr, 0), c.result);
        EXPECT_TRUE(snapshot() == before);
        machine.file_system().delete_file(c.leftover);
    }
    EXPECT_EQ(cipher_file_in_place("DATA.TXT", KEY), CipherResult::enciphered);
    expect_no_work_files();
}

TEST_P(FileCipher, KeyTextIsWrittenNowhere) {
    const std::string key = "ZQXJ7W3K";
    machine.write_file("C:\\NOTE.TXT", std::string(3000, 'a'));
    ASSERT_EQ(cipher_file_in_place("NOTE.TXT", span(key)), CipherResult::enciphered);
    ASSERT_EQ(
        write_enciphered_file("PW2.DAT", span(key), reinterpret_cast<const uint8_t*>("pw\r\n"), 4),
        CipherResult::enciphered);
    for (const auto& file : snapshot()) {
        EXPECT_EQ(file.second.find(key), std::string::npos) << file.first;
    }
}

// ---- The enciphered form ------------------------------------------------------------------------

// The form built with libcrypto alone: keys = SHA-256(label, 0, key text); tag = HMAC-SHA-256
// over the header and the plain text; cipher text = ChaCha20 with the tag's first 12 bytes as
// nonce, block counter 0.
std::string form_by_libcrypto(const std::string& key, const std::string& plain) {
    auto derive = [&](const std::string& label) {
        std::string input = label + std::string(1, '\0') + key;
        uint8_t digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const uint8_t*>(input.data()), input.size(), digest);
        return std::string(reinterpret_cast<char*>(digest), sizeof digest);
    };
    const std::string tag_key = derive("VELDRIX Q7 tag key");
    const std::string stream_key = derive("VELDRIX Q7 stream key");
    const std::string tagged = HEADER + plain;
    uint8_t tag[SHA256_DIGEST_LENGTH];
    unsigned tag_size = 0;
    HMAC(EVP_sha256(), tag_key.data(), static_cast<int>(tag_key.size()),
         reinterpret_cast<const uint8_t*>(tagged.data()), tagged.size(), tag, &tag_size);
    uint8_t iv[16] = {};
    std::copy(tag, tag + 12, iv + 4);
    std::string cipher(plain.size(), '\0');
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_chacha20(), nullptr,
                       reinterpret_cast<const uint8_t*>(stream_key.data()), iv);
    int out_size = 0;
    if (!plain.empty()) {
        EVP_EncryptUpdate(context, reinterpret_cast<uint8_t*>(cipher.data()), &out_size,
                          reinterpret_cast<const uint8_t*>(plain.data()),
                          static_cast<int>(plain.size()));
    }
    EVP_CIPHER_CTX_free(context);
    return HEADER + std::string(reinterpret_cast<char*>(tag), sizeof tag) + cipher;
}

std::string hex(const std::string& bytes) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += DIGITS[b >> 4];
        out += DIGITS[b & 15];
    }
    return out;
}

// Files already on users' disks must stay readable: the form of one password file, pinned.
TEST_P(FileCipher, EncipheredFormOfAPasswordFileIsPinned) {
    machine.write_file("C:\\PW1.DAT", "Geheim\r\n");
    ASSERT_EQ(cipher_file_in_place("PW1.DAT", KEY), CipherResult::enciphered);
    EXPECT_EQ(hex(machine.read_file("C:\\PW1.DAT")),
              "1a513743495048019fe44c2f59675f2891ada36ae8f7668408626211620274f16726cf72e90c0f65"
              "1856550a05d9a7b3");
}

TEST_P(FileCipher, EncipheredFormAgreesWithLibcrypto) {
    std::mt19937 random(99);
    for (int round = 0; round < 40; ++round) {
        const std::string key = random_text(1 + random() % 20, random());
        const std::string plain =
            random_text(random() % 3 == 0 ? random() % 100 : random() % 30000, random());
        machine.write_file("C:\\FORM.DAT", plain);
        ASSERT_EQ(cipher_file_in_place("FORM.DAT", span(key)), CipherResult::enciphered);
        ASSERT_TRUE(machine.read_file("C:\\FORM.DAT") == form_by_libcrypto(key, plain))
            << "round " << round << ", " << plain.size() << " bytes";
    }
}

// ---- Writing from memory and deciphering into memory -------------------------------------------

TEST_P(FileCipher, EncipheredWriteMatchesTheInPlaceCipherAndReplacesSafely) {
    const std::string plain = "Password7\r\nsecond line\r\n";
    const auto* bytes = reinterpret_cast<const uint8_t*>(plain.data());
    const int32_t size = static_cast<int32_t>(plain.size());

    ASSERT_EQ(write_enciphered_file("PW1.DAT", KEY, bytes, size), CipherResult::enciphered);
    machine.write_file("C:\\PLAIN.DAT", plain);
    ASSERT_EQ(cipher_file_in_place("PLAIN.DAT", KEY), CipherResult::enciphered);
    EXPECT_EQ(machine.read_file("C:\\PW1.DAT"), machine.read_file("C:\\PLAIN.DAT"));

    // Over an existing file, and an empty text.
    ASSERT_EQ(write_enciphered_file("PW1.DAT", KEY, bytes, 0), CipherResult::enciphered);
    EXPECT_EQ(machine.read_file("C:\\PW1.DAT").size(), size_t{enciphered_overhead});
    ASSERT_EQ(cipher_file_in_place("PW1.DAT", KEY), CipherResult::deciphered);
    EXPECT_EQ(machine.read_file("C:\\PW1.DAT"), "");

    // A full disk keeps the file there was.
    machine.write_file("C:\\PW1.DAT", "old");
    machine.disk_full_after(20);
    EXPECT_EQ(write_enciphered_file("PW1.DAT", KEY, bytes, size), CipherResult::write_failed);
    machine.disk_full_after(-1);
    EXPECT_EQ(machine.read_file("C:\\PW1.DAT"), "old");
    expect_no_work_files();
}

TEST_P(FileCipher, DeciphersIntoMemoryWithoutWriting) {
    const std::string plain = random_text(9000, 11);
    machine.write_file("C:\\PW1.DAT", plain);
    ASSERT_EQ(cipher_file_in_place("PW1.DAT", KEY), CipherResult::enciphered);
    const auto before = snapshot();

    struct Case {
        int32_t capacity;
        int32_t copied;
    };
    for (const Case c : {Case{0, 0}, Case{21, 21}, Case{9000, 9000}, Case{20000, 9000}}) {
        std::vector<uint8_t> into(static_cast<size_t>(c.capacity) + 1, 0xEE);
        int32_t size = -1;
        ASSERT_EQ(decipher_file_to_memory("PW1.DAT", KEY, into.data(), c.capacity, &size),
                  CipherResult::deciphered);
        EXPECT_EQ(size, 9000);
        EXPECT_TRUE(std::string(into.begin(), into.begin() + c.copied) ==
                    plain.substr(0, c.copied));
        EXPECT_EQ(into[c.capacity], 0xEE) << "written past the capacity";
    }

    uint8_t into[64];
    int32_t size = -1;
    EXPECT_EQ(decipher_file_to_memory("PW1.DAT", "WRONGKEY", into, 64, &size),
              CipherResult::not_verified);
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(std::all_of(into, into + 64, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(snapshot() == before);

    machine.write_file("C:\\PLAIN.DAT", "plain");
    EXPECT_EQ(decipher_file_to_memory("PLAIN.DAT", KEY, into, 64, &size),
              CipherResult::not_enciphered);
    EXPECT_EQ(decipher_file_to_memory("NONE.DAT", KEY, into, 64, &size), CipherResult::not_found);
}

// The boot lock asks this after its first run, to know whether the file was deciphered at all.
TEST_P(FileCipher, TellsWhetherAFileCarriesTheHeader) {
    machine.write_file("C:\\PLAIN.TXT", "secret\r\n");
    machine.write_file("C:\\CTRLZ.TXT", std::string("\x1A") + "Q7CIPX and more");
    machine.write_file("C:\\EMPTY.TXT", "");
    machine.write_file("C:\\CUT.DAT", HEADER.substr(0, 7));
    machine.write_file("C:\\LATER.DAT", HEADER.substr(0, 7) + "\x02" + std::string(40, 'x'));
    machine.write_file("C:\\PW1.DAT", "secret\r\n");
    ASSERT_EQ(cipher_file_in_place("PW1.DAT", KEY), CipherResult::enciphered);
    const struct {
        const char* name;
        bool carries;
    } cases[] = {
        {"PLAIN.TXT", false}, {"CTRLZ.TXT", false}, {"EMPTY.TXT", false}, {"MISSING.TXT", false},
        {"CUT.DAT", true},    {"LATER.DAT", true},  {"PW1.DAT", true},
    };
    const auto before = snapshot();
    for (const auto& c : cases) EXPECT_EQ(file_carries_cipher_header(c.name), c.carries) << c.name;
    EXPECT_EQ(snapshot(), before);
}

TEST_P(FileCipher, EveryResultHasAOneLineMessage) {
    for (int r = 0; r <= static_cast<int>(CipherResult::no_key); ++r) {
        const TextSpan message = cipher_result_message(static_cast<CipherResult>(r));
        const std::string text(message.data, message.size);
        EXPECT_FALSE(text.empty());
        EXPECT_LE(text.size(), 79u) << text;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    }
}

// The same bytes whichever implementation enciphers: sizes around the pieces the file traffic
// takes, enciphered by one and deciphered by the other, each way.
TEST(FileCipherEngines, EncipheredByOneAndDecipheredByTheOther) {
    testpc::TestMachine machine;
    std::mt19937 random(4711);
    const Engine engines[] = {Engine::portable, Engine::library};
    for (int round = 0; round < 24; ++round) {
        const size_t size = round % 3 == 0   ? random() % 200
                            : round % 3 == 1 ? random() % 70000
                                             : (1u << 20) - 100 + random() % (1u << 20);
        const Engine first = engines[round % 2], second = engines[1 - round % 2];
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(size) + " bytes");
        const std::string plain = random_text(size, random());
        machine.write_file("C:\\DATA.BIN", plain);
        primitives::choose_engine(first);
        ASSERT_EQ(cipher_file_in_place("DATA.BIN", KEY), CipherResult::enciphered);
        const std::string enciphered = machine.read_file("C:\\DATA.BIN");
        primitives::choose_engine(second);
        ASSERT_EQ(cipher_file_in_place("DATA.BIN", KEY), CipherResult::deciphered);
        ASSERT_TRUE(machine.read_file("C:\\DATA.BIN") == plain);
        ASSERT_EQ(cipher_file_in_place("DATA.BIN", KEY), CipherResult::enciphered);
        ASSERT_TRUE(machine.read_file("C:\\DATA.BIN") == enciphered);
    }
    primitives::choose_engine(Engine::library);
}

TEST(FileCipherEngines, LinuxBuildUsesLibcryptoUnlessTold) {
    EXPECT_EQ(primitives::chosen_engine(), Engine::library);
}

// A file changed between the two passes of enciphering (the same length, one byte or a swap of
// two words elsewhere): the tag of the first pass would not match the text of the second, and the
// enciphered form could never be deciphered. The cipher finds it and leaves the file as it now
// is, with no work file; the next run enciphers it whole.
TEST_P(FileCipher, FileChangedBetweenThePassesIsFoundAndLeftAsItNowIs) {
    struct Change {
        const char* what;
        size_t size;
        void (*apply)(std::string& bytes);
    };
    const Change changes[] = {
        {"last byte", 9000, [](std::string& b) { b.back() = static_cast<char>(b.back() ^ 1); }},
        {"first byte", 9000, [](std::string& b) { b[0] = static_cast<char>(b[0] + 1); }},
        {"two words swapped", 70000,
         [](std::string& b) { std::swap_ranges(&b[100], &b[104], &b[50000]); }},
        {"one byte of a tiny file", 3, [](std::string& b) { b[1] = 'x'; }},
        {"a byte past the first piece", 3 * 1024 * 1024 + 5,
         [](std::string& b) { b[2 * 1024 * 1024 + 7] ^= 0x10; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        std::string plain = random_text(change.size, 9);
        machine.write_file("C:\\DATA.TXT", plain);
        std::string changed = plain;
        change.apply(changed);
        ASSERT_NE(changed, plain);
        // Between the passes the journal's first stage is written: the file changes then.
        int changes = 0;
        machine.on_file_open([&](const std::string& path, FileMode mode) {
            if (path == "C:\\Q7WORK.JOB" && mode == FileMode::create && changes++ == 0) {
                machine.write_file("C:\\DATA.TXT", changed);
            }
        });

        EXPECT_EQ(cipher_file_in_place("DATA.TXT", KEY), CipherResult::changed_while_read);
        machine.on_file_open(nullptr);
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(machine.read_file("C:\\DATA.TXT") == changed);
        expect_no_work_files();

        ASSERT_EQ(cipher_file_in_place("DATA.TXT", KEY), CipherResult::enciphered);
        ASSERT_EQ(cipher_file_in_place("DATA.TXT", KEY), CipherResult::deciphered);
        EXPECT_TRUE(machine.read_file("C:\\DATA.TXT") == changed);
    }
}

TEST_P(FileCipher, ReadOnlyFileIsLeftAsItWas) {
    for (const std::string& form : {std::string("plain text\r\n"), std::string()}) {
        machine.write_file("C:\\DATA.TXT", form.empty() ? "to encipher first" : form);
        if (form.empty()) {
            ASSERT_EQ(cipher_file_in_place("DATA.TXT", KEY), CipherResult::enciphered);
        }
        const std::string before = machine.read_file("C:\\DATA.TXT");
        chmod(machine.host_path("C:\\DATA.TXT").c_str(), 0444);
        const auto files = snapshot();

        EXPECT_EQ(cipher_file_in_place("DATA.TXT", KEY), CipherResult::read_only);
        EXPECT_EQ(write_enciphered_file("DATA.TXT", KEY, nullptr, 0), CipherResult::read_only);
        EXPECT_TRUE(snapshot() == files);
        EXPECT_TRUE(file_is_read_only("DATA.TXT"));
        chmod(machine.host_path("C:\\DATA.TXT").c_str(), 0644);
        EXPECT_FALSE(file_is_read_only("DATA.TXT"));
        EXPECT_EQ(machine.read_file("C:\\DATA.TXT"), before);
    }
    EXPECT_FALSE(file_is_read_only("MISSING.TXT"));
}

INSTANTIATE_TEST_SUITE_P(Engines, FileCipher, ::testing::Values(Engine::portable, Engine::library),
                         engine_name);

}  // namespace
