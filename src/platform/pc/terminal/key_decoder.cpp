#include "platform/pc/terminal/key_decoder.h"

#include "common/key_positions.h"
#include "platform/pc/dosfs/dosfs.h"

namespace pc {

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr size_t LONGEST_SEQUENCE = 64;

// CSI <number> ~ keys (VT220 style, as xterm and the Linux console send them).
struct TildeKey {
    int number;
    uint16_t word;
};
constexpr TildeKey TILDE_KEYS[] = {
    {1, key_word::home}, {2, key_word::insert},  {3, key_word::del},
    {4, key_word::end},  {5, key_word::page_up}, {6, key_word::page_down},
    {7, key_word::home}, {8, key_word::end},     {11, 0x3B00},
    {12, 0x3C00},        {13, 0x3D00},           {14, 0x3E00},
    {15, 0x3F00},        {17, 0x4000},           {18, 0x4100},
    {19, 0x4200},        {20, 0x4300},           {21, 0x4400},
    {23, key_word::f11}, {24, key_word::f12},
};

// Final letters of CSI and SS3 sequences.
struct LetterKey {
    uint8_t letter;
    uint16_t word;
};
constexpr LetterKey LETTER_KEYS[] = {
    {'A', key_word::up},     {'B', key_word::down},
    {'C', key_word::right},  {'D', key_word::left},
    {'H', key_word::home},   {'F', key_word::end},
    {'E', key_word::centre}, {'Z', key_word::shift_tab},
    {'P', 0x3B00},           {'Q', 0x3C00},
    {'R', 0x3D00},           {'S', 0x3E00},
};

KeyDecode make(KeyDecode::Kind kind, size_t consumed, uint16_t word = 0) {
    KeyDecode result;
    result.kind = kind;
    result.consumed = static_cast<uint8_t>(consumed);
    result.word = word;
    return result;
}

KeyDecode need_more_or_ignore(size_t count, bool at_end) {
    return at_end ? make(KeyDecode::ignored, count) : make(KeyDecode::need_more, 0);
}

bool letter_key(uint8_t letter, uint16_t& word) {
    for (const LetterKey& entry : LETTER_KEYS) {
        if (entry.letter == letter) {
            word = entry.word;
            return true;
        }
    }
    return false;
}

// Alt+letter or Alt+digit; false for other bytes.
bool alt_key(uint8_t byte, uint16_t& word) {
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) {
        word = static_cast<uint16_t>(us_key_press(byte).scan_code << 8);
        return true;
    }
    if (byte >= '1' && byte <= '9') {
        word = static_cast<uint16_t>((0x78 + byte - '1') << 8);
        return true;
    }
    if (byte == '0') {
        word = 0x8100;
        return true;
    }
    return false;
}

// The word of a plain byte below 80h: the byte with the scan code of the US key that types it
// (Delete-left is Backspace).
uint16_t plain_key(uint8_t byte) {
    if (byte == key::delete_left) return key_word::backspace;
    return static_cast<uint16_t>(us_key_press(byte).scan_code << 8 | byte);
}

// ESC [ ... : bytes[0] is ESC, bytes[1] is '['.
KeyDecode decode_csi(const uint8_t* bytes, size_t count, bool at_end) {
    if (count < 3) return need_more_or_ignore(count, at_end);
    // The Linux console's F1-F5: ESC [ [ A to E.
    if (bytes[2] == '[') {
        if (count < 4) return need_more_or_ignore(count, at_end);
        if (bytes[3] >= 'A' && bytes[3] <= 'E') {
            return make(KeyDecode::key, 4, static_cast<uint16_t>((0x3B + bytes[3] - 'A') << 8));
        }
        return make(KeyDecode::ignored, 3);
    }
    // An X10 mouse report: ESC [ M and three bytes.
    if (bytes[2] == 'M') {
        if (count < 6) return need_more_or_ignore(count, at_end);
        return make(KeyDecode::ignored, 6);
    }
    bool private_marker = false;
    int first_number = -1;
    int number = -1;
    size_t at = 2;
    for (; at < count && at < LONGEST_SEQUENCE; ++at) {
        uint8_t byte = bytes[at];
        if (byte >= 0x30 && byte <= 0x3F) {  // parameter bytes
            if (byte >= '0' && byte <= '9') {
                if (number < 0) number = 0;
                if (number < 10000) number = number * 10 + (byte - '0');
            } else if (byte == ';' || byte == ':') {
                if (first_number < 0) first_number = number < 0 ? 1 : number;
                number = -1;
            } else {
                private_marker = true;  // < = > ?: mouse reports and terminal replies
            }
            continue;
        }
        if (byte >= 0x20 && byte <= 0x2F) continue;  // intermediate bytes
        if (byte < 0x40 || byte > 0x7E) {
            // Not a sequence after all: drop what came before the stray byte.
            return make(KeyDecode::ignored, at);
        }
        if (first_number < 0) first_number = number;
        size_t consumed = at + 1;
        if (private_marker) return make(KeyDecode::ignored, consumed);
        uint16_t word = 0;
        if (byte == '~') {
            for (const TildeKey& entry : TILDE_KEYS) {
                if (entry.number == first_number) return make(KeyDecode::key, consumed, entry.word);
            }
            return make(KeyDecode::ignored, consumed);  // paste markers 200~ and 201~ among them
        }
        if (letter_key(byte, word)) return make(KeyDecode::key, consumed, word);
        return make(KeyDecode::ignored, consumed);
    }
    if (at >= LONGEST_SEQUENCE) return make(KeyDecode::ignored, at);
    return need_more_or_ignore(count, at_end);
}

KeyDecode decode_escape(const uint8_t* bytes, size_t count, bool at_end) {
    if (count < 2) {
        return at_end ? make(KeyDecode::key, 1, key_word::escape) : make(KeyDecode::need_more, 0);
    }
    uint16_t word = 0;
    if (bytes[1] == '[') {
        if (count == 2 && at_end) return make(KeyDecode::key, 1, key_word::escape);
        return decode_csi(bytes, count, at_end);
    }
    if (bytes[1] == 'O') {  // SS3: application cursor keys and F1-F4, else Alt+O
        if (count < 3) {
            if (!at_end) return make(KeyDecode::need_more, 0);
            alt_key('O', word);
            return make(KeyDecode::key, 2, word);
        }
        if (letter_key(bytes[2], word)) return make(KeyDecode::key, 3, word);
        alt_key('O', word);
        return make(KeyDecode::key, 2, word);
    }
    if (alt_key(bytes[1], word)) return make(KeyDecode::key, 2, word);
    return make(KeyDecode::key, 1, key_word::escape);
}

// A byte of 80h or more: the lead of a UTF-8 character, else a CP437 byte as it stands.
KeyDecode decode_utf8(const uint8_t* bytes, size_t count, bool at_end) {
    uint8_t lead = bytes[0];
    size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                                                   : 0;
    if (length == 0) return make(KeyDecode::key, 1, lead);
    uint32_t code_point = lead & (0x7F >> length);
    for (size_t at = 1; at < length; ++at) {
        if (at >= count) {
            return at_end ? make(KeyDecode::key, 1, lead) : make(KeyDecode::need_more, 0);
        }
        if ((bytes[at] & 0xC0) != 0x80) return make(KeyDecode::key, 1, lead);
        code_point = (code_point << 6) | (bytes[at] & 0x3F);
    }
    for (int byte = 1; byte < 256; ++byte) {
        if (dosfs::cp437_code_point(static_cast<uint8_t>(byte)) == code_point) {
            // Code points below 80h are control glyphs on the screen, never typed as such.
            if (byte >= 0x80) return make(KeyDecode::key, length, static_cast<uint16_t>(byte));
        }
    }
    return make(KeyDecode::ignored, length);
}

}  // namespace

KeyDecode decode_key(const uint8_t* bytes, size_t count, bool at_end) {
    if (count == 0) return make(KeyDecode::need_more, 0);
    uint8_t first = bytes[0];
    if (first == 0x1C) return make(KeyDecode::ctrl_break, 1);
    if (first == ESC) return decode_escape(bytes, count, at_end);
    if (first >= 0x80) return decode_utf8(bytes, count, at_end);
    return make(KeyDecode::key, 1, plain_key(first));
}

}  // namespace pc
