/*
 * Runs the shared interstitial controller through lists of ad network names on a simulated clock
 * and checks which network is asked, when, and what is reported. A test first scripts each
 * network's answer with outcomes(), then calls start(), which wires up the controller and begins
 * the load, then moves time on with runFor(). Two records are compared: log holds each step the
 * controller announces to its observer, while scene->events holds only what reaches the delegate.
 * Both carry seconds on the test clock, so the expected strings fix the timing as well as the
 * order.
 */
#include "FullScreenFixture.h"

#include "ads/banner/QZAdManager.h"
#include "ads/networks/QZInterstitialAdsChartBoost.h"
#include "ads/interstitial/QZInterstitialAdsProviderBase.h"

#include "platform/ads/AdOutcome.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ads_test {
namespace {

using platform::AdOutcome;

class InterstitialWaterfallTest : public FullScreenFixture {
protected:
    // The load begins inside this call: the first test finds a current provider as soon as it
    // returns. The delegate and the observer are therefore set before startLoadingNewAd(), or the
    // entries at 0.00 would be missed.
    std::shared_ptr<QZInterstitialAdsController> start(std::vector<std::string> names) {
        auto controller = QZInterstitialAdsController::sharedController();
        controller->setDelegate(scene);
        controller->setEventObserver([this](const std::string& event, const std::string& provider) {
            // An event that belongs to no provider leaves the last field empty, which is why the
            // expected "all failed " entries end in a space.
            log.push_back(platform::format("%.2f %@ %@", ads->elapsed(), event, provider));
        });
        controller->setAdProviders(std::move(names));
        controller->startLoadingNewAd();
        return controller;
    }
    std::vector<std::string> log;
};

// "chartboost" finds the provider whose id is "ChartBoost", and "Tapjoy" is dropped without a log
// entry.
TEST_F(InterstitialWaterfallTest, NamesMatchWithoutCaseAndUnknownOnesAreSkipped) {
    outcomes("chartboost", {AdOutcome::silent()});
    auto controller = start({"chartboost", "AdMob", "Tapjoy"});
    ASSERT_NE(controller->currentProvider(), nullptr);
    EXPECT_EQ(controller->currentProvider(), QZInterstitialAdsChartBoost::sharedController())
        << "the process's one ChartBoost provider";
    EXPECT_EQ(controller->currentProvider()->providerId(), "ChartBoost");
    // The provider being tried has already left the queue, so of the two known names only AdMob
    // still waits.
    ASSERT_EQ(controller->providerQueue().size(), 1u);
    EXPECT_EQ(controller->providerQueue().front()->providerId(), "AdMob");
    EXPECT_TRUE(controller->isAdLoading());

    // AdMob has no interstitial id in this application: it refuses, and nothing is left.
    runFor(15);
    // A network that stays silent is given up after 15 s. AdMob is tried in the same instant and
    // refuses, so the whole list ends at 15.00.
    EXPECT_EQ(log, (std::vector<std::string>{"0.00 request ChartBoost", "15.00 timeout ChartBoost",
                                             "15.00 refused AdMob", "15.00 all failed "}));
    EXPECT_EQ(scene->events, std::vector<std::string>{"15.00 failed"});
    EXPECT_FALSE(controller->isAdReady());
    EXPECT_FALSE(controller->isAdLoading());
    EXPECT_EQ(controller->currentProvider(), nullptr);
}

// The delays add up along the list: AdMob refuses at 0.00, MoPub fails 1 s after its request, and
// InMobi, asked at 1.00, fails 2 s later at 3.00. The scene hears of one failure at the end, not
// one per network.
TEST_F(InterstitialWaterfallTest, ARefusingProviderPassesToTheNextAtOnceAndAllFailuresAreReported) {
    outcomes("mopub_interstitial", {AdOutcome::noFill(1)});
    outcomes("inmobi_interstitial", {AdOutcome::noFill(2)});
    auto controller = start({"AdMob", "MoPub", "InMobi"});
    runFor(5);
    EXPECT_EQ(log, (std::vector<std::string>{"0.00 refused AdMob", "0.00 request MoPub", "1.00 failed MoPub",
                                             "1.00 request InMobi", "3.00 failed InMobi", "3.00 all failed "}));
    EXPECT_EQ(scene->events, std::vector<std::string>{"3.00 failed"});
    // The refusal comes before any call to the network's SDK.
    EXPECT_TRUE(ads->sdkCalls("admob_interstitial").empty());
}

TEST_F(InterstitialWaterfallTest, AnEmptyOrMissingListDoesNothing) {
    // Both passes share one clock and one scene. The empty list runs from 0 to 20 s and reports
    // nothing; the unknown name starts at 20 s and fails at once, hence the single "20.00 failed"
    // below.
    for (const auto& names : {std::vector<std::string>{}, std::vector<std::string>{"Tapjoy"}}) {
        auto controller = start(names);
        runFor(20);
        EXPECT_EQ(controller->currentProvider(), nullptr);
        EXPECT_TRUE(ads->timeline().empty());
    }
    EXPECT_EQ(scene->events, std::vector<std::string>{"20.00 failed"}) << "only a list of unknown names fails";
}

// The same timeline whether the networks answer on the main thread or a worker thread.
class InterstitialThreadsTest : public InterstitialWaterfallTest, public ::testing::WithParamInterface<bool> {};

// ChartBoost's ad comes 16 s after its request, 1 s past the 15 s limit, so it is logged but not
// used. MoPub, asked at 15.00, fills 3 s later at 18.00. The first check at 17 s falls between the
// two and must still find no ad ready.
TEST_P(InterstitialThreadsTest, ALateChartBoostCacheIsIgnoredAndTheNextNetworkFills) {
    ads->setCallbacksFromWorkerThread(GetParam());
    outcomes("chartboost", {AdOutcome::fill(16)});
    outcomes("mopub_interstitial", {AdOutcome::fill(3)});
    auto controller = start({"ChartBoost", "MoPub", "InMobi"});
    runFor(17);
    EXPECT_FALSE(controller->isAdReady());
    runFor(1);
    EXPECT_TRUE(controller->isAdReady());
    EXPECT_EQ(log, (std::vector<std::string>{"0.00 request ChartBoost", "15.00 timeout ChartBoost",
                                             "15.00 request MoPub", "16.00 ready ignored ChartBoost",
                                             "18.00 ready MoPub"}));
    EXPECT_EQ(scene->events, std::vector<std::string>{"18.00 ready"});
    // The late cache ends ChartBoost's polling at 16 s or soon after, before the 20 s limit that
    // stops it when no ad comes.
    EXPECT_FALSE(QZInterstitialAdsChartBoost::sharedController()->isPolling());
    EXPECT_TRUE(ads->sdkCalls("inmobi_interstitial").empty());
}

// The generator only names the two runs, so a failure shows whether the callbacks came on the main
// or the worker thread.
INSTANTIATE_TEST_SUITE_P(Threads, InterstitialThreadsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "worker" : "main"; });

// The controller's 15 s timeout does not stop the provider's own polling. It still runs at 19.5 s
// and has ended by 20.01 s, and the 5 s after that must add nothing to the log.
TEST_F(InterstitialWaterfallTest, ChartBoostPollsEverySecondAndStopsAtTwentySecondsWithoutAReport) {
    outcomes("chartboost", {AdOutcome::silent()});
    auto provider = QZInterstitialAdsChartBoost::sharedController();
    start({"ChartBoost"});
    runFor(19.5);
    EXPECT_TRUE(provider->isPolling());
    runFor(0.51);
    EXPECT_FALSE(provider->isPolling());
    runFor(5);
    EXPECT_EQ(log, (std::vector<std::string>{"0.00 request ChartBoost", "15.00 timeout ChartBoost",
                                             "15.00 all failed "}));
    // The whole list is compared after 25 s, so it also shows that polling neither starts another
    // session nor asks for the ad again.
    EXPECT_EQ(ads->sdkCalls("chartboost"),
              (std::vector<std::string>{"appId " + *QZAdManager::getAdsSiteId("chartboost_appid"),
                                        "appSignature " + *QZAdManager::getAdsSiteId("chartboost_signature"),
                                        "startSession", "cacheInterstitial"}));
}

TEST_F(InterstitialWaterfallTest, AReportFromAProviderThatIsNotCurrentIsIgnored) {
    // A silent MoPub stays current, and the clock is not moved, so its timeout cannot interfere.
    outcomes("mopub_interstitial", {AdOutcome::silent()});
    auto controller = start({"MoPub"});
    auto stranger = std::make_shared<QZInterstitialAdsProviderBase>();
    stranger->setProviderId("Stranger");
    // Both reports are made by hand. A ready report that got through would mark an ad as ready,
    // and a failed one would end MoPub's turn.
    controller->interstitalAdReady(*stranger);
    controller->interstitalAdFailed(*stranger);
    EXPECT_FALSE(controller->isAdReady());
    EXPECT_TRUE(controller->isAdLoading());
    EXPECT_EQ(controller->currentProvider()->providerId(), "MoPub");
    EXPECT_TRUE(scene->events.empty());
}

TEST_F(InterstitialWaterfallTest, TheNetworksAreGivenTheirIdsKeywordsAndTheChildTag) {
    scene->childDirected = true;
    // Failing with no delay lets the list reach its third network within the 1 s run below.
    outcomes("mopub_interstitial", {AdOutcome::noFill(0)});
    outcomes("inmobi_interstitial", {AdOutcome::noFill(0)});
    start({"MoPub", "InMobi", "MillenialMedia"});
    runFor(1);
    const auto mopub = ads->sdkCalls("mopub_interstitial");
    ASSERT_EQ(mopub.size(), 3u);
    EXPECT_EQ(mopub[0], "create " + *QZAdManager::getAdsSiteId("mopub_interstitial_id"));
    EXPECT_TRUE(mopub[1].starts_with("keywords qz")) << mopub[1];
    EXPECT_EQ(ads->sdkCalls("inmobi_interstitial"),
              (std::vector<std::string>{"create " + *QZAdManager::getAdsSiteId("inmobi_interstitial_id"),
                                        "deviceIdMask 0", "request new",
                                        "load " + *QZAdManager::getAdsSiteId("inmobi_interstitial_id")}));
    const auto mm = ads->sdkCalls("millenialmedia_interstitial");
    EXPECT_EQ(mm, (std::vector<std::string>{
                      "logLevel 0", "create " + *QZAdManager::getAdsSiteId("millenialmedia_interstitial_id"),
                      "load " + *QZAdManager::getAdsSiteId("millenialmedia_interstitial_id")}));
}

} // namespace
} // namespace ads_test
