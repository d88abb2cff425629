// Texts of fixed capacity, their comparisons and decimal numbers.
#include "common/bounded_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string as_string(TextSpan text) {
    return std::string(text.data, text.size);
}

TEST(BoundedString, CutsLongerValuesToTheCapacity) {
    BoundedString<5> text("abcdefgh");
    EXPECT_EQ(as_string(text), "abcde");
    EXPECT_TRUE(text.full());
    text.append("x");
    EXPECT_EQ(text.size(), 5);
    text.truncate(2);
    text.push_back('\0');  // a 0 byte is a byte like any other
    EXPECT_EQ(text.size(), 3);
    EXPECT_TRUE(text.equals(TextSpan("ab\0", 3)));
    EXPECT_FALSE(text.equals("ab"));
    text.wipe();
    EXPECT_TRUE(text.empty());
}

TEST(TextSpan, EqualsComparesLengthAndEveryByte) {
    struct Case {
        TextSpan a, b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},
        {"abc", "abc", true},
        {"abc", "abd", false},
        {"abc", "ab", false},
        {"ab", "abc", false},
        {"ABC", "abc", false},
        {TextSpan("a\0b", 3), TextSpan("a\0c", 3), false},
        {"\xFE", "\xFE", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.equals(c.b), c.equal) << as_string(c.a) << " / " << as_string(c.b);
        EXPECT_EQ(equal_in_constant_time(c.a, c.b), c.equal)
            << as_string(c.a) << " / " << as_string(c.b);
    }
    // A shorter text is never equal, also when the longer one has 0 bytes after it.
    EXPECT_FALSE(equal_in_constant_time("ab", TextSpan("ab\0", 3)));
    EXPECT_FALSE(equal_in_constant_time(TextSpan("ab\0", 3), "ab"));
}

TEST(Decimal, WritesDigitsWithLeadingZerosWhereAsked) {
    struct Case {
        int32_t value;
        int min_digits;
        const char* text;
    };
    const Case cases[] = {
        {0, 1, "0"},
        {7, 2, "07"},
        {12, 2, "12"},
        {1994, 4, "1994"},
        {5, 0, "5"},
        {123, 6, "000123"},
        {2147483647, 1, "2147483647"},
        {-5, 1, "-5"},
        {-2147483647 - 1, 1, "-2147483648"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(as_string(decimal(c.value, c.min_digits)), c.text) << c.value;
    }
}

}  // namespace
