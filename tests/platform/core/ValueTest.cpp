/*
 * Checks how Value and its Array and Dictionary store, copy, convert and compare data.
 * Dictionaries must keep insertion order at any tested width, and copies must share nothing with
 * their source. Reads that find no entry or no fitting type give a null or a default instead of
 * failing.
 */
#include "platform/core/Value.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ValueTest, DictionaryKeepsInsertionOrderAndPosition) {
    Dictionary d{{"b", 1}, {"a", 2}, {"c", 3}};
    d.set("a", 20);
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(d.get("a").asInt(), 20);
    EXPECT_TRUE(d.get("missing").isNull());
}

// Wide dictionaries look keys up through an index; whatever the width, lookups, overwrites,
// erases (which move later entries down) and copies must answer as a plain scan would.
TEST(ValueTest, WideDictionariesAnswerLikeNarrowOnes) {
    // Widths 15, 16 and 17 also cross 16 while the test runs: 17 entries drop to 16 on the erase
    // and return to 17 with "late".
    for (const int width : {3, 15, 16, 17, 200}) {
        SCOPED_TRACE(width);
        Dictionary d;
        for (int i = 0; i < width; ++i)
            d.set("k" + std::to_string(i), i);
        d.set("k1", 100);                           // overwrite keeps the position
        ASSERT_TRUE(d.erase("k0"));                 // everything after moves down
        EXPECT_FALSE(d.erase("k0"));
        d["late"] = Value("x");
        // Taken before clear(), so the checks on the copy further down also prove that emptying
        // the source leaves it alone.
        const Dictionary copy = d;
        d.clear();
        EXPECT_TRUE(d.get("k1").isNull());
        d.set("again", 1);
        EXPECT_EQ(d.get("again").asInt(), 1);

        // One key went and one came: width 3 ends as k1, k2, late.
        ASSERT_EQ(copy.size(), static_cast<std::size_t>(width));
        EXPECT_EQ(copy.keys().front(), "k1");
        EXPECT_EQ(copy.keys().back(), "late");
        EXPECT_EQ(copy.get("k1").asInt(), 100);
        for (int i = 2; i < width; ++i)
            EXPECT_EQ(copy.get("k" + std::to_string(i)).asInt(), i);
        EXPECT_FALSE(copy.contains("k0"));
        EXPECT_EQ(copy.get("late").asString(), "x");
    }
}

TEST(ValueTest, CopiesAreDeep) {
    Value v = Dictionary{{"list", Array{1, 2}}};
    Value copy = v;
    (*copy["list"].array()).push_back(3);
    EXPECT_EQ(v["list"].size(), 2u);
    EXPECT_EQ(copy["list"].size(), 3u);
}

TEST(ValueTest, LenientReads) {
    struct Case {
        Value in;
        std::int64_t asInt;
        bool asBool;
        std::string asString;
    };
    // The integer and boolean readings are independent: "true" is 0 as an integer yet true as a
    // boolean. In " 12x" the leading space is skipped and reading stops at the x, giving 12.
    const Case cases[] = {
        {Value("30"), 30, true, "30"},   {Value("true"), 0, true, "true"}, {Value("abc"), 0, false, "abc"},
        {Value(2.5), 2, true, "2.5"},    {Value(true), 1, true, "1"},      {Value(), 0, false, ""},
        {Value(" 12x"), 12, true, " 12x"}, {Value("NO"), 0, false, "NO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.in.asInt(), c.asInt);
        EXPECT_EQ(c.in.asBool(), c.asBool);
        EXPECT_EQ(c.in.asString(), c.asString);
    }
}

TEST(ValueTest, ConstLookupNeverInserts) {
    const Value v = Dictionary{{"a", 1}};
    // The lookup of "x" gives a null value that can itself be indexed, so a chain through missing
    // keys ends in null.
    EXPECT_TRUE(v["x"]["y"].isNull());
    EXPECT_EQ(v.size(), 1u);
    EXPECT_TRUE(Value(Array{1}).at(5).isNull());
}

TEST(ValueTest, NumbersCompareByValue) {
    EXPECT_EQ(Value(3), Value(3.0));
    EXPECT_FALSE(Value(3) == Value("3"));
    // Insertion order, which keys() reports, plays no part in equality.
    EXPECT_EQ(Value(Dictionary{{"a", 1}, {"b", 2}}), Value(Dictionary{{"b", 2}, {"a", 1}}));
}
