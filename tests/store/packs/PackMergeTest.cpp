// The shared table: the catalogue merged with the cached grid at creation and after each grid
// update, bonus packs, and rebuilds that drop changes made to the previous packs.

#include "PacksFixture.h"

#include <gtest/gtest.h>

using namespace packs_test;

namespace {

// Keeps the device a phone throughout, so the phone ids written in the grids match the catalogue.
class PackMergeTest : public PacksFixture {
protected:
    void SetUp() override {
        // The common setup runs first so that it cannot undo the choice of device, which has to be
        // in place before a table is built.
        PacksFixture::SetUp();
        useDevice(Device::Phone);
    }
};

// The grid holds the three kinds of entry that the merge tells apart: a catalogue pack with price
// and link, a catalogue pack with neither, and a pack the catalogue does not know. Packs it leaves
// out keep their catalogue values.
TEST_F(PackMergeTest, TheGridFillsTheCatalogue) {
    writeGrid(R"({"iapuPacks": [
        {"id": "com.pelmora.mirrow.toothpastesmallpack", "price": "0.99", "clickUrl": "http://127.0.0.1/s",
         "items": [{"name": "toothpaste", "amount": "20"}]},
        {"id": "newsletter", "items": [{"name": "toothpaste", "amount": "3"}]},
        {"id": "gridOnly", "price": "1.99", "items": [{"name": "toothpaste", "amount": "25"}]}
    ]})");
    const auto packs = table();
    struct Case {
        const char* id;
        int type;
        int subType;
        bool free;
        float price;
        int toothpaste;
        std::optional<std::string> clickUrl;
    };
    // A price of -1 marks a pack that the grid has not named. A named pack without a price gets 0,
    // as the newsletter does, so the two cases stay distinct. Type, subtype and free flag come
    // from the catalogue; a pack known only to the grid gets none, 0 and false.
    const Case cases[] = {
        {kPhoneSmall, PurchasePackTypeSmall, 100, false, 0.99f, 20, "http://127.0.0.1/s"},
        {"newsletter", PurchasePackTypeNewsletter, 0, true, 0.0f, 3, std::nullopt},
        {"gridOnly", PurchasePackTypeNone, 0, false, 1.99f, 25, std::nullopt},
        {kPhoneBig, PurchasePackTypeBig, 102, false, -1.0f, 0, std::nullopt},
        {kPhoneInfinite, PurchasePackTypeInfinity, 201105059, false, -1.0f, 0, std::nullopt},
        {kPhonePuzzles, PurchasePackTypeUnlockAllPuzzles, 0, false, -1.0f, 0, std::nullopt},
        {"dailyReminder", PurchasePackTypeDailyReminder, 201212111, true, -1.0f, 1, std::nullopt},
        {"freetoothpastepack", PurchasePackTypeFreeOffer, 200, true, -1.0f, 0, std::nullopt},
        {"VungleClips", 12007, 0, false, -1.0f, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto pack = packs->getPackWithId(c.id);
        ASSERT_TRUE(pack);
        EXPECT_EQ(pack->packType(), c.type);
        EXPECT_EQ(pack->packSubType(), c.subType);
        EXPECT_EQ(pack->freeFlag(), c.free);
        EXPECT_FLOAT_EQ(pack->price(), c.price);
        EXPECT_EQ(pack->getItemAmount(kItemToothpaste), c.toothpaste);
        EXPECT_EQ(pack->clickUrl(), c.clickUrl);
    }
    EXPECT_EQ(packs->packs().size(), 21u) << "20 catalogue packs and the grid's own";
    EXPECT_EQ(packs->getPackWithId("gridOnly"), RiduZoviRido::sharedRiduZoviRido()->purchasePacks().at("gridOnly"))
        << "the grid's own pack joins as it is";
    EXPECT_EQ(packs->getPackWithId("nowhere"), nullptr);
    EXPECT_EQ(packs->getRewardAmountForPackId(kPhoneSmall), 20);
    // An unknown pack pays 0 instead of failing, so a caller cannot tell it from a pack without
    // toothpaste.
    EXPECT_EQ(packs->getRewardAmountForPackId("nowhere"), 0);
}

TEST_F(PackMergeTest, AGridUpdateRebuildsTheTable) {
    writeGrid(R"({"iapuPacks": [
        {"id": "com.pelmora.mirrow.toothpastesmallpack", "price": "0.99", "clickUrl": "http://127.0.0.1/s",
         "items": [{"name": "toothpaste", "amount": "20"}, {"name": "b", "amount": "1"}]},
        {"id": "dailyReminder", "items": [{"name": "toothpaste", "amount": "5"}]}
    ]})");
    const auto packs = table();
    // Kept to show later that the rebuild makes new packs: a pointer held across an update still
    // refers to the old one.
    const auto small = packs->getPackWithId(kPhoneSmall);
    EXPECT_EQ(small->clickUrl(), "http://127.0.0.1/s");
    EXPECT_EQ(packs->getPackWithId("dailyReminder")->getItemAmount(kItemToothpaste), 5)
        << "the grid's items, not the default";
    small->setFreeFlag(true);
    // This change, like the free flag above, lives only in the current pack. The rebuild starts
    // again from the catalogue, so the 9 must not survive.
    packs->getPackWithId("daily")->addItem(kItemToothpaste, 9);

    // The next grid names the small pack without a link, and says nothing of the reminder.
    loadGrid(R"({"iapuPacks": [
        {"id": "com.pelmora.mirrow.toothpastesmallpack", "items": [{"name": "toothpaste", "amount": "30"}]}
    ]})");
    // Loading the grid is not enough for this table; the update rebuilds it in place, so the same
    // table object serves the new packs.
    packs->updatePurchasePacksFromGrid();
    const auto rebuilt = packs->getPackWithId(kPhoneSmall);
    EXPECT_NE(rebuilt, small);
    EXPECT_FALSE(rebuilt->freeFlag()) << "the free flag set on the old pack is gone";
    EXPECT_EQ(rebuilt->packType(), PurchasePackTypeSmall);
    EXPECT_EQ(rebuilt->clickUrl(), std::nullopt) << "no link clears it";
    // The small pack is named without a price, hence 0. The reminder checked below is not named at
    // all and falls back to -1.
    EXPECT_EQ(rebuilt->price(), 0.0f);
    EXPECT_EQ(rebuilt->getItemAmount(kItemToothpaste), 30);
    EXPECT_EQ(rebuilt->getItemAmount("b"), 0) << "only the grid's items";
    EXPECT_EQ(packs->getPackWithId("daily")->getItemsCount(), 0);
    const auto reminder = packs->getPackWithId("dailyReminder");
    EXPECT_EQ(reminder->getItemsCount(), 1);
    EXPECT_EQ(reminder->getItemAmount(kItemToothpaste), 1) << "the default, the grid being silent";
    EXPECT_EQ(reminder->price(), -1.0f);
}

TEST_F(PackMergeTest, WithoutAGridOnlyTheCatalogue) {
    const auto packs = table();
    EXPECT_EQ(packs->packs().size(), 20u);
    for (const auto& [id, pack] : packs->packs()) {
        SCOPED_TRACE(id);
        EXPECT_EQ(pack->price(), -1.0f);
        // The reminder is the only pack that brings an item of its own; the others stay empty
        // until a grid fills them.
        EXPECT_EQ(pack->getItemsCount(), id == "dailyReminder" ? 1 : 0);
    }
    PurchasePacks base;
    EXPECT_TRUE(base.packs().empty()) << "the base table has no catalogue";
}

// A bonus pack has its base pack's id with a suffix. It enters the table without a kind, and the
// bonus lookup copies type and subtype from the base pack, while the items remain its own.
TEST_F(PackMergeTest, BonusPacksTakeTheirBasePacksKind) {
    writeGrid(fixture("grid_packs.json"));
    const auto packs = table();
    const std::string bonusId = std::string(kPhoneSmall) + "-x";
    const auto bonus = packs->getPackWithId(bonusId);
    ASSERT_TRUE(bonus);
    // Has to be checked before the lookup below, which changes this same object and does not
    // return a copy.
    EXPECT_EQ(bonus->packType(), PurchasePackTypeNone);
    const auto found = packs->getBonusPackWithId(bonusId);
    EXPECT_EQ(found, bonus);
    EXPECT_EQ(found->packType(), PurchasePackTypeSmall);
    EXPECT_EQ(found->packSubType(), 100);
    EXPECT_EQ(found->getItemAmount(kItemToothpaste), 40);
    EXPECT_EQ(packs->getBonusPackWithId("gridOnly")->packType(), PurchasePackTypeNone) << "not a bonus pack";
    EXPECT_EQ(packs->getBonusPackWithId("nowhere"), nullptr);

    // A grid-only pack is the grid's own object: the change lasts until the grid is parsed again.
    packs->updatePurchasePacksFromGrid();
    // The rebuild took in the same grid object again, so the kind set by the lookup is still
    // there.
    EXPECT_EQ(packs->getPackWithId(bonusId)->packType(), PurchasePackTypeSmall);
    // Parsing makes new grid packs, and after the next update the bonus pack has no kind until it
    // is looked up as a bonus again.
    loadGrid(fixture("grid_packs.json"));
    packs->updatePurchasePacksFromGrid();
    EXPECT_EQ(packs->getPackWithId(bonusId)->packType(), PurchasePackTypeNone);
}

} // namespace
