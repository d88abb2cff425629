#include "platform/pc/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pc::KeyDecode;

// Decodes a whole byte string as the keyboard would, input ending after the last byte: the keys
// in order (ctrl_break as FFFFh).
std::vector<uint16_t> keys_of(const std::string& bytes) {
    std::vector<uint16_t> keys;
    size_t at = 0;
    while (at < bytes.size()) {
        KeyDecode decoded = pc::decode_key(reinterpret_cast<const uint8_t*>(bytes.data()) + at,
                                           bytes.size() - at, true);
        EXPECT_NE(decoded.kind, KeyDecode::need_more);
        EXPECT_GE(decoded.consumed, 1);
        if (decoded.kind == KeyDecode::key) keys.push_back(decoded.word);
        if (decoded.kind == KeyDecode::ctrl_break) keys.push_back(0xFFFF);
        at += decoded.consumed;
    }
    return keys;
}

struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<uint16_t> keys;
};

class KeySequences : public testing::TestWithParam<KeyCase> {};

TEST_P(KeySequences, DecodeToDosKeyWords) {
    EXPECT_EQ(keys_of(GetParam().bytes), GetParam().keys) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeySequences,
    testing::Values(
        KeyCase{"printable with the scan codes of their US keys",
                "aZ5 ~",
                {0x1E61, 0x2C5A, 0x0635, 0x3920, 0x297E}},
        KeyCase{"enter backspace tab escape",
                std::string("\r\b\x7f\t"),
                {0x1C0D, 0x0E08, 0x0E08, 0x0F09}},
        KeyCase{"ctrl keys as their bytes",
                std::string("\x03\x01\x04\x06\x13\n\x1d"),
                {0x2E03, 0x1E01, 0x2004, 0x2106, 0x1F13, 0x1C0A, 0x1B1D}},
        KeyCase{"ctrl-@ is character 0 with scan code 3", std::string(1, '\0'), {0x0300}},
        KeyCase{"ctrl-backslash is the break", "\x1c", {0xFFFF}},
        KeyCase{"lone escape at the end", "\x1b", {0x011B}},
        KeyCase{"escape before a non-letter", "\x1b\x1b!", {0x011B, 0x011B, 0x0221}},
        KeyCase{"csi arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {0x4800, 0x5000, 0x4D00, 0x4B00}},
        KeyCase{"ss3 arrows and F1-F4",
                "\x1bOA\x1bOP\x1bOQ\x1bOR\x1bOS",
                {0x4800, 0x3B00, 0x3C00, 0x3D00, 0x3E00}},
        KeyCase{"home end by letter and tilde",
                "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
                {0x4700, 0x4F00, 0x4700, 0x4F00, 0x4700, 0x4F00}},
        KeyCase{
            "ins del pgup pgdn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0x5200, 0x5300, 0x4900, 0x5100}},
        KeyCase{"F5 to F12 with the gaps",
                "\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~\x1b[16~",
                {0x3F00, 0x4000, 0x4400, 0x8500, 0x8600}},
        KeyCase{"linux console F1 and F5", "\x1b[[A\x1b[[E", {0x3B00, 0x3F00}},
        KeyCase{"modifier parameters give the key itself", "\x1b[1;5A\x1b[3;2~", {0x4800, 0x5300}},
        KeyCase{"shift tab", "\x1b[Z", {0x0F00}},
        KeyCase{"alt letters and digits",
                "\x1b"
                "a\x1bN\x1bm\x1b"
                "1\x1b"
                "0",
                {0x1E00, 0x3100, 0x3200, 0x7800, 0x8100}},
        KeyCase{"alt O when nothing follows", "\x1bO", {0x1800}},
        KeyCase{"escape bracket at the end", "\x1b[", {0x011B, 0x1A5B}},
        KeyCase{
            "paste markers consumed, pasted text kept", "\x1b[200~hi\x1b[201~", {0x2368, 0x1769}},
        KeyCase{"sgr mouse report consumed", "\x1b[<0;12;5M\x1b[<0;12;5mx", {0x2D78}},
        KeyCase{"x10 mouse report consumed", "\x1b[M !!y", {0x1579}},
        KeyCase{"unknown csi consumed", "\x1b[99q\x1b[?1;2cz", {0x2C7A}},
        KeyCase{"cut sequence before a control byte", "\x1b[12\r", {0x1C0D}},
        KeyCase{"utf-8 to cp437", "\xc3\xa9\xe2\x96\x91\xc2\xa0", {0x82, 0xB0, 0xFF}},
        KeyCase{"utf-8 with no cp437 form is dropped", "\xe2\x82\xac!", {0x0221}},
        KeyCase{"a stray high byte stands as itself", "\x82\xff", {0x82, 0xFF}}),
    [](const testing::TestParamInfo<KeyCase>& info) {
        std::string name;
        for (const char* at = info.param.name; *at; ++at) {
            name += (*at >= 'a' && *at <= 'z') || (*at >= 'A' && *at <= 'Z') ||
                            (*at >= '0' && *at <= '9')
                        ? *at
                        : '_';
        }
        return name;
    });

// Every proper prefix of a sequence asks for more while the input may go on; the whole sequence
// gives its key; nothing is ever taken from beyond the sequence.
TEST(KeyDecoder, PrefixesOfSequencesAskForMore) {
    const std::vector<std::pair<std::string, uint16_t>> sequences = {
        {"\x1b[A", 0x4800},  {"\x1b[24~", 0x8600},   {"\x1bOP", 0x3B00},
        {"\x1b[[B", 0x3C00}, {"\xe2\x96\x91", 0xB0}, {"\x1b[1;5D", 0x4B00},
    };
    for (const auto& [bytes, word] : sequences) {
        const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
        for (size_t length = 1; length < bytes.size(); ++length) {
            EXPECT_EQ(pc::decode_key(data, length, false).kind, KeyDecode::need_more)
                << testing::PrintToString(bytes) << " cut at " << length;
        }
        std::string followed = bytes + "x";
        KeyDecode decoded = pc::decode_key(reinterpret_cast<const uint8_t*>(followed.data()),
                                           followed.size(), false);
        EXPECT_EQ(decoded.kind, KeyDecode::key);
        EXPECT_EQ(decoded.word, word);
        EXPECT_EQ(decoded.consumed, bytes.size());
    }
}

// On a pipe ESC followed by a letter is Alt+letter, not the start of a longer sequence.
TEST(KeyDecoder, EscapeThenLetterDoesNotWaitForMore) {
    const uint8_t bytes[] = {0x1B, 'x'};
    KeyDecode decoded = pc::decode_key(bytes, 2, false);
    EXPECT_EQ(decoded.kind, KeyDecode::key);
    EXPECT_EQ(decoded.word, 0x2D00);
    EXPECT_EQ(decoded.consumed, 2);
}

TEST(KeyDecoder, EndlessSequenceIsDroppedInBoundedPieces) {
    std::string bytes = "\x1b[" + std::string(200, '1');
    KeyDecode decoded =
        pc::decode_key(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false);
    EXPECT_EQ(decoded.kind, KeyDecode::ignored);
    EXPECT_GT(decoded.consumed, 2);
    EXPECT_LE(decoded.consumed, 64);
}

}  // namespace
