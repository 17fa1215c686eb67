/*
 * Checks how the simulator's configuration is built: from built-in defaults, from JSON text and
 * from a file in the store folder. Parsing returns either a configuration or nothing plus an error
 * text that says which key is wrong. Reading adds the file's path to that text, and creating a
 * store takes its catalogue and default outcome from the same file.
 */
#include "StoreSimulatorFixture.h"

#include "platform/foundation/files/FileSystem.h"

namespace {

using namespace platform;

// Half of the twelve products are consumable, and that split decides what a restore can bring
// back.
TEST(StoreConfigTest, DefaultsOfferBothFamiliesAndTheUpgrades) {
    const auto config = StoreSimulatorConfig::defaults();
    EXPECT_EQ(config.products.size(), 12u);
    EXPECT_EQ(config.outcome, PaymentOutcome::purchased(1.0));
    int consumables = 0;
    for (const auto& p : config.products) {
        EXPECT_EQ(p.locale, "en_US");
        consumables += p.consumable ? 1 : 0;
        if (p.productIdentifier == "com.pelmora.mirrowipad.toothpastesmallpack") {
            EXPECT_DOUBLE_EQ(p.price, 0.99);
        }
    }
    EXPECT_EQ(consumables, 6);
}

TEST(StoreConfigTest, ParseTable) {
    struct Case {
        const char* text;
        const char* error; // nullptr: parses
    };
    // The first two rows parse, and an empty object is enough. Each later row breaks one rule;
    // list entries are named by their index from 0, as in "products"[0].
    const Case cases[] = {
        {R"({})", nullptr},
        {R"({"products": [{"id": "a", "price": 1, "locale": "de_DE", "kind": "non-consumable", "title": "A"}],
             "outcome": "failed", "code": 2, "delay": 0.5})", nullptr},
        {"{", "not JSON"},
        {"[]", "not a JSON object"},
        {R"({"products": {}})", "\"products\" must be a list"},
        {R"({"products": [{"price": 1}]})", "\"products\"[0] needs a text \"id\""},
        {R"({"products": [{"id": "a", "price": "0.99"}]})", "\"products\"[0] \"price\" must be a number, 0 or more"},
        {R"({"products": [{"id": "a", "kind": "used"}]})", "\"products\"[0] \"kind\" must be \"consumable\" or \"non-consumable\""},
        {R"({"products": [{"id": "a", "locale": 3}]})", "\"products\"[0] \"locale\" must be a locale id such as \"en_US\""},
        {R"({"outcome": "maybe"})", "\"outcome\" must be \"purchased\", \"failed\" or \"purchasing\""},
        {R"({"code": "2"})", "\"code\" must be an integer"},
        {R"({"delay": -1})", "\"delay\" must be a number of seconds, 0 or more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Declared inside the loop, so a message left by an earlier row cannot pass for this
        // one's.
        std::string error;
        const auto config = StoreSimulatorConfig::parse(c.text, error);
        if (!c.error) {
            EXPECT_TRUE(config);
            continue;
        }
        EXPECT_FALSE(config);
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // Uses row 1 of the table by position, so rows must not be inserted before it. Its outcome,
    // code and delay keys combine into one value, a failure with code 2 after 0.5 seconds.
    const auto config = StoreSimulatorConfig::parse(cases[1].text, error);
    ASSERT_EQ(config->products.size(), 1u);
    EXPECT_FALSE(config->products[0].consumable);
    EXPECT_EQ(config->products[0].locale, "de_DE");
    EXPECT_EQ(config->outcome, PaymentOutcome::failed(2, 0.5));
}

TEST(StoreConfigTest, ReadNamesTheFile) {
    platform::testing::ScratchFolder folder;
    std::string error;
    // A folder without a config file is no error: the twelve default products are used.
    EXPECT_EQ(StoreSimulatorConfig::read(folder.path().string(), error)->products.size(), 12u);
    const std::string path = folder.file("config.json");
    ASSERT_TRUE(FileSystem::writeTextAtomically(path, "{"));
    EXPECT_FALSE(StoreSimulatorConfig::read(folder.path().string(), error));
    EXPECT_EQ(error, "store config '" + path + "': not JSON");
    // This file replaces the broken one. It names no outcome, so its delay of 0 applies to the
    // default kind, giving a purchase after 0 seconds.
    ASSERT_TRUE(FileSystem::writeTextAtomically(path, R"({"products": [{"id": "x", "price": 2}], "delay": 0})"));
    Log::setWritesToStandardError(false);
    auto store = StoreSimulator::create(folder.path().string());
    // One product, not thirteen: a list in the file replaces the defaults and is not added to
    // them.
    ASSERT_EQ(store->catalogue().size(), 1u);
    EXPECT_EQ(store->defaultOutcome(), PaymentOutcome::purchased(0));
}

} // namespace
