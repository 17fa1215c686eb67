// The parse of the grid's "iapuPacks": value rules, skipped entries, repeated ids.

#include "PacksFixture.h"

#include "store/purchase/PurchasePack.h"

#include "platform/foundation/data/Json.h"

#include <gtest/gtest.h>

#include <climits>

using namespace packs_test;

namespace {

class PackParseTest : public PacksFixture {
protected:
    // A text that does not parse is reported but does not stop the test here. The null value
    // returned instead makes the pack parser answer with nothing, and the assertion on its result
    // then ends the test.
    static platform::Value json(const std::string& text) {
        auto value = platform::Json::parse(text);
        EXPECT_TRUE(value) << text;
        return value.value_or(platform::Value());
    }
};

TEST_F(PackParseTest, EntriesFollowTheValueRules) {
    struct Case {
        const char* what;
        const char* json;
        float price;
        std::vector<std::pair<std::string, int>> items; // in order
        std::optional<std::string> clickUrl;
    };
    // Numbers are taken from strings only: the JSON number 0.99 gives the price 0, and the amount
    // 4 without quotes gives 0 as well. A string counts as far as its leading decimal number goes,
    // so " 2.5 EUR" is 2.5 and "x1" is 0. Prices that are not finite or are written in hexadecimal
    // become 0, while amounts too large for an int stop at its limits.
    const Case cases[] = {
        {"a JSON-number price", R"([{"id": "p", "price": 0.99}])", 0.0f, {}, std::nullopt},
        {"a string price", R"([{"id": "p", "price": "0.99"}])", 0.99f, {}, std::nullopt},
        {"text", R"([{"id": "p", "price": "abc"}])", 0.0f, {}, std::nullopt},
        {"nan", R"([{"id": "p", "price": "nan"}])", 0.0f, {}, std::nullopt},
        {"inf", R"([{"id": "p", "price": "inf"}])", 0.0f, {}, std::nullopt},
        {"beyond a float", R"([{"id": "p", "price": "1e999"}])", 0.0f, {}, std::nullopt},
        {"hexadecimal", R"([{"id": "p", "price": "0x10"}])", 0.0f, {}, std::nullopt},
        {"a number at the start", R"([{"id": "p", "price": " 2.5 EUR"}])", 2.5f, {}, std::nullopt},
        {"no price", R"([{"id": "p", "clickUrl": "http://127.0.0.1/x"}])", 0.0f, {}, "http://127.0.0.1/x"},
        {"a number as link", R"([{"id": "p", "clickUrl": 5}])", 0.0f, {}, std::nullopt},
        {"one item object", R"([{"id": "p", "items": {"name": "toothpaste", "amount": "3"}}])", 0.0f,
         {{"toothpaste", 3}}, std::nullopt},
        {"skipped items",
         R"([{"id": "p", "items": [{"amount": "1"}, {"name": 5, "amount": "1"}, "toothpaste", 7,
             {"name": "b", "amount": "2"}, {"name": "a", "amount": 4}]}])",
         0.0f,
         {{"b", 2}, {"a", 0}},
         std::nullopt},
        {"amounts beyond int",
         R"([{"id": "p", "items": [{"name": "big", "amount": "99999999999"},
             {"name": "small", "amount": "-99999999999"}, {"name": "x", "amount": "x1"}]}])",
         0.0f,
         {{"big", INT_MAX}, {"small", INT_MIN}, {"x", 0}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto packs = PurchasePack::getPacksFromJSONArray(json(c.json));
        ASSERT_TRUE(packs);
        // Each case holds exactly one entry with the id "p". Bad prices, links or items never cost
        // the pack itself, only the part concerned.
        ASSERT_EQ(packs->size(), 1u);
        const auto& pack = *packs->at("p");
        EXPECT_EQ(pack.packId(), "p");
        // The entries name no type, subtype or free flag, so these stay at their neutral values
        // after the parse.
        EXPECT_EQ(pack.packType(), PurchasePackTypeNone);
        EXPECT_EQ(pack.packSubType(), 0);
        EXPECT_FALSE(pack.freeFlag());
        EXPECT_FLOAT_EQ(pack.price(), c.price);
        EXPECT_EQ(pack.clickUrl(), c.clickUrl);
        std::vector<std::pair<std::string, int>> items;
        // An entry without items leaves the list unset, not empty. The local vector then stays
        // empty and matches the empty expectation.
        if (pack.items())
            for (const auto& item : *pack.items())
                items.emplace_back(item->name(), item->amount());
        // The comparison includes the order, so "b" before "a" in the JSON has to stay that way
        // and must not be sorted by name.
        EXPECT_EQ(items, c.items);
    }
}

TEST_F(PackParseTest, SkippedEntriesRepeatedIdsAndPriorities) {
    // Entries that are not objects, or whose id is missing or not a string, are dropped without
    // spoiling the rest. Of seven entries three are usable, and two of those share the id "b".
    const auto list = json(R"([
        {"id": "b", "price": "1", "items": [{"name": "toothpaste", "amount": "1", "amountText": "one"}]},
        "not an entry", 5, {"price": "2"}, {"id": 3},
        {"id": "a"},
        {"id": "b", "price": "2", "items": [{"name": "toothpaste", "amount": "2"}]}
    ])");
    const auto packs = PurchasePack::getPacksFromJSONArray(list);
    ASSERT_TRUE(packs);
    ASSERT_EQ(packs->size(), 2u);
    EXPECT_EQ(packs->at("b")->price(), 2.0f) << "the later entry";
    EXPECT_EQ(packs->at("b")->getItemAmount("toothpaste"), 2);
    // The later entry replaces the earlier one as a whole. If the two were merged, the text "one"
    // would remain beside the new amount 2.
    EXPECT_EQ(packs->at("b")->getItemAmountText("toothpaste"), std::nullopt);
    EXPECT_EQ(PurchasePack::getPacksPrioritiesFromJSONArray(list), (std::vector<std::string>{"b", "a"}))
        << "each id once, at its first position";

    // A null value gives no result at all, which a caller can tell from a list that was present
    // but held nothing usable.
    EXPECT_FALSE(PurchasePack::getPacksFromJSONArray(platform::Value()));
    EXPECT_FALSE(PurchasePack::getPacksPrioritiesFromJSONArray(platform::Value()));
    const auto single = json(R"({"id": "solo"})");
    EXPECT_EQ(PurchasePack::getPacksFromJSONArray(single)->size(), 1u) << "one object is a list of one";
    EXPECT_EQ(PurchasePack::getPacksPrioritiesFromJSONArray(single), std::vector<std::string>{"solo"});
}

} // namespace
