/*
 * Drives a loaded interstitial from display to close through the shared controller and checks what
 * the scene sees: the dimming overlay, the pause and the resume. Most tests load one simulated
 * network first, clear the scene's events and then display, so the first recorded event is a pause
 * at 1.50. The simulator closes the ad, and short runs of the clock on either side of a delay pin
 * down when the resume comes. Other tests cover displays that are refused or go unanswered, and
 * what single networks do in their own way.
 */
#include "FullScreenFixture.h"

#include "ads/networks/QZInterstitialAdsChartBoost.h"
#include "ads/networks/QZInterstitialAdsDoMob.h"
#include "ads/interstitial/QZInterstitialAdsProviderBase.h"
#include "shell/QZBaseViewController.h"

#include "ads/banner/QZAdManager.h"

#include "platform/ads/AdNetworkBanner.h"
#include "platform/ads/AdNetworkInterstitial.h"
#include "platform/ads/AdOutcome.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ads/ChartBoostClient.h"
#include "platform/ui/views/ActivityIndicator.h"

#include <gtest/gtest.h>

namespace ads_test {
namespace {

using platform::AdOutcome;

// A network that loads at once and then will not show.
class RefusingProvider final : public QZInterstitialAdsProviderBase {
public:
    // Reports ready 0.5 s after the request, which is where the "0.50 ready" event of its test
    // comes from. The object hands itself to the run loop along with the delayed call.
    bool requestNewAd() override {
        platform::RunLoop::main().performAfterDelay(shared_from_this(), 0.5, [this] { reportReady(); });
        return true;
    }
    bool isAdReady() override { return true; }
    // Refuses although isAdReady says true, the one combination that takes the controller past its
    // readiness check and into a failed display.
    bool displayAd() override { return false; }
};

class InterstitialDisplayTest : public FullScreenFixture {
protected:
    // The controller with a loaded interstitial of the network.
    std::shared_ptr<QZInterstitialAdsController> loaded(const std::string& name, const std::string& network) {
        // The answer after 1 s lies inside the 1.5 s run, so a test that calls this first has its
        // clock at 1.50 on return.
        outcomes(network, {AdOutcome::fill(1)});
        auto controller = QZInterstitialAdsController::sharedController();
        controller->setDelegate(scene);
        controller->setAdProviders({name});
        controller->startLoadingNewAd();
        runFor(1.5);
        // An expectation, because gtest's fatal assertions cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(controller->isAdReady());
        scene->events.clear();
        return controller;
    }
    // Looks for the controller's current overlay among the scene's own subviews, so an overlay the
    // controller still holds but has taken off the scene counts as down.
    bool overlayUp() const {
        for (const auto& view : scene->view()->subviews())
            if (view == QZInterstitialAdsController::sharedController()->activityOverlay())
                return true;
        return false;
    }
};

TEST_F(InterstitialDisplayTest, NothingIsShownOfflineOrWithoutALoadedAd) {
    auto controller = QZInterstitialAdsController::sharedController();
    EXPECT_FALSE(controller->displayLoadedAd(scene)) << "nothing loaded";
    controller = loaded("InMobi", "inmobi_interstitial");
    // Goes offline with the ad already loaded, so the refusal below comes from the network state
    // and not from a missing ad.
    reach->setStatus(platform::NetworkStatus::None);
    runFor(0.1);
    EXPECT_FALSE(controller->displayLoadedAd(scene));
    EXPECT_EQ(controller->activityOverlay(), nullptr);
    EXPECT_TRUE(scene->events.empty());
    EXPECT_EQ(scene->view()->subviews().size(), 0u);
}

TEST_F(InterstitialDisplayTest, TheOverlayDimsUntilTheAdCoversTheSceneWhichResumesAfterTheClose) {
    // Has the simulator report from another thread, so the callback cannot arrive inside
    // displayLoadedAd. That leaves a moment in which the overlay can be examined.
    ads->setCallbacksFromWorkerThread(true);
    auto controller = loaded("InMobi", "inmobi_interstitial");
    ASSERT_TRUE(controller->displayLoadedAd(scene));
    // The network's report comes from its thread: until then the screen is dimmed.
    ASSERT_TRUE(overlayUp());
    const auto overlay = controller->activityOverlay();
    EXPECT_EQ(overlay->backgroundColor(), platform::Color::black());
    EXPECT_DOUBLE_EQ(overlay->alpha(), 0.7);
    EXPECT_EQ(overlay->frame(), platform::Rect::make(0, 0, 320, 548)) << "the screen below the status bar";
    ASSERT_EQ(overlay->subviews().size(), 1u);
    auto spinner = std::dynamic_pointer_cast<platform::ActivityIndicator>(overlay->subviews().front());
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->style(), platform::ActivityIndicatorStyle::whiteLarge);
    EXPECT_TRUE(spinner->isAnimating());
    // The middle of the overlay: half of 320 is 160 and half of 548 is 274.
    EXPECT_EQ(spinner->center(), (platform::Point{160, 274}));

    runFor(0.01);
    EXPECT_FALSE(overlayUp()) << "gone when the ad covers the screen";
    EXPECT_EQ(scene->events, std::vector<std::string>{"1.50 pause"});
    // Being on screen does not use the ad up; the controller gives it up only once it has been
    // closed.
    EXPECT_TRUE(controller->isAdReady()) << "until it is dismissed";

    runFor(2);
    ASSERT_TRUE(ads->closeFullScreen("inmobi_interstitial"));
    // The close happens at 3.51. At 3.519 the scene is still paused and at 3.521 it has resumed,
    // so the resume follows the close by 0.01 s.
    runFor(0.009);
    EXPECT_EQ(scene->events.size(), 1u);
    runFor(0.002);
    EXPECT_EQ(scene->events, (std::vector<std::string>{"1.50 pause", "3.52 resume"}));
    EXPECT_FALSE(controller->isAdReady());
}

TEST_F(InterstitialDisplayTest, AnOverlayWhoseAdNeverShowsGoesAfterTenSeconds) {
    outcomes("chartboost", {AdOutcome::fill(1)});
    auto controller = QZInterstitialAdsController::sharedController();
    controller->setDelegate(scene);
    controller->setAdProviders({"ChartBoost"});
    controller->startLoadingNewAd();
    runFor(1.5);
    ASSERT_TRUE(controller->isAdReady());
    // The client's question goes unanswered: another delegate took it.
    struct Mute : platform::ChartBoostDelegate {
        bool shouldRequestInterstitial(const std::string&) override { return true; }
        // Refusing here keeps the ad off the screen, and since the provider is no longer the
        // delegate, the controller hears nothing of it.
        bool shouldDisplayInterstitial(const std::string&) override { return false; }
        void didFailToLoadInterstitial(const std::string&) override {}
        void didDismissInterstitial(const std::string&) override {}
        void didCloseInterstitial(const std::string&) override {}
        void didClickInterstitial(const std::string&) override {}
    };
    // Held by this test until its end, so the client has a live delegate for the whole wait.
    auto mute = std::make_shared<Mute>();
    // Replaced only after loading, because the provider has to receive the load's callbacks for
    // the ad to become ready.
    platform::ChartBoostClient::sharedChartBoost()->setDelegate(mute);
    // The display counts as started even though nothing will appear, so only the time limit can
    // clear the overlay. The checks at 9.9 s and 10.1 s enclose it.
    ASSERT_TRUE(controller->displayLoadedAd(scene));
    runFor(9.9);
    EXPECT_TRUE(overlayUp());
    runFor(0.2);
    EXPECT_FALSE(overlayUp());
}

TEST_F(InterstitialDisplayTest, ARefusedDisplayLeavesNoOverlay) {
    // Registered as "Refusing" and selected below as "refusing", so the lookup has to ignore
    // letter case.
    QZInterstitialAdsController::addProviderForTesting("Refusing", [] { return std::make_shared<RefusingProvider>(); });
    auto controller = QZInterstitialAdsController::sharedController();
    controller->setDelegate(scene);
    controller->setAdProviders({"refusing"});
    controller->startLoadingNewAd();
    runFor(1);
    ASSERT_TRUE(controller->isAdReady());
    EXPECT_FALSE(controller->displayLoadedAd(scene));
    EXPECT_EQ(controller->activityOverlay(), nullptr);
    EXPECT_EQ(scene->view()->subviews().size(), 0u) << "the scene is not left dimmed";
    // Neither a pause nor a resume: a scene that was paused for a refused display would have
    // nothing to wake it.
    EXPECT_EQ(scene->events, std::vector<std::string>{"0.50 ready"});
}

TEST_F(InterstitialDisplayTest, DomobShowsOverATransparentPresenterDismissedJustAfterTheClose) {
    auto controller = loaded("DoMob", "domob_interstitial");
    auto provider = std::dynamic_pointer_cast<QZInterstitialAdsDoMob>(controller->currentProvider());
    ASSERT_NE(provider, nullptr);
    // The presenter exists as soon as the ad is loaded. This reference keeps it alive, so it can
    // still be compared after the provider has let go of its own.
    auto presenter = provider->presenter();
    ASSERT_NE(presenter, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<QZBaseViewController>(presenter), nullptr);
    ASSERT_TRUE(controller->displayLoadedAd(scene));
    EXPECT_EQ(scene->presentedViewController(), presenter);
    EXPECT_EQ(presenter->view()->backgroundColor(), platform::Color::clear());
    // Taken after the display, so the last entry is the present call, while the publisher id is
    // found near the start.
    auto calls = ads->sdkCalls("domob_interstitial");
    EXPECT_TRUE(calls.back().starts_with("present ")) << "the interstitial, over the presenter";
    EXPECT_EQ(calls[1], "publisherId " + *QZAdManager::getAdsSiteId("domob_interstitial_id"));
    runFor(1);

    ASSERT_TRUE(ads->closeFullScreen("domob_interstitial"));
    // The close comes at 2.50. The presenter is still up at 2.54 and gone at 2.56, which puts its
    // dismissal about 0.05 s after the close, and the resume is recorded at 2.56.
    runFor(0.04);
    EXPECT_EQ(scene->presentedViewController(), presenter);
    runFor(0.02);
    EXPECT_EQ(scene->presentedViewController(), nullptr);
    EXPECT_EQ(provider->presenter(), nullptr) << "released";
    EXPECT_EQ(scene->events, (std::vector<std::string>{"1.50 pause", "2.56 resume"}));
}

TEST_F(InterstitialDisplayTest, ChartBoostDisplaysOnlyWhatTheControllerAskedFor) {
    auto controller = loaded("ChartBoost", "chartboost");
    auto client = platform::ChartBoostClient::sharedChartBoost();
    // A cached interstitial was offered for display at once: refused, and reported ready.
    EXPECT_TRUE(client->hasCachedInterstitial());
    EXPECT_FALSE(client->isShowing());
    // Shown by someone else: refused, the loaded flag being set.
    client->showInterstitial();
    EXPECT_FALSE(client->isShowing());
    EXPECT_TRUE(scene->events.empty());
    // Asked for by the controller: allowed, and reported shown.
    ASSERT_TRUE(controller->displayLoadedAd(scene));
    // Checked without running the clock, so the client has to ask, show and report within the
    // display call itself.
    EXPECT_TRUE(client->isShowing());
    EXPECT_EQ(scene->events, std::vector<std::string>{"1.50 pause"});
    EXPECT_FALSE(overlayUp());
    ASSERT_TRUE(ads->closeFullScreen("chartboost"));
    runFor(0.01);
    EXPECT_EQ(scene->events, (std::vector<std::string>{"1.50 pause", "1.51 resume"}));
    EXPECT_FALSE(controller->isAdReady());
    // The provider is a shared object that outlives this display, so its own flag must be cleared
    // as well as the controller's.
    EXPECT_FALSE(QZInterstitialAdsChartBoost::sharedController()->isAdReady());
}

TEST_F(InterstitialDisplayTest, MoPubLeavesTheSharedListAtItsCloseAndIsDroppedLater) {
    auto controller = loaded("MoPub", "mopub_interstitial");
    // Loading puts the interstitial in a list shared by network, and the close must take it out at
    // once, before the clock moves.
    EXPECT_EQ(platform::AdNetworkInterstitial::sharedList("mopub_interstitial").size(), 1u);
    ASSERT_TRUE(controller->displayLoadedAd(scene));
    ASSERT_TRUE(ads->closeFullScreen("mopub_interstitial"));
    EXPECT_TRUE(platform::AdNetworkInterstitial::sharedList("mopub_interstitial").empty());
    // Closed at 1.50, the scene is still paused at 1.70 and resumes at about 1.71, so the next ad
    // cannot be loaded over this one straight after the close.
    runFor(0.2);
    EXPECT_EQ(scene->events, std::vector<std::string>{"1.50 pause"});
    runFor(0.011);
    EXPECT_EQ(scene->events, (std::vector<std::string>{"1.50 pause", "1.71 resume"}));
}

TEST_F(InterstitialDisplayTest, MillennialMediaHearsOnlyItsOwnPlacementsNotifications) {
    auto controller = loaded("MillenialMedia", "millenialmedia_interstitial");
    // The placement id that a notification must carry to count as this interstitial's.
    const std::string id = *QZAdManager::getAdsSiteId("millenialmedia_interstitial_id");
    auto& center = platform::NotificationCenter::defaultCenter();
    // A banner's full-screen view and another placement's are not the interstitial's.
    center.post(platform::AdNetworkBanner::kModalWillAppear, scene, platform::Dictionary{{platform::AdNetworkBanner::kPlacementIdKey, id}});
    // Between them the two posts miss one condition each: the first has the right placement but
    // carries an object, the second has no object but another placement. Neither may pause the
    // scene.
    center.post(platform::AdNetworkBanner::kModalWillAppear, nullptr,
                platform::Dictionary{{platform::AdNetworkBanner::kPlacementIdKey, "other"}});
    EXPECT_TRUE(scene->events.empty());
    ASSERT_TRUE(controller->displayLoadedAd(scene));
    // The real display posts a notification that meets both conditions, and the pause is recorded
    // before the clock moves.
    EXPECT_EQ(scene->events, std::vector<std::string>{"1.50 pause"});
    ASSERT_TRUE(ads->closeFullScreen("millenialmedia_interstitial"));
    runFor(0.01);
    EXPECT_EQ(scene->events, (std::vector<std::string>{"1.50 pause", "1.51 resume"}));
}

} // namespace
} // namespace ads_test
