// App-install offers against the loopback offer service: the recommendation query and its stops,
// the cache, the icon, the cookies of an opened offer, the install check that credits packs, and
// the offer wall's pending reward.

#include "OffersFixture.h"

#include "platform/foundation/data/KeyedUnarchiver.h"

#include <set>

namespace offers_test {
namespace {

// The values are pasted into the JSON as they are, so a quote or backslash in an argument would
// break the body. The result is a bare object, which lets a test send it alone or place several in
// a list, and the description is built from the name so that both can be checked.
std::string recommendation(const std::string& name, const std::string& action, const std::string& icon = "") {
    return R"({"@actionUrl": ")" + action + R"(", "@appName": ")" + name + R"(", "@appIconUrl": ")" + icon +
           R"(", "@description": "about )" + name + R"("})";
}

// One entry of the install answer, with the pack, amount and opening time as name and value pairs
// in the cookie list. The amount is always "1" and installTimestamp is a fixed "1", so a credit of
// another size, or a match to an opening, cannot come from those two.
std::string install(const std::string& pack, const std::string& timestamp) {
    return R"({"installTimestamp": "1", "cookie": [{"@name": "rewardtype", "@value": ")" + pack +
           R"("}, {"@name": "amount", "@value": "1"}, {"@name": "timestamp", "@value": ")" + timestamp + R"("}]})";
}

class OffersTest : public OffersFixture {};

// The flags stop the work before the delegate is involved: it is not even told that there is no
// offer, whereas a failed request answers it with null. All three entry points are tried, since
// each could start a request by itself.
TEST_F(OffersTest, WithBothGridFlagsOffNothingIsAskedAndNothingAnswered) {
    const auto status = decodedStatus();
    auto waiter = std::make_shared<OfferWaiter>();
    status->appCircleOffers()->setDelegate(waiter);
    status->updateAppProviderOffers();
    status->appCircleOffers()->getNewFluryOffer();
    status->appCircleOffers()->checkForNewOffersOnFlurryServer();
    // Requests finish on the run loop, so the counts below mean something only once it has had
    // time to run.
    settle();
    EXPECT_EQ(offerService.totalHits(), 0);
    EXPECT_TRUE(waiter->answers.empty());
    EXPECT_FALSE(status->areAppCircleOffersAvailable());
}

TEST_F(OffersTest, RecommendationQueryDeliversAnOfferWithItsIcon) {
    enableAppCircle();
    const auto status = decodedStatus();
    const auto offers = status->appCircleOffers();
    // The recommendation is a single object here instead of a list, and its icon address points
    // back at the loopback service, so the whole delivery, image included, stays local.
    answer(kRecommendations, R"({"recommendation": )" +
                                 recommendation("Cats &amp; Dogs", "http://apps.test/a", offerService.url("/img/57.png")) +
                                 "}");
    auto waiter = std::make_shared<OfferWaiter>();
    offers->setDelegate(waiter);
    offers->getNewFluryOffer();
    // The delegate hears of the offer with its icon already attached, so waiting for its answer
    // also covers the image request that follows the query.
    platform::testing::runMainLoopUntil([&] { return !waiter->answers.empty(); });

    const auto asked = requests(kRecommendations);
    ASSERT_EQ(asked.size(), 1u);
    // The keys are compared as a vector, so their order in the query is checked as well as their
    // presence.
    EXPECT_EQ(queryKeys(asked[0]), (std::vector<std::string>{"apiAccessCode", "apiKey", "udid", "platform", "ipAddress"}));
    EXPECT_EQ(asked[0].param("apiAccessCode"), "QX7RB2MZPK5VNA8DLE6W");
    EXPECT_EQ(asked[0].param("apiKey"), "HB2FM2IFA1XBU8PUVJ9P");
    EXPECT_EQ(asked[0].param("udid"), "") << "nothing identifying leaves the app";
    EXPECT_EQ(asked[0].param("platform"), "IPHONE");
    EXPECT_EQ(asked[0].param("ipAddress"), kClientAddress);

    ASSERT_EQ(waiter->answers.size(), 1u) << "a single object is a list of one";
    const auto offer = waiter->answers[0];
    ASSERT_TRUE(offer);
    // The entity in the name is passed through undecoded, in the description too.
    EXPECT_EQ(offer->appName, "Cats &amp; Dogs");
    EXPECT_EQ(offer->referralUrl, "http://apps.test/a");
    EXPECT_EQ(offer->appDescription, "about Cats &amp; Dogs");
    ASSERT_TRUE(offer->appIcon);
    EXPECT_EQ(offer->appIcon->size().width, 57);
    EXPECT_EQ(offers->currentOffer(), offer);
    EXPECT_FALSE(offers->delegate()) << "one answer per request, then the delegate is let go";
    EXPECT_NE(offerService.requests(MakerServer::kImageRoute).at(0).header("Accept"), "application/json")
        << "not asked as JSON";
    EXPECT_EQ(asked[0].header("Accept"), "application/json");
    EXPECT_TRUE(status->areAppCircleOffersAvailable());
}

TEST_F(OffersTest, ASecondAskWithinAMinuteBeforeTheAnswerSendsAndAnswersNothing) {
    enableAppCircle();
    const auto offers = decodedStatus()->appCircleOffers();
    // The gate holds the answer back, so that the later asks surely fall between the request and
    // its answer.
    offerService.script(kRecommendations, {.body = R"({"recommendation": []})", .gated = true});
    auto first = std::make_shared<OfferWaiter>();
    offers->setDelegate(first);
    offers->getNewFluryOffer();
    platform::testing::runMainLoopUntil([&] { return offerService.hits(kRecommendations) == 1; });

    // 59 seconds is still inside the minute counted from the request at kNow, so both asks below
    // are dropped without queueing a second request or a second answer.
    clock().advance(59);
    offers->getNewFluryOffer();
    offers->getNewFluryOffer();
    offerService.gate().open();
    settle();
    EXPECT_EQ(offerService.hits(kRecommendations), 1);
    EXPECT_EQ(first->answers.size(), 1u) << "only the first request's answer";
    // The cache is dated by the arrival of the answer, kNow + 59, and not by the request at kNow.
    EXPECT_EQ(offers->cachedTime(), kNow + 59) << offerService.requests(kRecommendations).at(0).status;

    // A minute after the request, with the cache fresh (filled at the answer), no request either.
    clock().advance(2);
    // The clock is now at kNow + 61: the minute since the request is over, but the cache is 2
    // seconds old. The new delegate therefore gets its null from the empty cache, which counts as
    // filled.
    auto later = std::make_shared<OfferWaiter>();
    offers->setDelegate(later);
    offers->getNewFluryOffer();
    settle();
    EXPECT_EQ(offerService.hits(kRecommendations), 1);
    EXPECT_EQ(later->answers, std::vector<std::shared_ptr<AppCircleOffer>>{nullptr});
}

// An empty list is a valid answer: it replaces the cached offers and restarts their lifetime,
// unlike a failure, which leaves both alone. The clock steps of 601, 600 and 1 second walk over
// both sides of the lifetime's limit.
TEST_F(OffersTest, AnEmptyListEmptiesTheCacheAndTheEmptyCacheAnswersNothingFor600Seconds) {
    enableAppCircle();
    const auto offers = decodedStatus()->appCircleOffers();
    answer(kRecommendations, R"({"recommendation": [)" + recommendation("A", "http://a.test") + "," +
                                 recommendation("B", "http://b.test") + "]}");
    auto waiter = std::make_shared<OfferWaiter>();
    offers->setDelegate(waiter);
    offers->getNewFluryOffer();
    settle();
    ASSERT_EQ(offers->cachedOffers().size(), 2u);
    ASSERT_EQ(waiter->answers.size(), 1u);
    EXPECT_TRUE(waiter->answers[0]) << "no icon address: delivered without an icon";
    EXPECT_FALSE(waiter->answers[0]->appIcon);

    // The first fill is dated kNow, so at 601 seconds it has just expired and the next ask must go
    // to the service.
    clock().advance(601);
    answer(kRecommendations, R"({"recommendation": []})");
    // The delegate was let go after its first answer, so the same waiter has to be set again to
    // hear the second.
    offers->setDelegate(waiter);
    offers->getNewFluryOffer();
    settle();
    EXPECT_TRUE(offers->cachedOffers().empty());
    EXPECT_EQ(offers->cachedTime(), kNow + 601);
    EXPECT_EQ(waiter->answers.back(), nullptr);

    // The empty cache is dated kNow + 601 and is now exactly 600 seconds old, which still counts
    // as fresh. No loop runs between the ask and the check, which proves that the answer comes
    // within the call.
    clock().advance(600);
    offers->setDelegate(waiter);
    offers->getNewFluryOffer();
    EXPECT_EQ(waiter->answers.size(), 3u) << "answered at once from the cache";
    EXPECT_EQ(waiter->answers.back(), nullptr);
    EXPECT_EQ(offerService.hits(kRecommendations), 2);

    // One second more makes the age 601, and an expired cache is asked for again even though it
    // holds nothing.
    clock().advance(1);
    answer(kRecommendations, R"({"recommendation": []})");
    offers->getNewFluryOffer();
    settle();
    EXPECT_EQ(offerService.hits(kRecommendations), 3);
}

// Three usable offers and six asks give two full rounds: the first answer comes through the
// request and the other five from the cache.
TEST_F(OffersTest, CachedOffersCycleInShuffledOrderWithoutARequest) {
    enableAppCircle();
    const auto offers = decodedStatus()->appCircleOffers();
    // An entry that is not an object would be an offer with nothing to open: left out.
    answer(kRecommendations, R"({"recommendation": [)" + recommendation("A", "http://a.test") + "," +
                                 recommendation("B", "http://b.test") + R"(, "junk", )" +
                                 recommendation("C", "http://c.test") + "]}");
    auto waiter = std::make_shared<OfferWaiter>();
    offers->setDelegate(waiter);
    offers->getNewFluryOffer();
    settle();
    // The five steps add up to 50 seconds, well within the cache's 600. They also lie within a
    // minute of the request, which shows that the minute holds back asks only while the answer is
    // outstanding.
    for (int i = 0; i < 5; ++i) {
        clock().advance(10);
        offers->setDelegate(waiter);
        offers->getNewFluryOffer();
    }
    ASSERT_EQ(offers->cachedOffers().size(), 3u);
    ASSERT_EQ(waiter->answers.size(), 6u);
    // The shuffle makes the order unpredictable, so the first round is compared as a set: each
    // offer must appear once before one repeats.
    std::set<std::string> firstCycle;
    for (int i = 0; i < 3; ++i)
        firstCycle.insert(*waiter->answers[static_cast<std::size_t>(i)]->appName);
    EXPECT_EQ(firstCycle, (std::set<std::string>{"A", "B", "C"}));
    // The second round must return the same objects in the same order, so answers 3, 4 and 5 equal
    // answers 0, 1 and 2. A fresh shuffle for each round would break this.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(waiter->answers[static_cast<std::size_t>(i + 3)], waiter->answers[static_cast<std::size_t>(i)]);
    EXPECT_EQ(offerService.hits(kRecommendations), 1);
}

TEST_F(OffersTest, FailedAnswersDeliverNothingAndKeepTheCache) {
    enableAppCircle();
    const auto offers = decodedStatus()->appCircleOffers();
    answer(kRecommendations, R"({"recommendation": [)" + recommendation("A", "http://a.test") + "]}");
    auto waiter = std::make_shared<OfferWaiter>();
    offers->setDelegate(waiter);
    offers->getNewFluryOffer();
    settle();
    ASSERT_EQ(offers->cachedOffers().size(), 1u);
    // Failures must not move this time. If one did, the old offers would look fresh again and the
    // next ask would not reach the service.
    const double filled = offers->cachedTime();

    // The first, second and last bodies hold a well-formed empty recommendation list, so taking
    // one at face value would empty the cache. Status, outer type and a complete transfer each
    // have to be checked on their own.
    const struct {
        const char* what;
        platform::testing::ScriptedAnswer answer;
    } failures[] = {
        {"server error", {.status = 500, .body = R"({"recommendation": []})"}},
        {"a list, not an object", {.body = R"([{"recommendation": []}])"}},
        {"not JSON", {.body = "<html>busy</html>"}},
        {"connection dropped", {.body = R"({"recommendation": []})", .dropAfterHeaders = true}},
    };
    // Starts at 1 for the request that filled the cache; each failure then adds exactly one, so
    // there is no automatic retry.
    int hits = 1;
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        // Each step takes the ask past the minute since the last request, and the cache, whose
        // date stays put, is past its lifetime throughout.
        clock().advance(601);
        offerService.script(kRecommendations, failure.answer);
        offers->setDelegate(waiter);
        offers->getNewFluryOffer();
        settle();
        EXPECT_EQ(offerService.hits(kRecommendations), ++hits);
        // The expired offer stays in the cache but is not handed out in place of the failed
        // answer.
        EXPECT_EQ(waiter->answers.back(), nullptr);
        EXPECT_EQ(offers->cachedOffers().size(), 1u);
        EXPECT_EQ(offers->cachedTime(), filled);
    }
    // Offline (no service address): the same at once, without touching the network.
    platform::ServiceEndpoints::resetForTesting();
    clock().advance(601);
    offers->setDelegate(waiter);
    offers->getNewFluryOffer();
    // Five answers are the first fill and the four failures. The sixth must not arrive inside the
    // call, so a caller sees the same order of events offline as online.
    EXPECT_EQ(waiter->answers.size(), 5u) << "answered from the run loop, as a request would be";
    runUntilIdle();
    EXPECT_EQ(offerService.hits(kRecommendations), hits);
    EXPECT_EQ(waiter->answers.size(), 6u);
    EXPECT_EQ(waiter->answers.back(), nullptr);
}

// With an address that is not a text the query is not sent, and the delegate gets no answer, not
// even null.
TEST_F(OffersTest, TheClientAddressMustBeAText) {
    // Starts from the ordinary grid and changes only the address, so nothing else in the grid can
    // be the reason that no request goes out.
    auto grid = platform::Json::parse(
        platform::FileSystem::readText(std::string(TUFTIN_STORE_FIXTURES) + "/grid_packs.json").value_or(""));
    grid->dictionary()->set("ip", platform::Dictionary{{"v4", kClientAddress}});
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(), platform::Json::serialize(*grid)));
    // The changed grid is on disk before the state is reset and the status is made, so that the
    // status works from the new file.
    resetMarketingStateForTesting();
    enableAppCircle();
    const auto offers = decodedStatus()->appCircleOffers();
    auto waiter = std::make_shared<OfferWaiter>();
    offers->setDelegate(waiter);
    offers->getNewFluryOffer();
    settle();
    EXPECT_EQ(offerService.totalHits(), 0);
    EXPECT_TRUE(waiter->answers.empty());
}

// Each name gets the prefix c_ and the pairs keep the order in which they were given: rewardtype
// comes before amount. Values are escaped byte by byte as UTF-8, so one accented letter becomes
// two escapes.
TEST_F(OffersTest, CookiePairsAreEscapedAndJoinTheReferralUrl) {
    const struct {
        platform::Dictionary cookies;
        const char* query;
    } cases[] = {
        {{{"rewardtype", "freetoothpastepack"}, {"amount", "1"}, {"timestamp", "415706400.000"}},
         "c_rewardtype=freetoothpastepack&c_amount=1&c_timestamp=415706400.000"},
        {{{"rewardtype", "two words"}, {"note", "a&b=c#d%"}}, "c_rewardtype=two%20words&c_note=a&b=c%23d%25"},
        {{{"name", "Caf\u00e9"}}, "c_name=Caf%C3%A9"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(AppCircleOffers::createCookiesQueryStringFromDict(c.cookies), c.query);
    }
    // No dictionary gives no string, which differs from the empty string that an empty dictionary
    // gives.
    EXPECT_EQ(AppCircleOffers::createCookiesQueryStringFromDict(std::nullopt), std::nullopt);

    // The timestamp is the current clock with exactly three decimals, here kNow. The install check
    // later compares this text, so its format must stay the same in the URL and in the record.
    EXPECT_EQ(AppCircleOffers::getUserCookiesStringForOffer("freetoothpastepack", 1),
              "c_rewardtype=freetoothpastepack&c_amount=1&c_timestamp=415706400.000");
    // A referral URL without a query gets "?": joined with "&" the cookies would name a path.
    EXPECT_EQ(AppCircleOffers::offerUrlWithCookies("http://o.test/offer", "c_a=1"), "http://o.test/offer?c_a=1");
    EXPECT_EQ(AppCircleOffers::offerUrlWithCookies("http://o.test/offer?id=7", "c_a=1"), "http://o.test/offer?id=7&c_a=1");
}

TEST_F(OffersTest, OpeningAnOfferRecordsItsTimestampSavesAndLeavesForTheUrl) {
    const auto status = decodedStatus();
    auto offer = std::make_shared<AppCircleOffer>();
    offer->referralUrl = "http://o.test/offer";
    // A quarter of a second shows up in the decimals as .250 and is exact in a double, so the
    // saved time can be compared for equality further down.
    clock().advance(0.25);
    status->appCircleOffers()->openOfferUrl(offer, "freetoothpastepack", 1);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0],
              "http://o.test/offer?c_rewardtype=freetoothpastepack&c_amount=1&c_timestamp=415706400.250");
    // The recorded key is the very text sent in the URL. That is how an install reported later
    // finds the opening it belongs to.
    EXPECT_EQ(status->appCircleOffers()->installTimestampKeys(), std::set<std::string>{"415706400.250"});
    // Saved before the user left.
    EXPECT_EQ(TuftinCharacterStatus::loadStatus()->appCircleInstalls(), std::vector<double>{kNow + 0.25});

    // An offer without an address opens nothing and records nothing.
    status->appCircleOffers()->openOfferUrl(std::make_shared<AppCircleOffer>(), "freetoothpastepack", 1);
    EXPECT_EQ(opened().size(), 1u);
    EXPECT_EQ(status->appCircleOffers()->installTimestampKeys()->size(), 1u);
}

// The timestamp is the claim ticket: an install pays only if its timestamp is among the recorded
// openings, and paying removes it. The second entry for 415706000.000 therefore finds nothing, and
// 415000000.000 was never opened here.
TEST_F(OffersTest, InstallsCreditEachOpenedOfferOnceAndShowTheBubbleOnce) {
    answer(kInstalls, R"({"incentivizedInstall": [)" + install("freetoothpastepack", "415706000.000") + "," +
                          install("freetoothpastepack", "415706000.000") + "," + install("AdColony", "415705000.500") +
                          "," + install("AdColony", "415000000.000") + "]}");
    // The openings become 415706000.000, 415705000.500 and 415706390.000, and decoding them starts
    // the check by itself. The answer has to be scripted before this line.
    const auto status = decodedStatus(std::vector<double>{kNow - 400, kNow - 1399.5, kNow - 10});
    // Read before the loop runs, because the credits arrive only with the answer.
    const int before = status->toothpasteCount();
    settle();
    // Both cookies say amount 1, yet the second pack pays 3, so the cookie's amount alone does not
    // decide the credit.
    EXPECT_EQ(status->toothpasteCount(), before + 1 + 3) << "a timestamp named twice pays once; a stranger's none";
    // The opening that the answer did not name stays recorded, so a later check can still pay it.
    EXPECT_EQ(status->appCircleOffers()->installTimestampKeys(), std::set<std::string>{"415706390.000"});
    EXPECT_EQ(screen->looks, 1);

    const auto asked = requests(kInstalls);
    ASSERT_EQ(asked.size(), 1u);
    // The device key is spelled in capitals here and in small letters in the recommendation query;
    // each query has its own names.
    EXPECT_EQ(queryKeys(asked[0]), (std::vector<std::string>{"apiAccessCode", "apiKey", "UDID", "phoneIdPrefix"}));
    EXPECT_EQ(asked[0].param("UDID"), "");
    EXPECT_EQ(asked[0].param("phoneIdPrefix"), "IPHONE");
}

TEST_F(OffersTest, ASingleInstallObjectIsAListOfOne) {
    answer(kInstalls, R"({"incentivizedInstall": )" + install("AdColony", "415706000.000") + "}");
    const auto status = decodedStatus(std::vector<double>{kNow - 400});
    const int before = status->toothpasteCount();
    settle();
    EXPECT_EQ(status->toothpasteCount(), before + 3);
    // Once the last opening is paid the result is an empty set, not an absent one.
    EXPECT_EQ(status->appCircleOffers()->installTimestampKeys(), std::set<std::string>{});
}

TEST_F(OffersTest, FailedInstallChecksKeepTheTimestampsUntilTheyExpire) {
    for (const int code : {500, 200}) {
        SCOPED_TRACE(code);
        // The 500 answer names the recorded opening, so it would pay if the status were ignored;
        // the 200 answer has a good status but an unreadable body.
        answer(kInstalls, code == 500 ? install("AdColony", "415706000.000") : "not json", code);
        const auto status = decodedStatus(std::vector<double>{kNow - 400});
        const int before = status->toothpasteCount();
        settle();
        EXPECT_EQ(status->toothpasteCount(), before);
        EXPECT_EQ(status->appCircleOffers()->installTimestampKeys(), std::set<std::string>{"415706000.000"});
        EXPECT_EQ(screen->looks, 0);
    }
    EXPECT_EQ(offerService.hits(kInstalls), 2);

    // Saved while fresh, loaded when both are older than a day: emptied at load, nothing asked.
    clock().setNow(kNow);
    auto fresh = TuftinCharacterStatus::newStatus();
    fresh->setAppCircleInstalls(std::vector<double>{kNow - 400, kNow - 5});
    fresh->saveNewStatusNow();
    // Measured from here the openings are 86796 and 86401 seconds old, both beyond the 86400 of a
    // day.
    clock().setNow(kNow + 86396);
    const auto status = TuftinCharacterStatus::loadStatus();
    settle();
    EXPECT_EQ(status->appCircleOffers()->installTimestampKeys(), std::set<std::string>{});
    EXPECT_EQ(offerService.hits(kInstalls), 2);
    // The boundary: exactly a day old is kept, a second more is not.
    status->appCircleOffers()->setInstallTimestampKeys(std::set<std::string>{"415706396.000", "415706395.000"});
    EXPECT_EQ(status->appCircleOffers()->installTimestampKeys(), std::set<std::string>{"415706396.000"});
    status->appCircleOffers()->setInstallTimestampKeys(std::nullopt);
    EXPECT_EQ(status->appCircleOffers()->installTimestampKeys(), std::set<std::string>{});
}

TEST_F(OffersTest, OfflineTheInstallCheckAsksNothingAndKeepsTheOpenings) {
    // The address must be gone before the status is decoded, since decoding starts the check.
    platform::ServiceEndpoints::resetForTesting();
    const auto status = decodedStatus(std::vector<double>{kNow - 400});
    runUntilIdle();
    EXPECT_EQ(offerService.totalHits(), 0);
    EXPECT_EQ(status->appCircleOffers()->installTimestampKeys(), std::set<std::string>{"415706000.000"});
}

// The wall reports no timestamp, so it remembers only the pack of the last opening and pays that
// when the points are spent. Paying clears the memory, so the repeated success call credits
// nothing and shows no second bubble.
TEST_F(OffersTest, TheOfferWallKeepsTheOpenedPackAndCreditsItOnce) {
    const auto status = decodedStatus();
    const auto wall = status->tapJoyOffers();
    auto offer = std::make_shared<AppCircleOffer>();
    offer->referralUrl = "http://wall.test/offer";
    offer->isTapJoyOffer = true;
    // The cookies serve only to name the pack here: its rewardtype becomes the pending reward.
    wall->openOfferUrl(offer, AppCircleOffers::getUserCookiesForOffer("AdColony", 1));
    EXPECT_EQ(wall->lastPendingReward(), "AdColony");
    EXPECT_EQ(opened(), std::vector<std::string>{"http://wall.test/offer"}) << "no cookies on the wall's URL";
    EXPECT_EQ(TuftinCharacterStatus::loadStatus()->tapJoyPendingReward(), "AdColony") << "saved before leaving";

    const int before = status->toothpasteCount();
    wall->gotTapJoyPointsSpentSuccess();
    wall->gotTapJoyPointsSpentSuccess();
    EXPECT_EQ(status->toothpasteCount(), before + 3);
    EXPECT_EQ(wall->lastPendingReward(), std::nullopt);
    EXPECT_EQ(screen->looks, 1);
}

TEST_F(OffersTest, TheOfferWallAnswersItsDelegateOnceAndAnnouncesOffers) {
    const auto wall = decodedStatus()->tapJoyOffers();
    std::vector<std::string> notices;
    std::vector<std::shared_ptr<platform::Object>> objects;
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : {TapJoyOffers::kLoadSuccessNotification, TapJoyOffers::kLoadFailedNotification})
        center.addObserver(name, nullptr, [&](const platform::Notification& n) {
            notices.push_back(n.name);
            objects.push_back(n.object);
        });
    auto waiter = std::make_shared<OfferWaiter>();
    wall->setDelegate(waiter);
    auto offer = std::make_shared<AppCircleOffer>();
    // The first call answers the delegate and lets it go. The second and the failure after it find
    // none, yet each still posts its notification.
    wall->notifyNewOfferAvailable(offer);
    wall->notifyNewOfferAvailable(offer);
    wall->didFailWithMessage("no fill");
    EXPECT_EQ(waiter->answers.size(), 1u);
    EXPECT_EQ(wall->currentOffer(), offer);
    EXPECT_EQ(notices, (std::vector<std::string>{"TapJoyOffersLoadSuccess", "TapJoyOffersLoadSuccess",
                                                 "TapJoyOffersLoadFailed"}));
    // A success carries the offer as its object, a failure carries none.
    EXPECT_EQ(objects[0], offer);
    EXPECT_EQ(objects[2], nullptr);
    // The wall keeps a current offer but no cache, so the offer announced above cannot be fetched
    // again this way.
    EXPECT_FALSE(wall->hasAnOfferInCache());
    EXPECT_EQ(wall->getNewOfferFromCache(), nullptr);
}

// The device kind is an override so that the fixture has it before the status and its queries are
// built.
class TabletOffersTest : public OffersFixture {
protected:
    platform::DeviceProfile::Kind deviceKind() const override { return platform::DeviceProfile::Kind::RetinaPad; }
};

TEST_F(TabletOffersTest, TabletsSendTheirKeyAndPlatformButThePhonePrefix) {
    answer(kInstalls, R"({"incentivizedInstall": []})");
    enableAppCircle();
    // One recent opening is needed, because without a recorded opening the install check sends no
    // request and there would be nothing to inspect.
    const auto offers = decodedStatus(std::vector<double>{kNow - 5})->appCircleOffers();
    answer(kRecommendations, R"({"recommendation": []})");
    offers->setDelegate(std::make_shared<OfferWaiter>());
    offers->getNewFluryOffer();
    settle();
    const auto installs = requests(kInstalls);
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs[0].param("apiKey"), "JN9ZG1LUA0HKXJ8CSW8O");
    EXPECT_EQ(installs[0].param("phoneIdPrefix"), "IPHONE");
    const auto recommendations = requests(kRecommendations);
    ASSERT_EQ(recommendations.size(), 1u);
    EXPECT_EQ(recommendations[0].param("apiKey"), "JN9ZG1LUA0HKXJ8CSW8O");
    // The recommendation query names the tablet platform, while the install query above keeps the
    // phone prefix even with the tablet key.
    EXPECT_EQ(recommendations[0].param("platform"), "IPAD");
}

} // namespace
} // namespace offers_test
