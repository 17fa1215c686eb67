// The pack and its items: ids of bonus packs, the unlimited marker, amounts, copies, the archive
// the pending-purchase file holds, and the items a pack button shows.

#include "PacksFixture.h"

#include "store/offers/AppCircleOffer.h"
#include "store/purchase/PurchasePack.h"

#include "platform/core/ClassRegistry.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

using namespace packs_test;

namespace {

class PackModelTest : public PacksFixture {};

// The base id is what stands before the last hyphen, so "a-b-c" gives "a-b" and not "a". An id
// without a hyphen is its own base, and a hyphen at the very start still makes a bonus pack, whose
// base is the empty string.
TEST_F(PackModelTest, BasePackIdsAndBonusPacks) {
    const struct {
        const char* id;
        // Optional because two results must stay apart: the empty id has no base at all, while
        // "-x" has a base that is the empty string.
        std::optional<std::string> base;
        bool bonus;
    } cases[] = {
        {"a-b-c", "a-b", true},
        {"abc", "abc", false},
        {"", std::nullopt, false},
        {"-x", "", true},
        {"com.pelmora.mirrow.toothpastesmallpack-x", "com.pelmora.mirrow.toothpastesmallpack", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto pack = PurchasePack::packWithId(c.id);
        EXPECT_EQ(pack->basePackId(), c.base);
        EXPECT_EQ(pack->isBonusPack(), c.bonus);
    }
}

TEST_F(PackModelTest, NewPacksAndAmounts) {
    const auto pack = PurchasePack::packWithId("p", PurchasePackTypeSmall, 100);
    // A pack made in code starts at -1, whereas a parsed grid entry without a price gets 0, so the
    // two origins can be told apart by the price.
    EXPECT_EQ(pack->price(), -1.0f);
    EXPECT_FALSE(pack->freeFlag());
    EXPECT_FALSE(pack->items());
    EXPECT_FALSE(pack->hasOffers());
    EXPECT_EQ(pack->getAnyItemName(), std::nullopt);
    EXPECT_EQ(pack->getItemsCount(), 0);

    // The pair 999998 and 999999 marks the edge of the unlimited marker. The second call uses the
    // same name and leaves one entry, as the count of 4 further down confirms: allItems, b,
    // toothpaste and new.
    pack->addItem(kItemAllItems, 999998);
    EXPECT_FALSE(pack->isInfinityPack());
    pack->addItem(kItemAllItems, 999999);
    EXPECT_TRUE(pack->isInfinityPack());

    pack->addItem("b", 2, "two");
    pack->addItem(kItemToothpaste, 3);
    EXPECT_EQ(pack->getAnyItemName(), kItemAllItems) << "the first added";
    // addItemAmount adds to an item that exists and creates one that does not: toothpaste goes
    // from 3 to 7, "new" starts at 5, and "b" goes from 2 to 3. The text "two" would no longer fit
    // the amount 3.
    pack->addItemAmount(kItemToothpaste, 4);
    pack->addItemAmount("new", 5);
    pack->addItemAmount("b", 1);
    EXPECT_EQ(pack->getItemAmount(kItemToothpaste), 7);
    EXPECT_EQ(pack->getItemAmount("new"), 5);
    EXPECT_EQ(pack->getItemAmount("b"), 3);
    EXPECT_EQ(pack->getItemAmountText("b"), std::nullopt) << "an added amount drops the text";
    // Asking for an unknown name answers 0 and must not create an entry, which is why the count is
    // taken after this call.
    EXPECT_EQ(pack->getItemAmount("missing"), 0);
    EXPECT_EQ(pack->getItemsCount(), 4);
    // The sum 7 + INT_MAX does not fit an int. It has to stop at the limit, because a wrapped sum
    // would turn a large stock into a negative one.
    pack->addItemAmount(kItemToothpaste, INT_MAX);
    EXPECT_EQ(pack->getItemAmount(kItemToothpaste), INT_MAX) << "held in the int range";
}

TEST_F(PackModelTest, CopiesAndMultipliesLeaveTheOriginal) {
    // Nearly every field gets a value other than its default, so a field that the copy forgets
    // shows up in the checks below.
    auto pack = std::make_shared<PurchasePack>("fbInvite", PurchasePackTypeFBInvite, 7, true,
                                               std::string("http://127.0.0.1/x"), 0.5f, std::nullopt,
                                               PurchasePack::Offers{std::make_shared<AppCircleOffer>()});
    pack->addItem(kItemToothpaste, 3, "three");
    pack->addItem("b", -2);
    // The factor applies to the amounts alone: 3 becomes 9 and -2 becomes -6, while the text stays
    // "three" although it was written for the old amount.
    const auto copy = pack->packWithMultipliedItemAmounts(3);
    EXPECT_EQ(copy->getItemAmount(kItemToothpaste), 9);
    EXPECT_EQ(copy->getItemAmountText(kItemToothpaste), "three");
    EXPECT_EQ(copy->getItemAmount("b"), -6);
    EXPECT_EQ(copy->packId(), "fbInvite");
    EXPECT_EQ(copy->packType(), PurchasePackTypeFBInvite);
    EXPECT_EQ(copy->packSubType(), 7);
    EXPECT_TRUE(copy->freeFlag());
    EXPECT_EQ(copy->clickUrl(), "http://127.0.0.1/x");
    EXPECT_EQ(copy->price(), 0.5f);
    EXPECT_TRUE(copy->hasOffers());
    EXPECT_EQ(pack->getItemAmount(kItemToothpaste), 3) << "the original keeps its amounts";

    // This variant changes the pack in place, from 3 to 6. If the copy shared its item objects
    // with the original, its 9 would change here as well.
    pack->multiplyItemAmounts(2);
    EXPECT_EQ(pack->getItemAmount(kItemToothpaste), 6);
    EXPECT_EQ(copy->getItemAmount(kItemToothpaste), 9) << "the copy's items are its own";
    // Products are limited at both ends. Toothpaste is 6 by now and stops at INT_MAX; "b" is -4
    // and stops at INT_MIN, so the sign survives the overflow.
    pack->multiplyItemAmounts(INT_MAX);
    EXPECT_EQ(pack->getItemAmount(kItemToothpaste), INT_MAX);
    EXPECT_EQ(pack->getItemAmount("b"), INT_MIN);

    auto other = PurchasePack::packWithId("other");
    other->addItem(kItemToothpaste, 1);
    other->addItem("kept", 1);
    // The receiver is the source and the argument the target. An item present in both takes the
    // source's amount, so toothpaste becomes 9 and not 1 + 9 = 10, and items only the target has
    // stay as they were.
    copy->addAllItemsToPack(*other);
    EXPECT_EQ(other->getItemAmount(kItemToothpaste), 9);
    EXPECT_EQ(other->getItemAmount("kept"), 1);
    EXPECT_EQ(other->getItemAmount("b"), -6);
}

TEST_F(PackModelTest, AnArchivedPackKeepsEveryFieldButItsOffers) {
    // The archive refers to classes by name, as the search for "PurchasePackItem" below shows, so
    // the names are registered before anything is written or decoded.
    PurchasePack::registerArchiveClasses();
    auto pack = std::make_shared<PurchasePack>(kPhoneSmall, PurchasePackTypeSmall, 100, true,
                                               std::string("http://127.0.0.1/buy"), 0.99f, std::nullopt,
                                               PurchasePack::Offers{std::make_shared<AppCircleOffer>()});
    pack->addItem("z", 1);
    // Only this item carries a text, so the archive has to cope with items that have one and items
    // that do not.
    pack->addItem(kItemToothpaste, 20, "twenty");
    pack->addItem("a", 3);
    const std::string path = home_->file("pack.plist");
    // The key "pack" is part of the format here: decoding further down has to ask for the same key
    // to find the root object.
    ASSERT_TRUE(platform::KeyedArchiver::archiveRootObject(pack, path, "pack"));

    const std::string xml = home_->file("pack.xml");
    // Needs the plistutil tool on the machine, and a failed conversion ends the test here. The XML
    // form is what makes the key names searchable as plain text.
    ASSERT_EQ(std::system(("plistutil -i '" + path + "' -o '" + xml + "'").c_str()), 0);
    const auto text = platform::FileSystem::readText(xml).value_or("");
    // The one and two letter keys are searched with their tags around them, since a bare "n" or
    // "a" would be found in almost any text.
    for (const char* key : {"ppid", "items", "pptype", "ppsubtype", "price", "cUrl", "free", "<key>n</key>",
                            "<key>a</key>", "<key>at</key>", "<string>PurchasePackItem</string>"})
        EXPECT_NE(text.find(key), std::string::npos) << key;

    // The unarchiver returns a general object, so the cast gives null for a failed decode as well
    // as for a wrong class. The assertion below stops the test before the pointer is used.
    const auto decoded = std::dynamic_pointer_cast<PurchasePack>(
        platform::KeyedUnarchiver::unarchiveObjectWithFile(path, "pack"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->packId(), kPhoneSmall);
    EXPECT_EQ(decoded->packType(), PurchasePackTypeSmall);
    EXPECT_EQ(decoded->packSubType(), 100);
    EXPECT_TRUE(decoded->freeFlag());
    EXPECT_EQ(decoded->clickUrl(), "http://127.0.0.1/buy");
    EXPECT_EQ(decoded->price(), 0.99f);
    EXPECT_EQ(decoded->getItemsCount(), 3);
    EXPECT_EQ(decoded->getItemAmount(kItemToothpaste), 20);
    EXPECT_EQ(decoded->getItemAmountText(kItemToothpaste), "twenty");
    EXPECT_EQ(decoded->getItemAmount("a"), 3);
    EXPECT_FALSE(decoded->offersArray()) << "offers are never archived";

    // A pack without items or link archives them as nil and decodes the same.
    const auto bare = PurchasePack::packWithId("bare", PurchasePackTypeDaily);
    // This round trip stays in memory and uses the key "root" on both sides.
    const auto again = std::dynamic_pointer_cast<PurchasePack>(platform::KeyedUnarchiver::unarchiveObjectWithData(
        platform::KeyedArchiver::archivedData("root", bare), "root"));
    ASSERT_TRUE(again);
    // Missing items must come back as missing, not as an empty list, and the price of -1 must not
    // turn into 0 on the way.
    EXPECT_FALSE(again->items());
    EXPECT_FALSE(again->clickUrl());
    EXPECT_EQ(again->price(), -1.0f);
    EXPECT_EQ(again->packType(), PurchasePackTypeDaily);
}

// An item without a text prints "(null)" in its place, so the description keeps the same three
// parts.
TEST_F(PackModelTest, ItemDescription) {
    EXPECT_EQ(PurchasePackItem("toothpaste", 5, "five").description(),
              "PurchasePackItem [name=toothpaste, amount=5, amountText=five]");
    EXPECT_EQ(PurchasePackItem("toothpaste", -1).description(),
              "PurchasePackItem [name=toothpaste, amount=-1, amountText=(null)]");
}

TEST_F(PackModelTest, ButtonItemsComeByItemTypeThenUnlimitedThenTheFirstOffer) {
    // The device is chosen before the table is made, because the table is built for the device
    // family in force at that moment.
    useDevice(Device::Phone);
    const auto packs = table();

    // Items with the amount 0 give no button item, even for the two names that a button can
    // otherwise show.
    auto zeros = PurchasePack::packWithId("zeros");
    zeros->addItem(kItemToothpaste, 0);
    zeros->addItem(kItemAllItems, 0);
    EXPECT_TRUE(packs->getPurchaseButtonItemsFromPurchasePack(*zeros).empty());

    auto first = std::make_shared<AppCircleOffer>();
    first->appIcon = platform::Image::filled(2, 2, platform::Color{1, 0, 0, 1});
    auto pack = PurchasePack::packWithId("mixed");
    // Items are added in another order than the one expected, with the unlimited item first and
    // toothpaste last, so the result cannot simply follow the order of adding.
    pack->addItem(kItemAllItems, 999999, "unlimited");
    pack->addItem("other", 4);
    pack->addItem(kItemToothpaste, 5, "five");
    // Two offers are set but only the first may give a button item, with the amount 1 and its own
    // icon as the image.
    pack->setOffersArray(PurchasePack::Offers{first, std::make_shared<AppCircleOffer>()});

    const auto items = packs->getPurchaseButtonItemsFromPurchasePack(*pack);
    // Four candidates went in besides the second offer, and three come out: "other" has no button
    // item, though its amount is 4.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].type(), 200);
    EXPECT_EQ(items[0].amount(), 5);
    EXPECT_EQ(items[0].amountText(), "five");
    EXPECT_EQ(items[0].image(), std::nullopt) << "the catalogue has no item images";
    EXPECT_EQ(items[1].type(), 201105059);
    EXPECT_EQ(items[1].amount(), 999999);
    EXPECT_EQ(items[1].amountText(), "unlimited");
    EXPECT_EQ(items[2].type(), 21102009);
    EXPECT_EQ(items[2].amount(), 1);
    EXPECT_EQ(items[2].appImage(), first->appIcon);

    // With false as the second argument the offer is left out, and the toothpaste and unlimited
    // items remain.
    EXPECT_EQ(packs->getPurchaseButtonItemsFromPurchasePack(*pack, false).size(), 2u);
    EXPECT_FALSE(packs->getPurchaseButtonItem(21102009, *pack)) << "an item named \"none\"";
    EXPECT_EQ(packs->getItemImageFromId(kItemToothpaste), nullptr);
    EXPECT_EQ(packs->getItemImageFromId("other"), nullptr);
}

} // namespace
