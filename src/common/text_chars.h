// The small rules of DOS text that the programs read their files and command tails by: letter
// case as DOS folds it (a to z only, CP437's other letters stay), blanks, digits.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"

constexpr uint8_t upper(uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') ? static_cast<uint8_t>(byte - 'a' + 'A') : byte;
}

constexpr bool is_blank(uint8_t byte) {
    return byte == ' ' || byte == '\t';
}

constexpr bool is_digit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

// The first place from `at` on, up to `end` (the text's end without it), that is no blank.
inline int skip_blanks(TextSpan text, int at, int end = -1) {
    if (end < 0) end = text.size;
    while (at < end && is_blank(text[at])) ++at;
    return at;
}

// Whether `text` is `word` (written in capitals) without regard to letter case.
inline bool same_letters(TextSpan text, TextSpan word) {
    if (text.size != word.size) return false;
    for (int i = 0; i < text.size; ++i) {
        if (upper(text[i]) != word[i]) return false;
    }
    return true;
}

// Whether `text` begins with `start`, byte for byte.
inline bool starts_with(TextSpan text, TextSpan start) {
    return text.size >= start.size && TextSpan(text.data, start.size).equals(start);
}
