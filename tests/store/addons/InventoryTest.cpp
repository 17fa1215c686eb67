// The add-on store's inventory document as the model reads it, the category archive and the
// inventory_dump tool.

#include "store/status/QZAddon.h"
#include "store/status/QZAddonCategory.h"
#include "store/status/QZBalanceAndStock.h"
#include "store/offers/QZInventoryOffer.h"
#include "store/status/QZStoreInventory.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using platform::Array;
using platform::Value;

// JSON text is turned into a value, handed to the inventory model and checked through its
// accessors, with the rule that a member of the wrong kind is treated as if it were absent.
// Category and offer objects are also built directly, archived and decoded again, and the
// command-line tool is run as a separate process whose printed text is compared. A text that does
// not parse is recorded as a failure here, yet the test goes on with an empty value.
Value parse(const std::string& text) {
    auto value = platform::Json::parse(text);
    EXPECT_TRUE(value) << text;
    return value.value_or(Value());
}

std::shared_ptr<QZStoreInventory> inventoryFrom(const std::string& text) {
    return QZStoreInventory::initWithDictionary(parse(text));
}

// Keeps the model's own order and does no sorting, so one comparison checks both which add-ons
// were kept and how they were sorted.
std::vector<std::string> ids(const std::shared_ptr<QZStoreInventory>& inventory) {
    std::vector<std::string> result;
    for (const auto& addon : inventory->addons())
        result.push_back(addon->addOnId());
    return result;
}

TEST(InventoryTest, FixtureDocumentBecomesTheModel) {
    const auto text = platform::FileSystem::readText(std::string(TUFTIN_ADDONS_FIXTURES) + "/inventory.json");
    // Stops the test when the fixture cannot be read, since the text is dereferenced next.
    ASSERT_TRUE(text);
    const auto inventory = inventoryFrom(*text);

    EXPECT_EQ(inventory->addOnNumberLimit(), 4) << "a numeric text counts";
    EXPECT_EQ(inventory->withdrawnItems(), (Array{"hat-old"})) << "a lone value is a list of one";
    EXPECT_EQ(inventory->dlBaseUrl(), "http://127.0.0.1/addons/");
    EXPECT_TRUE(inventory->showCategories());

    // Left out: position 0, a negative depth, no id. Sorted by position.
    EXPECT_EQ(ids(inventory), (std::vector<std::string>{"monocle", "bow", "cap", "huge"}));
    // The indexes used from here on rest on the sorted order just compared: 0 is monocle, 2 is cap
    // and 3 is huge.
    const auto& monocle = inventory->addons()[0];
    EXPECT_EQ(monocle->price(), 15);
    EXPECT_EQ(monocle->categories(), (Array{"glasses"}));
    EXPECT_EQ(monocle->conflictClasses(), (Array{"eyes"}));
    // The cap names the hats category itself; the link is held by the add-on, and the category's
    // own list stays empty, as checked further down.
    EXPECT_EQ(inventory->addons()[2]->categories(), (Array{"hats"}));
    EXPECT_EQ(inventory->addons()[3]->price(), INT_MAX) << "saturates rather than wrapping";

    ASSERT_EQ(inventory->categories().size(), 3u) << "an entry without id or not an object is skipped";
    const auto hats = inventory->categories().at("hats");
    EXPECT_EQ(hats->folder(), "cat_hats");
    EXPECT_EQ(hats->categoryFolder(), "cat_hats");
    EXPECT_EQ(hats->iconUrlSuffix(), "hats.png");
    EXPECT_FALSE(hats->hidden());
    EXPECT_TRUE(hats->showIndexList());
    EXPECT_TRUE(hats->addons().empty()) << "add-ons are not put into categories";
    EXPECT_TRUE(inventory->categories().at("bows")->hidden()) << "a JSON boolean is a BOOL value";

    const auto& balance = inventory->balanceAndStock();
    // The record is optional in the document, so its presence is settled before its fields are
    // read.
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->addOnStock, Array{});
    EXPECT_EQ(balance->gcBalance, 120);
    EXPECT_EQ(balance->gcAdjust, -5);
    EXPECT_EQ(balance->gcTotalPurchased, 300);
    EXPECT_FALSE(balance->pushRewarded) << "only the text \"true\" sets a flag";
    EXPECT_TRUE(balance->newsletterRewarded);
    EXPECT_FALSE(balance->fbLikeRewarded);

    ASSERT_TRUE(inventory->specialOffer());
    EXPECT_EQ(inventory->specialOffer()->addOnId, "monocle");
    EXPECT_EQ(inventory->additionalBackgrounds(), (Array{"beach", "park"}));
}

TEST(InventoryTest, LimitStockAndMissingRecords) {
    struct Case {
        const char* document;
        int limit;
        // Tells two cases apart: no value means there is no balance record at all, an empty array
        // means a record whose stock is empty.
        std::optional<Array> stock; // nothing: no balance record
    };
    // Only an absent or unusable limit becomes 3; a given 0 or -2 is kept as it is. For the stock,
    // a lone "cap" becomes a list of one and a lone empty text an empty list. A list holding just
    // one empty text is also read as empty, while the empty text beside "cap" stays.
    const Case cases[] = {
        {R"({})", 3, std::nullopt},
        {R"({"addOnNumberLimit": 0})", 0, std::nullopt},
        {R"({"addOnNumberLimit": [5]})", 3, std::nullopt},
        {R"({"addOnNumberLimit": -2, "balanceAndStock": {"addOnStock": ""}})", -2, Array{}},
        {R"({"balanceAndStock": {"addOnStock": "cap"}})", 3, Array{"cap"}},
        {R"({"balanceAndStock": {"addOnStock": ["cap", ""]}})", 3, Array{"cap", ""}},
        {R"({"balanceAndStock": {"addOnStock": [""]}})", 3, Array{}},
        {R"({"balanceAndStock": "not a record"})", 3, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        const auto inventory = inventoryFrom(c.document);
        EXPECT_EQ(inventory->addOnNumberLimit(), c.limit);
        // Both sides are reduced to present or absent. A mismatch ends the test here, so the stock
        // is never read from a missing record.
        ASSERT_EQ(static_cast<bool>(inventory->balanceAndStock()), static_cast<bool>(c.stock));
        if (c.stock) {
            EXPECT_EQ(inventory->balanceAndStock()->addOnStock, *c.stock);
        }
        EXPECT_FALSE(inventory->specialOffer());
        EXPECT_TRUE(inventory->addons().empty());
        EXPECT_TRUE(inventory->categories().empty());
    }
}

TEST(InventoryTest, WrongKindsCountAsMissing) {
    const auto inventory = inventoryFrom(R"({
        "additionalBackgrounds": "beach",
        "dlBaseUrl": 7,
        "specialOffer": ["monocle"],
        "addOns": [{"addOnId": 12, "position": 1},
                   {"addOnId": "ok", "position": 1, "z": {"deep": 1}, "description": ["x"], "price": null}]})");
    // A lone text is wrapped into a list of one, the same reading that withdrawn items and stock
    // get.
    EXPECT_EQ(inventory->additionalBackgrounds(), (Array{"beach"})) << "kept without add-ons";
    EXPECT_FALSE(inventory->dlBaseUrl());
    EXPECT_FALSE(inventory->specialOffer());
    // Both entries have position 1, so it is the numeric id alone that drops the first. The second
    // stays although its z, description and price are all of the wrong kind.
    ASSERT_EQ(ids(inventory), std::vector<std::string>{"ok"});
    EXPECT_EQ(inventory->addons()[0]->zIndex(), 0);
    EXPECT_EQ(inventory->addons()[0]->price(), 0);
    // A number of the wrong kind falls back to 0, but a text is left without a value, which
    // callers can tell from an empty one.
    EXPECT_FALSE(inventory->addons()[0]->descriptionValue());
}

TEST(InventoryTest, CategoryArchivesItsFieldsInOrderButNotItsAddons) {
    QZAddonCategory::registerArchiveClasses();
    auto category = QZAddonCategory::initWithCategoryId("hats");
    category->setDescription("Hats");
    category->setPosition(7);
    category->setFolder("f");
    category->setIconUrlSuffix("i.png");
    category->setCategoryFolder("cf");
    category->setHidden(true);
    category->setShowIndexList(true);
    // One add-on is put in on purpose: without it the empty list after decoding would prove
    // nothing.
    category->addAddon(std::make_shared<QZAddon>());

    platform::testing::ScratchFolder folder;
    const std::string path = folder.file("category.plist");
    // The key "root" has to be the same when writing and when reading back.
    ASSERT_TRUE(platform::KeyedArchiver::archiveRootObject(category, path, "root"));
    const auto decoded =
        std::dynamic_pointer_cast<QZAddonCategory>(platform::KeyedUnarchiver::unarchiveObjectWithFile(path, "root"));
    // The cast gives null both when decoding fails and when another class comes back, so this one
    // check covers the two.
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->categoryId(), "hats");
    EXPECT_EQ(decoded->descriptionValue(), "Hats");
    EXPECT_EQ(decoded->position(), 7);
    // The folder is "f" and the category folder "cf", so two fields swapped in the archive would
    // show.
    EXPECT_EQ(decoded->folder(), "f");
    EXPECT_EQ(decoded->iconUrlSuffix(), "i.png");
    EXPECT_EQ(decoded->categoryFolder(), "cf");
    EXPECT_TRUE(decoded->hidden());
    EXPECT_TRUE(decoded->showIndexList());
    EXPECT_TRUE(decoded->addons().empty());

    // The file is read a second time as a plain property list, to see the stored key names and not
    // just what the decoder makes of them.
    const auto top = platform::PropertyList::readFile(path);
    ASSERT_TRUE(top);
    // In a keyed archive the first object is the null placeholder, so the root object, here the
    // category, sits at index 1.
    std::vector<std::string> keys = (*top)["$objects"].array()->at(1).dictionary()->keys();
    // This entry is the archiver's own reference to the class, not a field of the category.
    std::erase(keys, "$class");
    // Both names and order are pinned. The id is stored under "category", and there is no key for
    // the add-ons; renaming or reordering the encoded fields fails here even if a round trip still
    // works.
    EXPECT_EQ(keys, (std::vector<std::string>{"category", "description", "folder", "iconUrlSuffix", "position",
                                              "categoryFolder", "hidden", "showIndexList"}));

    QZSpecialOffer::registerArchiveClasses();
    auto offer = std::make_shared<QZSpecialOffer>();
    offer->addOnId = "cap";
    // The offer takes the in-memory route, where the category above went through a file.
    const auto data = platform::KeyedArchiver::archivedData("root", offer);
    const auto back = std::dynamic_pointer_cast<QZSpecialOffer>(platform::KeyedUnarchiver::unarchiveObjectWithData(data, "root"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->addOnId, "cap");
}

TEST(InventoryTest, CategoryKeepsEachAddonOnceSortsAndUpdatesWithoutItsId) {
    auto category = QZAddonCategory::initWithCategoryId("hats");
    std::vector<std::shared_ptr<QZAddon>> addons;
    // Position 1 comes twice, to see what sorting does with equal positions.
    for (int position : {3, 1, 2, 1}) {
        addons.push_back(std::make_shared<QZAddon>());
        addons.back()->setPosition(position);
        // The size is read after the push, so the ids run from a1 to a4 in the order of adding.
        addons.back()->setAddOnId("a" + std::to_string(addons.size()));
        category->addAddon(addons.back());
    }
    // The first add-on is offered again; the count has to stay at four.
    category->addAddon(addons[0]);
    ASSERT_EQ(category->addons().size(), 4u);
    category->sortItems();
    std::vector<std::string> order;
    for (const auto& a : category->addons())
        order.push_back(a->addOnId());
    // Positions 1, 1, 2, 3 belong to a2, a4, a3 and a1. The two equal ones keep the order in which
    // they were added, so the sort has to be stable.
    EXPECT_EQ(order, (std::vector<std::string>{"a2", "a4", "a3", "a1"}));
    category->removeAddon(addons[1]);
    EXPECT_EQ(category->addons().size(), 3u);

    auto other = QZAddonCategory::initWithCategoryId("other");
    other->setPosition(9);
    other->setFolder("of");
    other->setHidden(true);
    // The other category has no add-ons, yet three remain afterwards: the update takes over fields
    // such as position, folder and hidden, but neither the id nor the list.
    category->updateWithCategory(*other);
    EXPECT_EQ(category->categoryId(), "hats");
    EXPECT_EQ(category->position(), 9);
    EXPECT_EQ(category->folder(), "of");
    EXPECT_TRUE(category->hidden());
    EXPECT_EQ(category->addons().size(), 3u);
    category->removeAllAddons();
    EXPECT_TRUE(category->addons().empty());
    // Both positions are 9 since the update, so the result is 0 although the ids differ; only
    // positions count.
    EXPECT_EQ(category->comparePositions(*other), 0);
}

TEST(InventoryTest, DumpToolPrintsTheModelAndRejectsOtherFiles) {
    using platform::testing::quoted;
    using platform::testing::runCommand;
    // The paths of the tool and the fixtures are macros set by the build, so the tool has to be
    // built before this test can run.
    const std::string tool = INVENTORY_DUMP_TOOL;
    const std::string fixtures = TUFTIN_ADDONS_FIXTURES;

    const auto full = runCommand(tool + " " + quoted(fixtures + "/inventory.json"));
    EXPECT_EQ(full.status, 0) << full.output;
    // Categories and add-ons are printed by position, which is the number after the word, hence
    // the jump from 3 to 9. A missing folder prints as a dash, and stock and backgrounds are
    // printed as counts, not as lists.
    EXPECT_EQ(full.output, "limit 4\n"
                           "category 1 glasses folder=cat_glasses hidden=no\n"
                           "category 2 hats folder=cat_hats hidden=no\n"
                           "category 3 bows folder=- hidden=yes\n"
                           "addon 1 monocle z=1 price=15\n"
                           "addon 2 bow z=0 price=5\n"
                           "addon 3 cap z=2 price=20\n"
                           "addon 9 huge z=3 price=2147483647\n"
                           "balance 120 stock=0 push=no\n"
                           "special monocle\n"
                           "backgrounds 2\n");

    const auto noLimit = runCommand(tool + " " + quoted(fixtures + "/no-limit.json"));
    EXPECT_EQ(noLimit.status, 0);
    // The eight characters include the line break, so a limit such as 30 would not pass for 3.
    EXPECT_EQ(noLimit.output.substr(0, 8), "limit 3\n");

    platform::testing::ScratchFolder folder;
    const std::string notJson = folder.file("notjson.txt");
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(notJson, "limit: 3\n"));
    // One file exists but is not JSON, the other was never written; the tool has to answer both in
    // the same way.
    for (const std::string& file : {notJson, folder.file("missing.json")}) {
        const auto bad = runCommand(tool + " " + quoted(file));
        EXPECT_EQ(bad.status, 2);
        // Exactly one line break means a single line of output, with no part of a model printed.
        EXPECT_EQ(std::count(bad.output.begin(), bad.output.end(), '\n'), 1) << bad.output;
    }
}

} // namespace
