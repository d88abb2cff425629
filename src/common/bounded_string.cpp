// Comparisons and number formatting of CP437 texts.
#include "common/bounded_string.h"

uint8_t append_cut(char* bytes, int length, int capacity, TextSpan text) {
    for (int i = 0; i < text.size && length < capacity; ++i) bytes[length++] = text.data[i];
    bytes[length] = 0;
    return static_cast<uint8_t>(length);
}

bool TextSpan::equals(TextSpan other) const {
    if (size != other.size) return false;
    for (int i = 0; i < size; ++i) {
        if (data[i] != other.data[i]) return false;
    }
    return true;
}

bool equal_in_constant_time(TextSpan a, TextSpan b) {
    // Every position of the longer text is looked at, whatever the bytes are.
    const int longest = a.size > b.size ? a.size : b.size;
    uint8_t difference = a.size == b.size ? 0 : 1;
    for (int i = 0; i < longest; ++i) {
        const uint8_t from_a = i < a.size ? a[i] : 0;
        const uint8_t from_b = i < b.size ? b[i] : 0;
        difference = static_cast<uint8_t>(difference | (from_a ^ from_b));
    }
    return difference == 0;
}

BoundedString<12> decimal(int32_t value, int min_digits) {
    char digits[12];
    int count = 0;
    uint32_t rest = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    if (min_digits > 11) min_digits = 11;
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0 && count < 11);
    while (count < min_digits) digits[count++] = '0';

    BoundedString<12> text;
    if (value < 0) text.push_back('-');
    while (count > 0) text.push_back(digits[--count]);
    return text;
}
