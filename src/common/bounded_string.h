// Fixed-capacity strings of CP437 bytes, and a read-only view over any run of text.
//
// Everything the programs say or read is a BoundedString: it never allocates, and a value longer
// than its capacity is cut to the capacity when it is stored. Bytes are raw CP437 and may include
// 0 (an extended key contributes a 0 byte to a typed password), so the length is always explicit.
#pragma once

#include <stdint.h>

// A borrowed run of CP437 bytes: a string literal, or the contents of a BoundedString.
struct TextSpan {
    const char* data = "";
    int size = 0;

    constexpr TextSpan() = default;
    constexpr TextSpan(const char* bytes, int length) : data(bytes), size(length) {}
    // From a NUL-terminated literal.
    constexpr TextSpan(const char* text) : data(text), size(length_of(text)) {}

    constexpr uint8_t operator[](int index) const { return static_cast<uint8_t>(data[index]); }
    constexpr bool empty() const { return size == 0; }
    bool equals(TextSpan other) const;

  private:
    static constexpr int length_of(const char* text) {
        int length = 0;
        while (text[length] != 0) ++length;
        return length;
    }
};

// `text` after the `length` bytes at `bytes`, as much of it as fits in `capacity`, then a NUL;
// gives the new length. One copy for every capacity, so that each append is a call.
uint8_t append_cut(char* bytes, int length, int capacity, TextSpan text);

template <int Capacity>
class BoundedString {
    static_assert(Capacity >= 1 && Capacity <= 255, "capacity is 1 to 255");

  public:
    static constexpr int capacity = Capacity;

    BoundedString() = default;
    BoundedString(TextSpan text) { assign(text); }

    void clear() {
        length_ = 0;
        bytes_[0] = 0;
    }
    void assign(TextSpan text) {
        clear();
        append(text);
    }
    // Adds what fits; the rest is cut off.
    void append(TextSpan text) { length_ = append_cut(bytes_, length_, Capacity, text); }
    void push_back(char byte) { append(TextSpan(&byte, 1)); }
    // Keeps only the first `length` bytes.
    void truncate(int length) {
        if (length < length_) {
            length_ = static_cast<uint8_t>(length < 0 ? 0 : length);
            bytes_[length_] = 0;
        }
    }
    // Overwrites every byte, so that a secret does not stay in memory after use.
    void wipe() {
        volatile char* bytes = bytes_;
        for (int i = 0; i <= Capacity; ++i) bytes[i] = 0;
        length_ = 0;
    }

    int size() const { return length_; }
    bool empty() const { return length_ == 0; }
    bool full() const { return length_ == Capacity; }
    uint8_t operator[](int index) const { return static_cast<uint8_t>(bytes_[index]); }
    const char* data() const { return bytes_; }
    // NUL-terminated; meaningful as a C string only when the text holds no 0 byte.
    const char* c_str() const { return bytes_; }
    TextSpan span() const { return TextSpan(bytes_, length_); }
    operator TextSpan() const { return span(); }

    bool equals(TextSpan other) const { return span().equals(other); }

  private:
    uint8_t length_ = 0;
    char bytes_[Capacity + 1] = {};
};

// Capacities the programs use.
using PasswordText = BoundedString<21>;
using LookupResult = BoundedString<79>;
using Text255 = BoundedString<255>;

// Byte-for-byte equality in time that depends only on the lengths, never on where the texts
// first differ: for passwords.
bool equal_in_constant_time(TextSpan a, TextSpan b);

// Decimal digits of a non-negative number, with at least `min_digits` digits (leading zeros).
BoundedString<12> decimal(int32_t value, int min_digits = 1);
