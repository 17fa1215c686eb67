/*
 * Checks which entries the product shop lists and in what order, by comparing the tags of the open
 * panel with an expected row. A test loads a grid, sets conditions such as a ready video or
 * switched-off payments, and only then opens the shop, so that the list is built from that state.
 * The parameterized tests mostly change one condition at a time over a grid with every pack. The
 * plain ones cover the grid's order, the special modes and the offer entry.
 */
#include "ProductShopFixture.h"

#include "store/rewards/QZAdRewardsController.h"

#include "platform/foundation/files/UserDefaults.h"

#include <functional>

namespace {

using Tags = std::vector<long long>;

class EntryListTest : public ProductShopFixture {};

TEST_F(EntryListTest, WithoutGridPrioritiesTheDefaultOrderShows) {
    // A grid without packs: the amounts are given to the table's packs here.
    loadGrid({}, R"("iapFreeOffersCount": "10", "fblIAP": "http://127.0.0.1/like")");
    // The grid brings no packs, so the items are added by hand. The comparison sends 999999 to
    // "allItems", which makes that pack the unlimited one, and smaller amounts to toothpaste.
    for (const auto& p : everyPack())
        packs_->getPackWithId(p.id)->addItem(p.amount > 999998 ? "allItems" : "toothpaste", p.amount);
    readyVideo();
    open();
    EXPECT_EQ(tags(), (Tags{kReminder, kPush, kNewsletter, kLike, 100, 101, 102, kInfinite, 103, kVideo, kRestore}));
}

TEST_F(EntryListTest, GridPrioritiesComeFirstWithOneVideoEntryAtTheLastProvider) {
    // Three video networks (one spelt in lower case), an id no entry knows ("daily"), and packs
    // the grid leaves out (like, big's neighbours) follow in the default order when they qualify.
    loadGrid({{product(102), 30},
              {"hyprmx", 3},
              {"newsletter", 5},
              {"SponsorPay", 3},
              {product(100), 10},
              {"FlurryClips", 3},
              {"daily", 2},
              {"pushRegister", 4},
              {product(101), 20}});
    readyVideo();
    open();
    // The position in the grid decides, not the number beside the id. The video networks stand
    // second, fourth and sixth, and their single entry takes the sixth place, after 100. The
    // reminder is not in the grid and therefore follows after 101.
    EXPECT_EQ(tags(), (Tags{102, kNewsletter, 100, kVideo, kPush, 101, kReminder, kRestore}));
}

TEST_F(EntryListTest, VideoNetworkIdsIgnoreCase) {
    for (const char* id : {"SupersonicAds", "hyprmx", "SPONSORPAY", "FlurryClips"})
        EXPECT_TRUE(QZAdRewardsController::isAdRewardsPack(id)) << id;
    // Other names from the world of video ads, and the empty id, must not count, or their grid
    // positions would move the video entry.
    for (const char* id : {"AdColony", "VungleClips", "gcAdRewards", ""})
        EXPECT_FALSE(QZAdRewardsController::isAdRewardsPack(id)) << id;
}

struct FilterCase {
    const char* name;
    // Takes the base fixture, as the class with the actual steps is declared only after this
    // struct.
    std::function<void(ProductShopFixture&)> setUp;
    Tags expected;
};

// The steps are public because the lambdas made by STEP stand outside the class and could not call
// protected helpers.
class EntryFilterTest : public ProductShopFixture, public ::testing::WithParamInterface<FilterCase> {
public:
    void ready() { readyVideo(); }
    // Replaces the grid loaded at the start of the test, including its extra settings. A case that
    // wants all free entries must therefore give "iapFreeOffersCount" again.
    void withGrid(const std::string& extra) { loadGrid(everyPack(), extra); }
    void paymentsOff() { store_->setCanMakePayments(false); }
    void registeredForPush() { platform::Application::shared().setEnabledRemoteNotificationTypes(5); }
    void cannotSubscribe() { mail->setCanSendMail(false); }
    void likePending() { VessioAppDelegate::getDelegate()->setFBLikePending(); }
    void likeRewarded() { status_->setFbLikeRewarded(true); }
    void puzzlesUnlocked() { status_->setHasUnlockAllPuzzles(true); }
    void reminderOn() {
        std::dynamic_pointer_cast<QZSettingsItemBool>(QZSettingsController::settingForKey("local_reminder_e"))
            ->setValue(true);
    }
    void childMode() { setChildMode(true); }
    void notInfinite() {
        auto list = everyPack();
        // Relies on the infinite pack being at index 7 of everyPack(). The amount 999998 is one
        // below the unlimited marker, so the pack exists but no longer qualifies.
        list[7].amount = 999998;
        loadGrid(list);
    }
};

TEST_P(EntryFilterTest, KeepsOnlyEntriesWhoseConditionHolds) {
    // The full grid comes first so that a step may replace it, and the shop opens last so that it
    // sees what the step changed.
    loadGrid(everyPack());
    GetParam().setUp(*this);
    open();
    EXPECT_EQ(tags(), GetParam().expected);
}

// The downcast holds because these parameters run only with EntryFilterTest. The lambda captures
// nothing; the call and its arguments are pasted in as written.
#define STEP(call) [](ProductShopFixture& f) { static_cast<EntryFilterTest&>(f).call; }

// Only "All" readies a video, so the other rows are to be compared with "NoVideoReady" and have no
// video entry. The last argument names each test after its case, so the names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Conditions, EntryFilterTest,
    ::testing::Values(
        FilterCase{"All", STEP(ready()), {kReminder, kPush, kNewsletter, kLike, 100, 101, 102, kInfinite, 103, kVideo, kRestore}},
        FilterCase{"NoVideoReady", [](ProductShopFixture&) {},
                   {kReminder, kPush, kNewsletter, kLike, 100, 101, 102, kInfinite, 103, kRestore}},
        FilterCase{"RegisteredForPush", STEP(registeredForPush()),
                   {kReminder, kNewsletter, kLike, 100, 101, 102, kInfinite, 103, kRestore}},
        FilterCase{"CannotSubscribe", STEP(cannotSubscribe()),
                   {kReminder, kPush, kLike, 100, 101, 102, kInfinite, 103, kRestore}},
        FilterCase{"LikePending", STEP(likePending()),
                   {kReminder, kPush, kNewsletter, 100, 101, 102, kInfinite, 103, kRestore}},
        FilterCase{"LikeRewarded", STEP(likeRewarded()),
                   {kReminder, kPush, kNewsletter, 100, 101, 102, kInfinite, 103, kRestore}},
        FilterCase{"LikeLinkZero", STEP(withGrid(R"("iapFreeOffersCount": "10", "fblIAP": "0")")),
                   {kReminder, kPush, kNewsletter, 100, 101, 102, kInfinite, 103, kRestore}},
        FilterCase{"LikeLinkEmpty", STEP(withGrid(R"("iapFreeOffersCount": "10", "fblIAP": "")")),
                   {kReminder, kPush, kNewsletter, 100, 101, 102, kInfinite, 103, kRestore}},
        FilterCase{"PuzzlesUnlocked", STEP(puzzlesUnlocked()),
                   {kReminder, kPush, kNewsletter, kLike, 100, 101, 102, kInfinite, kRestore}},
        FilterCase{"ReminderOn", STEP(reminderOn()), {kPush, kNewsletter, kLike, 100, 101, 102, kInfinite, 103, kRestore}},
        FilterCase{"NotAnInfinitePack", STEP(notInfinite()),
                   {kReminder, kPush, kNewsletter, kLike, 100, 101, 102, 103, kRestore}},
        // Child mode hides the newsletter and the like, not push registration or the reminder.
        FilterCase{"ChildMode", STEP(childMode()), {kReminder, kPush, 100, 101, 102, kInfinite, 103, kRestore}},
        // Without payments: no paid pack and no restore; the free entries stay.
        FilterCase{"NoPayments", STEP(paymentsOff()), {kReminder, kPush, kNewsletter, kLike}},
        // Two free entries by default, the rest in later openings.
        FilterCase{"FreeEntriesLimited", STEP(withGrid(R"("fblIAP": "http://127.0.0.1/like")")),
                   {kReminder, kPush, 100, 101, 102, kInfinite, 103, kRestore}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST_F(EntryListTest, RemoveAdsModeShowsOnlyPaidPacksAndRestore) {
    loadGrid(everyPack());
    // A video is made ready on purpose: its absence from the row then comes from the mode and not
    // from a missing video.
    readyVideo();
    open(true);
    EXPECT_EQ(tags(), (Tags{100, 101, 102, kInfinite, 103, kRestore}));
}

TEST_F(EntryListTest, PuzzleFlowPutsUnlockAllFirst) {
    loadGrid(everyPack());
    open(false, true);
    // The unlock-all pack, 103, moves to the front and must not appear a second time at its usual
    // place after the infinite pack.
    EXPECT_EQ(tags(), (Tags{103, kReminder, kPush, kNewsletter, kLike, 100, 101, 102, kInfinite, kRestore}));
}

TEST_F(EntryListTest, OfferEntryNeedsItemsAClickUrlAndAnUnusedOffer) {
    // The free-offer panel (type 200) has an app-install offer pack.
    const auto offerTags = [&](const std::string& clickUrl, bool used) {
        loadGrid({{"freetoothpastepack", 1, clickUrl}});
        if (used)
            status_->addToUsedOffersPacks("freetoothpastepack");
        open(false, false, 200);
        auto found = tags();
        // Takes the panel off the window and lets pending work finish, so the next round opens a
        // new one. The tags were read before this, while the panel was still up.
        window()->setRootViewController(nullptr);
        runUntilIdle();
        return found;
    };
    // No paid pack holds items, so the store is not asked and there is no restore entry; the
    // grid lists the offer pack, so it comes first.
    EXPECT_EQ(offerTags("http://127.0.0.1/offer", false), (Tags{3, kReminder}));
    EXPECT_EQ(offerTags("", false), (Tags{kReminder}));
    // Has to stay the last round, because the offer remains marked as used in the status that the
    // rounds share.
    EXPECT_EQ(offerTags("http://127.0.0.1/offer", true), (Tags{kReminder}));
}

} // namespace
