/*
 * Pins down how Json maps text to Value and back. Parsing is checked for the kind and order of
 * what it reads and for the error it reports on bad text; serializing for its exact output,
 * including kinds JSON lacks. The round trip at the end joins the two.
 */
#include "DataFixture.h"

#include "platform/foundation/data/Json.h"

#include <cmath>

using namespace platform;

TEST(JsonTest, ParsesValuesWithTheirKinds) {
    struct Case {
        std::string text;
        std::optional<Value> expected;
    };
    const Case cases[] = {
        {"{}", Value(Dictionary{})},
        {"[]", Value(Array{})},
        {"null", Value()},
        {" true ", Value(true)},
        {"[1, -2, 1.0, 1e2, -0]", Value(Array{1, -2, 1.0, 100.0, 0})},
        {"9223372036854775807", Value(std::int64_t{INT64_MAX})},
        {"18446744073709551615", Value(18446744073709551615.0)}, // beyond int64: a double
        {R"("caf\u00e9 \ud83d\udc31 \"q\" \/")", Value("caf\xC3\xA9 \xF0\x9F\x90\xB1 \"q\" /")},
        {R"({"a":1,"a":2})", Value(Dictionary{{"a", 2}})},
        {"", std::nullopt},
        {"{", std::nullopt},
        {"{} x", std::nullopt},        // trailing text
        {"[1,]", std::nullopt},
        {"{'a':1}", std::nullopt},
        {"NaN", std::nullopt},
        {R"("\ud800")", std::nullopt},  // a lone surrogate escape
        {"\"a\xFF\"", std::nullopt},    // invalid UTF-8 in a string
        {"\"ab\xF0\x9F\"", std::nullopt}, // truncated UTF-8 at the end of a string
        {std::string(600, '[') + std::string(600, ']'), std::nullopt}, // nests too deeply
    };
    for (const auto& c : cases) {
        // Cut short because the nested case is 1,200 brackets long.
        SCOPED_TRACE(c.text.substr(0, 40));
        Error error;
        const auto got = Json::parse(c.text, &error);
        EXPECT_EQ(got, c.expected);
        if (!c.expected) {
            // Syntax errors, bad UTF-8 and excessive nesting all report the same code.
            EXPECT_EQ(error.code, 3840);
            EXPECT_FALSE(error.localizedDescription().empty());
        }
    }
}

TEST(JsonTest, KeepsDocumentOrderAndAcceptsModerateNesting) {
    const auto v = Json::parse(R"({"zeta":1,"alpha":{"y":[],"b":null},"mid":"x"})");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->dictionary()->keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ((*v)["alpha"].dictionary()->keys(), (std::vector<std::string>{"y", "b"}));
    // 400 levels are accepted and 600 refused above, so the limit lies between them.
    EXPECT_TRUE(Json::parse(std::string(400, '[') + std::string(400, ']')).has_value());
    const std::string bytes = R"({"k":[1,2]})";
    EXPECT_EQ(Json::parse(Data(bytes.begin(), bytes.end())), Value(Dictionary{{"k", Array{1, 2}}}));
}

TEST(JsonTest, Serializes) {
    struct Case {
        Value in;
        const char* expected;
    };
    // Data becomes base64 and a date a bare number of seconds. NaN has no JSON form and turns into
    // null.
    const Case cases[] = {
        {Dictionary{{"b", 1}, {"a", Array{true, Value(), 2.5}}}, R"({"b":1,"a":[true,null,2.5]})"},
        {Data{'h', 'i', '!'}, R"("aGkh")"},
        {Date{12.5}, "12.5"},
        {UrlString{"http://x/y?a=1"}, R"("http://x/y?a=1")"},
        {"tab\t\"quote\" \xC3\xA9", R"("tab\t\"quote\" é")"},
        {"bad \xFF end", "\"bad \xEF\xBF\xBD end\""}, // invalid UTF-8 replaced, not thrown
        {std::nan(""), "null"},
        {std::int64_t{INT64_MIN}, "-9223372036854775808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Json::serialize(c.in), c.expected);
    EXPECT_EQ(Json::serialize(Dictionary{{"a", 1}}, true), "{\n  \"a\": 1\n}");
}

TEST(JsonTest, RoundTrips) {
    // Holds no data, dates or URLs, since those are written as plain strings and numbers and would
    // not come back as the same kind.
    const Value v = Dictionary{{"name", "kitten \xF0\x9F\x90\xB1"}, {"n", -3}, {"d", 0.1}, {"l", Array{Dictionary{}}}};
    EXPECT_EQ(Json::parse(Json::serialize(v)), v);
    EXPECT_EQ(Json::parse(Json::serialize(v, true)), v);
}
