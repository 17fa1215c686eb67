// The grid document's parse: value conventions key by key, groups, sharing texts, cleared keys,
// the renamed keys, and what only fresh documents hand over.

#include "../grid/GridFixture.h"

#include "marketing/grid/QZAppsGridGroup.h"
#include "marketing/news/QZNews.h"
#include "marketing/analytics/QZSessionCounter.h"
#include "sharing/gallery/MediaList.h"
#include "store/purchase/PurchasePack.h"
#include "store/purchase/PurchasePacks.h"
#include "store/purchase/PurchaseWithOffers.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "platform/foundation/data/Json.h"
#include "platform/foundation/data/PropertyList.h"

#include <climits>

using namespace grid_test;

namespace {

// A text that does not parse to a dictionary fails the test with the text in the message, then
// yields an empty dictionary, so the caller goes on without dereferencing a missing value.
platform::Dictionary parse(const std::string& json) {
    auto value = platform::Json::parse(json);
    EXPECT_TRUE(value && value->dictionary()) << json;
    return value && value->dictionary() ? *value->dictionary() : platform::Dictionary{};
}

// Both helpers feed the same grid object, and the flag passed along with the document is their one
// difference. The grid keeps its state between calls within a test, so a later call also shows
// what the new document does to the values left by the one before.
class GridParseTest : public GridFixture {
protected:
    // A cached parse of the document text.
    void cached(const std::string& json) { grid()->updateAppsGridWithJSONDict(parse(json), true); }
    // Passes false for the cached flag, so the document counts as just received; this is the path
    // on which a news object is handed over.
    void fresh(const std::string& json) { grid()->updateAppsGridWithJSONDict(parse(json), false); }
};

TEST_F(GridParseTest, ValuesFollowTheirKinds) {
    struct IntCase {
        const char* json;
        int value;
    };
    // Integers are read from strings, so the unquoted 12 gives 0. " -7x" skips the leading space
    // and stops at the x, and 99999999999 exceeds the int range and is clamped. The cases share
    // one grid, so the 0 after the first 12 also shows that an unusable value resets the field
    // instead of leaving the old number.
    const IntCase integers[] = {{R"({"adLoadTimeout": "12"})", 12},
                                {R"({"adLoadTimeout": 12})", 0},
                                {R"({"adLoadTimeout": " -7x"})", -7},
                                {R"({"adLoadTimeout": "99999999999"})", INT_MAX},
                                {R"({"adLoadTimeout": "x1"})", 0}};
    for (const auto& c : integers) {
        SCOPED_TRACE(c.json);
        cached(c.json);
        EXPECT_EQ(grid()->adLoadTimeoutInterval(), c.value);
    }
    struct TriCase {
        const char* json;
        std::optional<bool> value;
    };
    // Three outcomes must stay apart: no string at all gives nullopt, the exact lower-case "true"
    // gives true, and the string "TRUE" gives false. The order matters for the last case: the
    // value is true just before it, so nullopt shows that a JSON boolean clears the flag and is
    // not merely passed over.
    const TriCase tris[] = {{"{}", std::nullopt},
                            {R"({"cmads": "TRUE"})", false},
                            {R"({"cmads": "true"})", true},
                            {R"({"cmads": true})", std::nullopt}};
    for (const auto& c : tris) {
        SCOPED_TRACE(c.json);
        cached(c.json);
        EXPECT_EQ(grid()->childModeAdsEnabled(), c.value);
    }
    // The upper-case "TRUE" that reads as false for cmads is expected to leave the reward check
    // on, so the two flags cannot share one string comparison.
    cached(R"({"checkReward": "TRUE", "subscribed": "false", "adProviderPriority": "solo"})");
    EXPECT_TRUE(grid()->shouldCheckForRewardsOnServer());
    // The document has no entry for these links, and their getters then answer with the text "0",
    // while the newsletter code answers with nullopt. Callers cannot test all three for absence in
    // the same way.
    EXPECT_EQ(grid()->fbLikeLink(), "0");
    EXPECT_EQ(grid()->aboutFBLink(), "0");
    EXPECT_EQ(grid()->newsletterSubscriptionCode(), std::nullopt);
    EXPECT_EQ(grid()->adProvidersList(), std::vector<std::string>{"solo"}) << "a single value is a list of one";

    // The order carries the proof: the flag is first switched on, so that the boolean false can be
    // seen to change nothing, and then "no", a string other than "true", switches it off.
    cached(R"({"firstInstall": "true"})");
    EXPECT_TRUE(grid()->firstInstall());
    cached(R"({"firstInstall": false})");
    EXPECT_TRUE(grid()->firstInstall()) << "only a string changes it";
    cached(R"({"firstInstall": "no"})");
    EXPECT_FALSE(grid()->firstInstall());
}

TEST_F(GridParseTest, GroupsSharingTextsAndForcedFlags) {
    cached(fileText(std::string(TUFTIN_MAKER_FIXTURES) + "/grid-edge.json"));
    // This has to be an ASSERT, because the next line indexes element 0 and would read past the
    // end of an empty list.
    ASSERT_EQ(grid()->appsGridGroups().size(), 1u) << "one object counts as a list of one";
    EXPECT_EQ(grid()->appsGridGroups()[0]->title(), "One group");
    ASSERT_EQ(grid()->allGridItems().size(), 1u) << "an item without friendId is skipped";
    EXPECT_EQ(grid()->gridItems(), std::vector<std::string>{"Bunny"});
    // The texts are nested maps, and at() throws on a missing key, so a lost entry ends the test
    // here. The size check after it shows that "fb" is the sole outer key.
    EXPECT_EQ(grid()->sharingPromoText().at("fb").at("video"), "second");
    EXPECT_EQ(grid()->sharingPromoText().size(), 1u);
    EXPECT_FALSE(grid()->tapJoyEnabled());
    EXPECT_FALSE(grid()->appCircleEnabled());
    // The value is kept as a whole JSON value, not flattened to a string, so the reader has to
    // unpack the dictionary itself.
    EXPECT_EQ(grid()->myWanIp()->dictionary()->get("v4").asString(), "10.0.0.1") << "stored unchanged";

    // Groups sorted by position, items of every group in allGridItems.
    cached(fileText(std::string(TUFTIN_MAKER_FIXTURES) + "/grid-iphone.json"));
    const auto titles = grid()->gridItems();
    // The count guards the iterator range below, as begin() + 5 is valid only with at least five
    // titles.
    ASSERT_EQ(titles.size(), 15u);
    EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.begin() + 5),
              (std::vector<std::string>{"Tuftin", "Bunny", "Puppy", "Other", "Fox"}));
    // No document: the groups empty, the items and every other value stay.
    grid()->updateAppsGridWithJSONDict(std::nullopt, true);
    // A missing document is not the same as an empty one. An empty dictionary resets values such
    // as the timeout to 0, whereas nullopt leaves the 12 of the document parsed before it and
    // drops nothing but the groups.
    EXPECT_TRUE(grid()->appsGridGroups().empty());
    EXPECT_EQ(grid()->allGridItems().size(), 15u);
    EXPECT_EQ(grid()->adLoadTimeoutInterval(), 12);
}

TEST_F(GridParseTest, AKeyThatDisappearsClearsItsValue) {
    // Sets one key of several kinds so that the empty document has something to clear. Optional
    // texts and flags go back to nullopt and the integer to 0, but the image share list survives.
    cached(R"({"promoText": "hi", "adLoadTimeout": "5", "pnp": "x", "iosImageShare": ["mail"], "adLabel": "true"})");
    cached(R"({})");
    EXPECT_EQ(grid()->promoText(), std::nullopt);
    EXPECT_EQ(grid()->adLoadTimeoutInterval(), 0);
    EXPECT_EQ(grid()->pushNotificationsURL(), std::nullopt);
    EXPECT_EQ(grid()->qzAdsAdLabelEnabled(), std::nullopt);
    EXPECT_EQ(grid()->shareImagePriorityList(), std::vector<std::string>{"mail"}) << "kept without a list";
    // An empty array is treated like an absent key, so a document cannot use it to wipe the list.
    cached(R"({"iosImageShare": []})");
    EXPECT_EQ(grid()->shareImagePriorityList(), std::vector<std::string>{"mail"}) << "kept for an empty list";
}

TEST_F(GridParseTest, RenamedKeysAreReadAndTheOldOnesIgnored) {
    // The old names are tried at both levels: top-level keys such as adProviders, and "items"
    // inside a group. The grid has parsed nothing before this in the test, so nullopt here means
    // the value was never set.
    cached(R"({"adProviders": ["old"], "childModeAdsEnabled": "true", "adLabelEnabled": "true",
               "inAppNewsText": "old", "apps": ["old"], "appGroups": [{"items": [{"friendId": "x"}]}]})");
    EXPECT_EQ(grid()->adProvidersList(), std::nullopt);
    EXPECT_EQ(grid()->childModeAdsEnabled(), std::nullopt);
    EXPECT_EQ(grid()->qzAdsAdLabelEnabled(), std::nullopt);
    EXPECT_EQ(grid()->inAppNewsAlertText(), std::nullopt);
    EXPECT_TRUE(grid()->gridItems().empty());
    // cmads is "false" on purpose: the result false differs from the nullopt seen above, which
    // proves that the key was read.
    cached(R"({"adProviderPriority": ["a", "b"], "cmads": "false", "adLabel": "true", "promoVideoText": "new",
               "appGroups": [{"appGroupItems": [{"friendId": "x", "title": "X"}]}]})");
    EXPECT_EQ(grid()->adProvidersList(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(grid()->childModeAdsEnabled(), false);
    EXPECT_EQ(grid()->qzAdsAdLabelEnabled(), true);
    EXPECT_EQ(grid()->inAppNewsText(), "new");
    // The list holds titles and not ids, hence the capital X for the item whose friendId is "x".
    EXPECT_EQ(grid()->gridItems(), std::vector<std::string>{"X"});
}

TEST_F(GridParseTest, OnlyFreshDocumentsReachTheNews) {
    // What the news manager stored of the last received item.
    const auto stored = []() -> std::optional<platform::Dictionary> {
        // The file is read again at each call, so the checks see what was really written to disk
        // and not a copy in memory. A missing file and one that holds no dictionary both count as
        // nothing stored.
        const auto file = platform::PropertyList::readFile(QZNews::newsFilePath());
        if (!file || !file->dictionary())
            return std::nullopt;
        return *file->dictionary();
    };
    const std::string doc = R"({"reportingId": "rep", "news": {"id": "n1", "appSession": "stale", "timestamp": "1"}})";
    // The cached parse has to come before any fresh one, since the check is that no stored item
    // exists yet.
    cached(doc);
    EXPECT_FALSE(stored()) << "a cached document hands nothing over";
    // Both values are set before the fresh parse because they end up in the stored item: the
    // counter 4 replaces the "stale" appSession, and the pending flag becomes rp "true".
    platform::UserDefaults::standard().setInteger("qzer_sct", 4);
    grid()->setSendRewardedPushParam(true);
    fresh(doc);
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->get("appSession").asInt(), 4) << "replaced";
    EXPECT_EQ(stored()->get("reportingId").asString(), "rep");
    EXPECT_EQ(stored()->get("rp").asString(), "true");
    // Here the news object brings its own reportingId and rp, and these win over the document's
    // "rep" and the flag. That differs from appSession, which is overwritten even when present.
    fresh(R"({"reportingId": "rep", "news": {"reportingId": "own", "rp": "kept", "timestamp": "2"}})");
    EXPECT_EQ(stored()->get("reportingId").asString(), "own");
    EXPECT_EQ(stored()->get("rp").asString(), "kept");
    // The item stored before must survive, so its timestamp "2" is still found; a document without
    // news does not delete the file.
    fresh("{}");
    EXPECT_EQ(stored()->get("timestamp").asString(), "2") << "no news object stores nothing";
}

TEST_F(GridParseTest, FetchedDocumentReachesTheScenesValues) {
    // The document has to be on the server before startUp, which makes the request. It is the same
    // text the cached parse uses above, this time arriving over HTTP.
    primary.setGridDocument(fileText(std::string(TUFTIN_MAKER_FIXTURES) + "/grid-iphone.json"));
    startUp();
    EXPECT_EQ(grid()->adProvidersList(), (std::vector<std::string>{"house", "netA", "netB"}));
    EXPECT_EQ(grid()->childModeAdsEnabled(), true);
    EXPECT_EQ(grid()->qzAdsAdLabelEnabled(), false);
    EXPECT_EQ(grid()->inAppNewsText(), "A new friend is here");
    EXPECT_EQ(grid()->gridItems().at(1), "Bunny");
    EXPECT_EQ(grid()->purchaseScreenFreeOffersCount(), 3);
}

TEST_F(GridParseTest, VideoListsReachTheMediaListAlways) {
    auto lists = MediaList::sharedMediaList();
    const std::string entry = R"({"title": "T", "thumbnailUrl": "http://t/1.jpg", "videoId": "v1",
                                  "videoUrl": "http://v/watch?v=v1"})";
    // The same entry appears twice in newList and both copies count, so entries are not merged by
    // videoId. The parse is a cached one, which shows that the lists do not wait for a fresh
    // document as the news does.
    cached(R"({"videoLists": {"newList": [)" + entry + "," + entry + R"(], "topList": [)" + entry + "]}}");
    EXPECT_EQ(lists->newList()->size(), 2u);
    EXPECT_EQ(lists->topList()->size(), 1u);
    // An array in place of the object, a string in place of a list, and no key at all. The second
    // names newList alone, yet topList is expected to empty too.
    const char* emptying[] = {R"({"videoLists": ["a"]})", R"({"videoLists": {"newList": "a"}})", "{}"};
    for (const char* json : emptying) {
        SCOPED_TRACE(json);
        // Both lists are filled again on each pass; otherwise the later cases would start from
        // empty lists and prove nothing.
        cached(R"({"videoLists": {"newList": [)" + entry + R"(], "topList": [)" + entry + "]}}");
        cached(json);
        EXPECT_TRUE(lists->newList()->empty());
        EXPECT_TRUE(lists->topList()->empty());
    }
}

TEST_F(GridParseTest, PhoneBuildOnATabletAsksForTheTabletGrid) {
    // The profile contradicts itself on purpose, with a phone idiom and a tablet model. It must be
    // current before startUp, because the grid request is made there.
    platform::DeviceProfile phoneBuild(platform::DeviceProfile::Kind::RetinaPhone);
    phoneBuild.setModelIdentifier("iPad2,1");
    platform::DeviceProfile::setCurrent(phoneBuild);
    ASSERT_EQ(phoneBuild.userInterfaceIdiom(), platform::DeviceProfile::Idiom::Phone);
    startUp();
    // Since the idiom was just confirmed as Phone, the hit on the tablet route shows that the
    // idiom does not decide the route.
    EXPECT_EQ(primary.hits(MakerServer::kGridPhoneRoute), 0);
    EXPECT_EQ(primary.hits(MakerServer::kGridTabletRoute), 1);
    EXPECT_EQ(primary.requests(MakerServer::kGridTabletRoute).at(0).param("model"), "iPad2,1");
}

TEST_F(GridParseTest, AdOffersKeepsItsLaunchValueAndASuccessClearsRp) {
    // Set before startUp so that the very first request carries rp; the successful answer to that
    // request then clears the flag.
    grid()->setSendRewardedPushParam(true);
    startUp();
    EXPECT_EQ(gridRequests(primary).at(0).param("rp"), "true");
    EXPECT_EQ(gridRequests(primary).at(0).param("adOffers"), "false");
    EXPECT_FALSE(grid()->sendRewardedPushParam()) << "cleared by the successful load";
    // The answer of PurchaseWithOffers changes during the run, yet the second request still sends
    // "false". Reading the current value for each request would break this.
    PurchaseWithOffers::userDidReceivedGoodsViaAdOffer();
    EXPECT_TRUE(PurchaseWithOffers::didUserReceivedGoodsViaAdOffer());
    runFor(30);
    grid()->setForceGridRefreshFlag(true);
    grid()->updateGridItemsIfNeeded();
    ASSERT_TRUE(waitForLoads(2));
    EXPECT_EQ(gridRequests(primary).back().param("adOffers"), "false") << "fixed for the run";
    // After the flag is cleared the parameter is left out altogether; it is not sent as "false".
    EXPECT_FALSE(gridRequests(primary).back().param("rp"));
}

TEST_F(GridParseTest, PackTableFollowsEachFetchedDocument) {
    auto table = std::make_shared<TuftinPurchasePacks>();
    // The table is installed before the first fetch, so that the arriving document has a shared
    // table to rebuild.
    PurchasePacks::setSharedPurchasePacks(table);
    const auto before = table->getPackWithId("firstInstallPack");
    ASSERT_TRUE(before);
    EXPECT_EQ(before->getItemsCount(), 0) << "no grid yet";
    // The mark tells the old pack from a new one. Since this test still holds the old pack, its
    // address cannot be reused, which keeps the later comparison of pointers meaningful.
    before->setFreeFlag(true); // a change of the old table's pack
    primary.setGridDocument(fileText(std::string(TUFTIN_MAKER_FIXTURES) + "/grid-first-install.json"));
    startUp();
    EXPECT_EQ(grid()->purchasePacksPriorities(), (std::vector<std::string>{"firstInstallPack", "gridOnly"}));
    const auto firstInstall = table->getPackWithId("firstInstallPack");
    ASSERT_TRUE(firstInstall);
    EXPECT_NE(firstInstall, before) << "rebuilt with new packs";
    EXPECT_FALSE(firstInstall->freeFlag()) << "the change is gone";
    EXPECT_EQ(firstInstall->packType(), PurchasePackTypeFirstInstall);
    EXPECT_EQ(firstInstall->getItemAmount("toothpaste"), 5);
    EXPECT_EQ(firstInstall->price(), 0.0f);
    const auto gridOnly = table->getPackWithId("gridOnly");
    ASSERT_TRUE(gridOnly);
    EXPECT_EQ(gridOnly->packType(), PurchasePackTypeNone);
    // The comparison is exact, so the literal needs its f suffix: the double 1.99 is not equal to
    // the float nearest to it.
    EXPECT_EQ(gridOnly->price(), 1.99f);
    EXPECT_EQ(gridOnly->clickUrl(), primary.base() + "/buy");
    EXPECT_EQ(gridOnly->getItemAmountText("toothpaste"), "twenty");
    // A price of -1 stands apart from 0, which is a real price in the grid, as firstInstallPack
    // shows above.
    EXPECT_EQ(table->getPackWithId("daily")->price(), -1.0f) << "a catalogue pack the grid does not name";
    // The shared table outlives the test object, so it is taken out again to keep this one from
    // reaching later tests.
    PurchasePacks::setSharedPurchasePacks(nullptr);
}

} // namespace
