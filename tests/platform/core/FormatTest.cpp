/*
 * Checks the text that format() returns for printf conversions, for %@ with objects and values,
 * and for arguments that don't fit the format string. The table tests build all their rows first,
 * so each format() call in a table has run before the first comparison. A row that differs is
 * reported and the loop goes on to the next one. Width and precision have a test of their own with
 * multi-byte text.
 */
#include "platform/core/Format.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The two texts differ, so the expected "[ball]" shows that %@ prints description() and not
// className().
class Toy : public Object {
public:
    std::string className() const override { return "Toy"; }
    std::string description() const override { return "ball"; }
};

} // namespace

TEST(FormatTest, PrintfConversions) {
    struct Case {
        std::string got;
        const char* expected;
    };
    // The int -1 shows the width of each conversion: %u gives the 32-bit 4294967295, while %lu
    // gives the 64-bit 18446744073709551615. A star takes its number from the arguments just
    // before the value, so "%*d|%-*d|%.*f" consumes 4 and 7, then 3 and 7, then 2 and 1.0.
    const Case cases[] = {
        {format("%d", 42), "42"},
        {format("%i|%5d|%-5d|%05d", -7, 42, 42, 42), "-7|   42|42   |00042"},
        {format("%+d % d", 3, 3), "+3  3"},
        {format("%ld %lld %qd", 1L, 9000000000LL, -9000000000LL), "1 9000000000 -9000000000"},
        {format("%u", 4000000000u), "4000000000"},
        {format("%u", -1), "4294967295"},
        {format("%lu", -1), "18446744073709551615"},
        {format("%x %X %#x %o", 255, 255, 255, 8), "ff FF 0xff 10"},
        {format("%f", 1.5), "1.500000"},
        {format("%.2f|%8.3f|%-8.1f|", 3.14159, 2.5, 2.25), "3.14|   2.500|2.2     |"},
        {format("%.0f", 1234567.5), "1234568"},
        {format("%.0f", 1.7e12), "1700000000000"},
        {format("%g %g", 0.0001, 1e20), "0.0001 1e+20"},
        {format("%e", 12345.678), "1.234568e+04"},
        {format("%c%c", 'o', 'k'), "ok"},
        {format("%C", 0x00E9), "\xC3\xA9"},
        {format("%s and %s", "cats", std::string("dogs")), "cats and dogs"},
        {format("%.3s|%6s|%-6s|", "abcdef", "ab", "ab"), "abc|    ab|ab    |"},
        {format("100%%"), "100%"},
        {format("%5.1f%%", 99.44), " 99.4%"},
        {format("%*d|%-*d|%.*f", 4, 7, 3, 7, 2, 1.0), "   7|7  |1.00"},
        {format("%2$s %1$s", "world", "hello"), "hello world"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(FormatTest, ObjectConversion) {
    auto toy = std::make_shared<Toy>();
    std::shared_ptr<Toy> none;
    struct Case {
        std::string got;
        const char* expected;
    };
    // A null argument prints "(null)", but a null held in a dictionary prints "<null>". Nested
    // containers indent by four more spaces per level, and a string with a space in it gets
    // quotes. The last row compares only the 11 characters of "<NSObject: " and leaves the rest of
    // the description open.
    const Case cases[] = {
        {format("%@ has %d", Value("a"), 3), "a has 3"},
        {format("[%@]", toy), "[ball]"},
        {format("[%@]", none), "[(null)]"},
        {format("[%@]", Value()), "[(null)]"},
        {format("%@ %@ %@", Value(7), Value(2.5), Value(true)), "7 2.5 1"},
        {format("%@", 12), "12"},
        {format("%@", "text"), "text"},
        {format("%@", Value(Array{"a", "b c", 1})), "(\n    a,\n    \"b c\",\n    1\n)"},
        {format("%@", Value(Dictionary{{"k", "v"}, {"n", Value()}})), "{\n    k = v;\n    n = <null>;\n}"},
        {format("%@", Value(Dictionary{{"list", Array{1}}})), "{\n    list = (\n        1\n    );\n}"},
        {format("%@", Date{0}), "2001-01-01 00:00:00 +0000"},
        {format("%@", Data{1, 2, 3, 4, 5}), "<01020304 05>"},
        {format("%6@|%-6@|", Value("ab"), Value("ab")), "    ab|ab    |"},
        {format("%2$@-%1$@", Value("x"), Value("y")), "y-x"},
        // Default description names the class.
        {format("%@", std::make_shared<Object>()).substr(0, 11), "<NSObject: "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(FormatTest, MismatchedAndMissingArgumentsAreSafe) {
    struct Case {
        std::string got;
        const char* expected;
    };
    // A typed variable makes the argument a null text pointer; a bare nullptr would have a type of
    // its own.
    const char* nullText = nullptr;
    const Case cases[] = {
        {format("%d", 2.9), "2"},                   // double to an integer conversion
        {format("%.1f", 3), "3.0"},                 // integer to a double conversion
        {format("%d", Value("12")), "12"},          // a Value reads leniently
        {format("%s", Value(5)), "5"},
        {format("%d %@ %s", 1), "1 (null) (null)"}, // missing arguments
        {format("%s", nullText), "(null)"},
        {format("%d", 1, 2, 3), "1"},               // extra arguments are ignored
        {format("50%"), "50%"},                     // a dangling percent stays as written
        {format("%k%d", 4), "%k4"},                 // an unknown conversion stays as written
        {format("%999999999d", 1).size() <= 100001 ? "bounded" : "huge", "bounded"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(FormatTest, WidthCountsCharactersNotBytes) {
    // The character takes three bytes. Width 4 therefore needs three spaces; counting bytes would
    // add only one.
    EXPECT_EQ(format("%4@|", Value("\xE7\x8C\xAB")), "   \xE7\x8C\xAB|");      // one CJK character
    EXPECT_EQ(format("%.1@|", Value("\xE7\x8C\xAB\xE7\x8C\xAB")), "\xE7\x8C\xAB|"); // never cut inside one
}
