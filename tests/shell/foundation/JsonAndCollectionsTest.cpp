/*
 * Pins down how the JSON getters and collection helpers treat wrong kinds, absent keys, malformed
 * text and nulls. The getters are run over tables, with SCOPED_TRACE naming the failing row, and
 * the typed ones share a single document. Throughout, a missing answer is an empty optional, kept
 * apart from an empty array or a JSON null.
 */
#include "shell/foundation/CollectionExtras.h"
#include "shell/foundation/QZJSONArrayExt.h"

#include "platform/core/Format.h"

#include <gtest/gtest.h>

#include <optional>

using namespace platform;

namespace {

// One key for each kind of value, so a getter meets the kinds it must refuse as well as the one it
// accepts.
const Value kDoc = Dictionary{
    {"obj", Dictionary{{"a", 1}}},
    {"list", Array{1, "two"}},
    {"text", "x"},
    {"int", 7},
    {"real", 2.5},
    {"flag", true},
    {"none", Value()},
};

} // namespace

TEST(QZJSONArrayExtTest, TypedGettersAnswerOnlyTheirKind) {
    struct Case {
        const char* key;
        bool dictionary;
        // Nothing only when the key is absent. An array comes as it is, and any other value, even
        // a dictionary or null, as the single element of a new array.
        std::optional<Array> array;
        std::optional<std::string> string;
        // Kept as a Value because integers, reals and booleans all count as numbers here.
        std::optional<Value> number;
    };
    const Case cases[] = {
        {"obj", true, Array{Dictionary{{"a", 1}}}, std::nullopt, std::nullopt},
        {"list", false, Array{1, "two"}, std::nullopt, std::nullopt},
        {"text", false, Array{"x"}, "x", std::nullopt}, // a lone value comes wrapped
        {"int", false, Array{7}, std::nullopt, Value(7)},
        {"real", false, Array{2.5}, std::nullopt, Value(2.5)},
        {"flag", false, Array{true}, std::nullopt, Value(true)},
        {"none", false, Array{Value()}, std::nullopt, std::nullopt}, // JSON null is present
        {"absent", false, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(QZJSONArrayExt::getDictionaryFromJSONDict(kDoc, c.key).has_value(), c.dictionary);
        EXPECT_EQ(QZJSONArrayExt::getArrayFromJSONDict(kDoc, c.key), c.array);
        EXPECT_EQ(QZJSONArrayExt::getStringFromJSONDict(kDoc, c.key), c.string);
        EXPECT_EQ(QZJSONArrayExt::getNumberFromJSONDict(kDoc, c.key), c.number);
    }
    // Not a dictionary at all: nothing, never a crash.
    EXPECT_FALSE(QZJSONArrayExt::getArrayFromJSONDict(Value(Array{1}), "0"));
    // The text equals the key, yet a bare text has no entries to look up.
    EXPECT_FALSE(QZJSONArrayExt::getStringFromJSONDict(Value("text"), "text"));
}

TEST(QZJSONArrayExtTest, ParsingTextGivesAnyJsonValueOrNothing) {
    struct Case {
        Value input;
        // An empty optional means no result; an optional holding Value() means the text was parsed
        // and was null. The first and last rows differ in just that.
        std::optional<Value> expected;
    };
    const Case cases[] = {
        {Value("null"), std::nullopt},
        {Value(""), std::nullopt},
        {Value(42), std::nullopt}, // a number object is not a text
        {Value(), std::nullopt},
        {Value("{\"a\":"), std::nullopt}, // malformed
        {Value("[1,\"b\"]"), Value(Array{1, "b"})},
        {Value("{\"k\":[true]}"), Value(Dictionary{{"k", Array{true}}})},
        {Value("42"), Value(42)},
        {Value("\"s\""), Value("s")},
        {Value(" null "), Value()}, // not exactly "null": parsed, and it is JSON's null
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(description(c.input));
        EXPECT_EQ(QZJSONArrayExt::getDictionaryFromJSONStr(c.input), c.expected);
    }
}

TEST(QZJSONArrayExtTest, ArrayFromTextIsEmptyForNoTextAndNothingForBadText) {
    EXPECT_EQ(QZJSONArrayExt::getArrayFromJSONDictStr(std::nullopt, "k"), Array{});
    EXPECT_EQ(QZJSONArrayExt::getArrayFromJSONDictStr("", "k"), Array{});
    EXPECT_EQ(QZJSONArrayExt::getArrayFromJSONDictStr("null", "k"), Array{});
    EXPECT_EQ(QZJSONArrayExt::getArrayFromJSONDictStr("{\"k\":3}", "k"), Array{3});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(QZJSONArrayExt::getArrayFromJSONDictStr("{\"k\":[3,4]}", "k"), (Array{3, 4}));
    // Text that is present but malformed or without the key gives nothing, which sets it apart
    // from the empty array for no text.
    EXPECT_FALSE(QZJSONArrayExt::getArrayFromJSONDictStr("{\"k\":3}", "other"));
    EXPECT_FALSE(QZJSONArrayExt::getArrayFromJSONDictStr("{broken", "k"));
}

TEST(CollectionExtrasTest, StringAtIndexSetIfPresentAndHexBytes) {
    const Array array{"a", 1};
    EXPECT_EQ(NSStringAtIndex(array, 0), "a");
    // The number 1 is not converted to "1".
    EXPECT_FALSE(NSStringAtIndex(array, 1));
    EXPECT_FALSE(NSStringAtIndex(array, 2)); // out of range: nothing, no exception

    Dictionary dict{{"kept", 1}};
    // A missing key or a null value leaves the dictionary untouched; otherwise the second call
    // would replace the 1 under "kept" with null.
    setKeyIfNoNil(dict, std::nullopt, Value(2));
    setKeyIfNoNil(dict, "kept", Value());
    EXPECT_EQ(dict, (Dictionary{{"kept", 1}}));
    setKeyIfNoNil(dict, "new", Value("v"));
    EXPECT_EQ(dict.get("new"), Value("v"));

    EXPECT_EQ(stringWithHexBytes({}), "");
    // Two upper-case digits per byte with the leading zero kept: 0x0a gives "0A".
    EXPECT_EQ(stringWithHexBytes({0x00, 0x0a, 0xff, 0x7c}), "000AFF7C");
}
