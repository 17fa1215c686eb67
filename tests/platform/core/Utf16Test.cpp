#include "platform/core/Utf16.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
const std::string kCat = "\xF0\x9F\x90\xB1";    // U+1F431, outside the basic plane: 2 units
const std::string kKanji = "\xE7\x8C\xAB";      // U+732B: 1 unit
const std::string kEAcute = "\xC3\xA9";         // U+00E9
const std::string kReplacement = "\xEF\xBF\xBD"; // U+FFFD
} // namespace

TEST(Utf16Test, Lengths) {
    struct Case {
        std::string text;
        std::size_t units;
    };
    const Case cases[] = {
        {"", 0},
        {"kitten", 6},
        {kEAcute, 1},
        {kKanji + kKanji, 2},
        {kCat, 2},
        {"a" + kCat + "b" + kKanji, 5},
        // Family emoji: three people joined by zero-width joiners, 8 units.
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 8},
        // Invalid input: a stray continuation byte, a truncated sequence at the end, an overlong
        // form, an encoded surrogate; each maximal invalid part counts as one U+FFFD.
        {"a\x80z", 3},
        {"ab\xF0\x9F\x90", 3},
        {"\xC0\xAF", 2},
        {"\xED\xA0\x80", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf16Length(c.text), c.units);
        EXPECT_EQ(utf8ToUtf16(c.text).size(), c.units);
    }
}

TEST(Utf16Test, RoundTripsAndRepairs) {
    const std::string text = "a" + kCat + kKanji + kEAcute;
    EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text);
    EXPECT_EQ(utf16ToUtf8(u"\xD800x"), kReplacement + "x"); // lone surrogate
    EXPECT_EQ(sanitizedUtf8("ab\xF0\x9F\x90"), "ab" + kReplacement);
    EXPECT_TRUE(isValidUtf8(text));
    EXPECT_FALSE(isValidUtf8("ab\xF0\x9F\x90"));
    EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80")); // above U+10FFFF
}

TEST(Utf16Test, SubstringByUnits) {
    const std::string text = "a" + kCat + "b" + kKanji; // units: a=0, cat=1..2, b=3, kanji=4
    struct Case {
        std::size_t location, length;
        std::string expected;
    };
    const Case cases[] = {
        {0, 1, "a"},
        {1, 2, kCat},
        {0, 100, text},                 // clamped to the end
        {4, 1, kKanji},
        {5, 3, ""},                     // at the end
        {99, 1, ""},                    // beyond the end
        {1, 1, kReplacement},           // half of a surrogate pair
        {2, 2, kReplacement + "b"},
        {0, SIZE_MAX, text},            // no overflow of location + length
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.location) + "," + std::to_string(c.length));
        EXPECT_EQ(utf16Substring(text, c.location, c.length), c.expected);
    }
    EXPECT_EQ(utf8OffsetForUtf16Index(text, 3), 5u);
    EXPECT_EQ(utf8OffsetForUtf16Index(text, 2), 1u); // inside the pair: its start
    EXPECT_EQ(utf8OffsetForUtf16Index(text, 50), text.size());
}
