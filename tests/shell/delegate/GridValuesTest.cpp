/*
 * Checks how values in the cached grid document become typed answers, and how the session count
 * and the offers file behave across runs and failed reads or writes. Most tests go through
 * gridWith, which clears the marketing state, writes a document and returns the shared grid, so
 * each expectation answers for that one document. The remaining tests write their files by hand,
 * because there the moment of the write relative to the reset or the first read is what matters.
 */
#include "DelegateFixture.h"

#include "marketing/grid/AppsGridOffers.h"
#include "marketing/analytics/QZSessionCounter.h"
#include "marketing/tembrel/QZTembrel.h"
#include "marketing/RiduZoviRido.h"

#include "platform/foundation/data/PropertyList.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class GridValuesTest : public DelegateFixture {
protected:
    // The reset comes first so that a grid kept from an earlier call cannot answer for the new
    // document. This lets one test call the helper many times with unrelated documents.
    std::shared_ptr<RiduZoviRido> gridWith(const platform::Dictionary& document) {
        resetMarketingStateForTesting();
        writeGrid(document);
        return RiduZoviRido::sharedRiduZoviRido();
    }
};

TEST_F(GridValuesTest, IntegersAreDecimalStrings) {
    struct Case {
        const char* name;
        platform::Value value;
        int expected;
    };
    // Only strings are parsed, so the JSON number 30 gives 0 while the string "30" gives 30. In "
    // -7 seconds" the blanks are skipped, the sign and digits give -7, and the rest is ignored.
    // Numbers too large for an int stop at the nearest limit instead of wrapping.
    const Case cases[] = {
        {"a string", "30", 30},
        {"a JSON number counts as missing", 30, 0},
        {"leading blanks and a sign", "  -7 seconds", -7},
        {"a plus sign", "+12", 12},
        {"no number", "abc", 0},
        {"empty", "", 0},
        {"past the int range", "99999999999999999999", INT_MAX},
        {"below the int range", "-99999999999999999999", INT_MIN},
        {"null", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gridWith({{"adFullScreenTimespan", c.value}})->fullScreenAdsTimespan(), c.expected);
    }
    // An absent key gives the same 0 as null or unreadable text, so callers cannot tell these
    // apart from the result.
    EXPECT_EQ(gridWith({})->fullScreenAdsTimespan(), 0) << "missing";
}

TEST_F(GridValuesTest, SubscribedCountsOnlyAsTheStringTrue) {
    // The result is either the text "true" or empty. The string "false" gives an empty result, not
    // its own text, and the comparison is case-sensitive.
    EXPECT_EQ(gridWith({{"subscribed", "true"}})->newsletterSubscriptionCode(), "true");
    EXPECT_FALSE(gridWith({{"subscribed", "false"}})->newsletterSubscriptionCode());
    EXPECT_FALSE(gridWith({{"subscribed", "TRUE"}})->newsletterSubscriptionCode());
    EXPECT_FALSE(gridWith({{"subscribed", true}})->newsletterSubscriptionCode());
    EXPECT_FALSE(gridWith({})->newsletterSubscriptionCode());
    // The status reads it from the shared grid, which takes it from the cached document.
    delegate();
    writeGrid({{"subscribed", "true"}});
    // Here the reset follows the write, the reverse of gridWith. The file has to outlive the
    // reset, and the new shared grid has to find the value in it.
    resetMarketingStateForTesting();
    EXPECT_EQ(RiduZoviRido::sharedRiduZoviRido()->newsletterSubscriptionCode(), "true");
}

TEST_F(GridValuesTest, CheckRewardIgnoresCaseAndStringsAreStringsOnly) {
    // Unlike the subscribed flag, this one accepts "TRUE". Both refuse the JSON boolean true.
    EXPECT_TRUE(gridWith({{"checkReward", "TRUE"}})->shouldCheckForRewardsOnServer());
    EXPECT_FALSE(gridWith({{"checkReward", "yes"}})->shouldCheckForRewardsOnServer());
    EXPECT_FALSE(gridWith({{"checkReward", true}})->shouldCheckForRewardsOnServer());
    EXPECT_EQ(gridWith({{"subscriptionEmail", "news@example.com"}})->newsletterSubscribeEmail(), "news@example.com");
    EXPECT_FALSE(gridWith({{"subscriptionEmail", 5}})->newsletterSubscribeEmail());
    // An array where a flag belongs reads as off.
    EXPECT_FALSE(gridWith({{"pnp", platform::Array{"x"}}})->arePushNotificationsEnabled());
}

TEST_F(GridValuesTest, ProviderListsAreArraysAndALoneValueIsAListOfOne) {
    // The number 3 is dropped without losing its neighbours, and the order of the strings is kept.
    EXPECT_EQ(gridWith({{"fullPageAdProviders", platform::Array{"a", 3, "b"}}})->fullScreenAdProvidersList(),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(gridWith({{"fullPageAdProviders", "solo"}})->fullScreenAdProvidersList(),
              (std::vector<std::string>{"solo"}));
    // A missing key gives no list at all here, whereas getAdRewardsProviders below answers with an
    // empty list.
    EXPECT_FALSE(gridWith({})->fullScreenAdProvidersList());
    // The returned grid is not needed: getAdRewardsProviders is static, so it has to follow
    // whichever document was set last.
    gridWith({{"adRewardsProviders", platform::Array{"v1", "v2"}}});
    EXPECT_EQ(QZTembrel::getAdRewardsProviders(), (std::vector<std::string>{"v1", "v2"}));
    gridWith({});
    EXPECT_TRUE(QZTembrel::getAdRewardsProviders().empty());
}

TEST_F(GridValuesTest, ADamagedOrLateGridDocument) {
    // The broken text is in place before this test first asks for the grid, so the first read
    // fails and values fall back to their defaults.
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(), "{not json"));
    auto grid = RiduZoviRido::sharedRiduZoviRido();
    EXPECT_EQ(grid->fullScreenAdsTimespan(), 0);
    EXPECT_FALSE(grid->loadCachedGrid());
    // While none is read, the next value asked for reads the file again.
    writeGrid({{"adFullScreenTimespan", "9"}});
    EXPECT_EQ(grid->fullScreenAdsTimespan(), 9);
    EXPECT_EQ(QZAppsGrid::sharedAppsGrid(), grid) << "the application's grid is the shared grid";
}

TEST_F(GridValuesTest, TheLaunchIsCountedOncePerRun) {
    EXPECT_EQ(QZSessionCounter::getCount(), 0);
    auto grid = RiduZoviRido::sharedRiduZoviRido();
    grid->startUpGridLoadSequence();
    // The repeated call is deliberate: the count must stay at 1 within a run.
    grid->startUpGridLoadSequence();
    EXPECT_EQ(QZSessionCounter::getCount(), 1);
    EXPECT_FALSE(grid->didStartWithCachedGrid());
    resetMarketingStateForTesting(); // a new run
    // The defaults are reset along with the marketing state, so reaching 2 below shows that the
    // count outlives both.
    platform::UserDefaults::resetStandard();
    // Even an empty document counts as a cached grid at start-up. The first run had no file, so it
    // reported false.
    writeGrid({});
    RiduZoviRido::sharedRiduZoviRido()->startUpGridLoadSequence();
    EXPECT_EQ(QZSessionCounter::getCount(), 2);
    EXPECT_TRUE(RiduZoviRido::sharedRiduZoviRido()->didStartWithCachedGrid());
}

TEST_F(GridValuesTest, OffersFileKeepsWhatItCanReadAndSavesAtomically) {
    const std::string path = AppsGridOffers::dataFilePath();
    // Each key mixes in a value of the wrong type: 5 among the apps, 1 as a pack, and text under
    // "loai". Only those values are lost; app1, app2 and the app3 pair still load.
    ASSERT_TRUE(platform::PropertyList::writeFile(
        path,
        platform::Value(platform::Dictionary{{"ias", platform::Array{"app1", 5, "app2"}},
                                             {"iap", platform::Dictionary{{"app3", "pack3"}, {"bad", 1}}},
                                             {"loai", "wrong type"}}),
        platform::PropertyList::Format::Xml));
    auto offers = AppsGridOffers::sharedOffers();
    const auto& apps = offers->getInstalledAppsArray();
    EXPECT_NE(std::find(apps.begin(), apps.end(), "app1"), apps.end());
    EXPECT_NE(std::find(apps.begin(), apps.end(), "app2"), apps.end());
    EXPECT_EQ(offers->pendingRewards(), (std::map<std::string, std::string>{{"app3", "pack3"}}));

    offers->setDidChange(true);
    platform::FileSystem::Faults faults;
    // Failing just this path makes the save fail while the mark set above is still on.
    faults.failUnder = {path};
    platform::FileSystem::setFaults(faults);
    offers->saveInstalledApps();
    EXPECT_TRUE(offers->didChange()) << "a failed save keeps the mark for the next one";
    platform::FileSystem::resetFaults();
    offers->saveInstalledApps();
    EXPECT_FALSE(offers->didChange());
    // The saved file holds what was readable at load time, so the "bad" entry is gone from it.
    const auto saved = platform::PropertyList::readFile(path);
    ASSERT_TRUE(saved && saved->isDictionary());
    EXPECT_EQ(saved->dictionary()->get("iap"), platform::Value(platform::Dictionary{{"app3", "pack3"}}));

    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(path, "garbage"));
    // The offers in memory must be dropped, or sharedOffers would not have to read the garbage.
    resetMarketingStateForTesting();
    EXPECT_TRUE(AppsGridOffers::sharedOffers()->pendingRewards().empty()) << "an unreadable file gives the fresh state";
}

} // namespace
