// The product catalogue: identifiers per device family, the store request list, item names.

#include "PacksFixture.h"

#include "store/upgrade/UpgradePacket.h"

#include <gtest/gtest.h>

using namespace packs_test;

namespace {

// Tables are built inside the tests, after a device is chosen, because the family is written into
// the pack ids at that moment.
class CatalogueTest : public PacksFixture {};

TEST_F(CatalogueTest, ProductIdsFollowTheDeviceFamily) {
    // A tablet that cannot report its idiom is treated as a phone, so it gets the phone prefix
    // throughout.
    const struct {
        const char* what;
        Device device;
        const char* prefix;
    } cases[] = {
        {"phone", Device::Phone, "com.pelmora.mirrow."},
        {"tablet", Device::Tablet, "com.pelmora.mirrowipad."},
        {"tablet that cannot tell its idiom", Device::TabletWithoutIdiom, "com.pelmora.mirrow."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useDevice(c.device);
        const std::string p = c.prefix;
        const auto packs = table();
        EXPECT_EQ(packs->getPurchaseIdentifier(100), p + "toothpastesmallpack");
        EXPECT_EQ(packs->getPurchaseIdentifier(101), p + "toothpastemediumpack");
        EXPECT_EQ(packs->getPurchaseIdentifier(102), p + "toothpastebigpack");
        EXPECT_EQ(packs->getPurchaseIdentifier(103), p + "unlockallpuzzles");
        EXPECT_EQ(packs->getPurchaseIdentifier(201105059), p + "toothpasteinfinitepack");
        EXPECT_EQ(packs->getOfferIdentifier(100), p + "toothpastesmallpack");
        EXPECT_EQ(UpgradePacket::getUpgradeIdentifier(), p + "upgrade");
        // The table must be keyed by the same ids that the lookups return; otherwise a bought
        // product would not find its pack.
        for (const char* product : {"toothpastesmallpack", "toothpastemediumpack", "toothpastebigpack",
                                    "unlockallpuzzles", "toothpasteinfinitepack"})
            EXPECT_TRUE(packs->getPackWithId(p + product)) << product;
    }
}

TEST_F(CatalogueTest, TheFamilyIsAskedOnEveryCall) {
    useDevice(Device::Phone);
    const auto packs = table();
    // The switch leaves the existing table alone. Identifiers are put together on each call and
    // follow the new device, while the pack keys stay with the old one until a rebuild.
    useDevice(Device::Tablet);
    EXPECT_EQ(packs->getPurchaseIdentifier(100), kTabletSmall);
    EXPECT_TRUE(packs->getPackWithId(kPhoneSmall)) << "the table keeps the family it was built for";
}

TEST_F(CatalogueTest, TheRequestListHoldsTheProductsTheGridFilled) {
    useDevice(Device::Tablet);
    // Must come before the grid is written: catalogue packs without items are not requested from
    // the store.
    EXPECT_TRUE(table()->getProductIdentifiers(0).empty()) << "before any grid";
    writeGrid(fixture("grid_packs.json"));
    EXPECT_EQ(table()->getProductIdentifiers(0), (std::set<std::string>{kTabletSmall, kTabletBig}));
    useDevice(Device::Phone);
    // The same grid now yields phone ids, because a new table is built for the new device.
    EXPECT_EQ(table()->getProductIdentifiers(0), (std::set<std::string>{kPhoneSmall, kPhoneBig}));
    // The item has no amount and so counts as 0. What puts a product on the list is having an
    // item, not its size.
    writeGrid(R"({"iapuPacks": [{"id": "com.pelmora.mirrow.toothpastemediumpack", "items": [{"name": "x"}]}]})");
    EXPECT_EQ(table()->getProductIdentifiers(7), std::set<std::string>{kPhoneMedium})
        << "an item of amount 0 still counts";
}

TEST_F(CatalogueTest, OtherIdentifiers) {
    useDevice(Device::Tablet);
    const auto packs = table();
    EXPECT_EQ(packs->getOfferIdentifier(100), kTabletSmall);
    EXPECT_EQ(packs->getOfferIdentifier(200), "freetoothpastepack");
    // Unknown offers get the text "none", while unknown purchases get no value at all, so callers
    // must test the two differently.
    EXPECT_EQ(packs->getOfferIdentifier(999), "none");
    EXPECT_EQ(packs->getPurchaseIdentifier(999), std::nullopt);
    // Type 200 is a free offer: it has an offer identifier but nothing to buy.
    EXPECT_EQ(packs->getPurchaseIdentifier(200), std::nullopt);
    // The name lookup knows one type more than the map below: 201105059 has a name but is not
    // listed among the item types.
    const std::pair<int, const char*> items[] = {
        {200, "toothpaste"}, {201, "unlockAllPuzzles"}, {201105059, "allItems"}, {21102009, "none"}, {0, "none"}};
    for (const auto& [type, name] : items)
        EXPECT_EQ(packs->getItemIdentifier(type), name) << type;
    EXPECT_EQ(packs->getPurchaseItemsTypes(), (std::map<std::string, int>{{"toothpaste", 200}, {"unlockAllPuzzles", 201}}));
    EXPECT_EQ(packs->purchaseItemsTypes(), packs->getPurchaseItemsTypes());
    EXPECT_EQ(packs->getItemImagePath(200), std::nullopt);
    EXPECT_EQ(packs->getRewardIdentifier(), "toothpaste");
    // The base class has its own reward name and no products; the shared table overrides both.
    PurchasePacks base;
    EXPECT_EQ(base.getRewardIdentifier(), "coins");
    EXPECT_EQ(base.getPurchaseIdentifier(100), std::nullopt);
}

} // namespace
