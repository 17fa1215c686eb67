/*
 * Tests the premium rich-media ad, which is loaded at most once in a run and shown over the scene.
 * The shared manager loads it 5 s after the start if a gate allows: the configured timespan, the
 * time of the last display kept in the user defaults, and the no-ads purchase. A display then
 * succeeds only at a position named in the ad's HTML. A normal ad leaves by timeout or when its
 * opened view closes, while a floater stays until it is closed. Most tests call startRun() first,
 * since the display calls need a loaded ad.
 */
#include "FullScreenFixture.h"

#include "ads/AdsGlobals.h"
#include "ads/banner/QZAdManager.h"
#include "ads/premium/QZPremiumAdsController.h"
#include "sharing/recording/AnimRecording.h"
#include "store/Settings.h"
#include "store/upgrade/UpgradePacket.h"

#include "platform/ads/AdOutcome.h"
#include "platform/ads/RichMediaAdView.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/testing/TouchTesting.h"

#include <gtest/gtest.h>

namespace ads_test {
namespace {

using platform::AdOutcome;
constexpr const char* kNetwork = platform::RichMediaAdView::kNetwork;
constexpr const char* kShower = "qz_ad_pos_shower";
// The HTML set in SetUp() leaves this position out, so a loaded ad is refused here.
constexpr const char* kToothbrush = "qz_ad_pos_toothbrush";
// An ad shown at this position is a floater; one shown at kShower is a normal ad.
constexpr const char* kIdle = "qz_ad_pos_idle_anims";

class PremiumAdTest : public FullScreenFixture {
protected:
    // A timespan of 30 s lets the ad load. The fill takes 0.5 s after the load at 5 s, so the ad
    // is ready at 5.50 and startRun()'s default of 6 s ends with an ad that can be shown. Tests
    // that need other HTML or another grid set it before startRun().
    void SetUp() override {
        FullScreenFixture::SetUp();
        writeGrid({{"adRichMediaTimespan", "30"}});
        ads->setDefaultOutcome(kNetwork, AdOutcome::fill(0.5));
        ads->setRichMediaHtml("<html><body><div class='qz_ad_pos_shower qz_ad_pos_idle_anims'></div></body></html>");
    }
    // The run's start of the premium ad, and its load 5 s later.
    std::shared_ptr<QZPremiumAdManager> startRun(double seconds = 6) {
        auto manager = QZPremiumAdManager::sharedManager();
        manager->initAndLoadNewAd();
        runFor(seconds);
        return manager;
    }
    // A new process on the same home: the ads' state goes, the user defaults stay.
    void newProcess() {
        AdsGlobals::resetForTesting();
        QZVannicAdManager::initAds();
    }
    // Counts only the loads, since creating the view, setting keywords and turning off autorefresh
    // are recorded as calls to the same network. The record outlives newProcess(), so the count
    // covers all runs of a test.
    int requests() const {
        int count = 0;
        for (const auto& call : ads->sdkCalls(kNetwork))
            count += call.starts_with("loadAd") ? 1 : 0;
        return count;
    }
    // The purchase lives in the settings, so fresh settings holding the upgrade packet are enough.
    // A test that goes on to another case must take them away again.
    static void buyNoAds() {
        auto delegate = VessioAppDelegate::getDelegate();
        delegate->setSettings(std::make_shared<Settings>());
        delegate->settings()->addUpgradePacket(
            std::make_shared<UpgradePacket>(UpgradePacket::getUpgradeIdentifier(), std::nullopt));
    }
    // Null once the manager has dropped its controller, as after removeAds().
    std::shared_ptr<QZMoPubTransparentAdView> adView() const {
        auto controller = QZPremiumAdManager::sharedManager()->premiumController();
        return controller ? controller->premiumView() : nullptr;
    }
    // A loaded ad's view exists but is hidden until it is displayed, so having a view is not
    // enough.
    bool adOnScreen() const {
        auto view = adView();
        return view && view->superview() == scene->view() && !view->isHidden();
    }
    // Keeps the order of logging, so the first entry is the first attempt that was counted.
    std::vector<std::pair<std::string, platform::Value>> inContextEvents() const {
        std::vector<std::pair<std::string, platform::Value>> found;
        for (auto& event : loggedEvents())
            if (event.first == QZPremiumAdManager::kInContextEvent)
                found.push_back(event);
        return found;
    }
    // An absent key reads as 0, which stands for an ad that was never shown.
    static double defaultsTime(const char* key) { return platform::UserDefaults::standard().doubleForKey(key); }
};

TEST_F(PremiumAdTest, TheRunsOneLoadComesFiveSecondsAfterTheStartWithTheSceneKeywordsAndPositions) {
    auto manager = startRun();
    // The script asks for a fill 0.5 s after the request, so a load at 5.00 gives the fill at
    // 5.50.
    EXPECT_EQ(timeline(kNetwork), (std::vector<std::string>{"5.00 request fill@0.5", "5.50 fill"}));
    const auto calls = ads->sdkCalls(kNetwork);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "create " + *QZAdManager::getAdsSiteId("mopub_premium_id") + " 320x568");
    EXPECT_EQ(calls[1], "keywords " + QZAdManager::getKeywordsWithParams(QZAdManager::getAdRequestParams()));
    EXPECT_EQ(calls[2], "ignoresAutorefresh YES");
    auto controller = manager->premiumController();
    EXPECT_TRUE(controller->isAdReady());
    EXPECT_TRUE(adView()->isHidden());
    EXPECT_EQ(controller->htmlSearchQueries(), MainScene::positions());
    EXPECT_EQ(controller->htmlSearchResults(), (std::vector<std::string>{kShower, kIdle})) << "in query order";

    // Once per process, and never again after a removal.
    manager->initAndLoadNewAd();
    manager->reloadPremiumAdIfAllowed();
    manager->removeAds();
    manager->initAndLoadNewAd();
    runFor(10);
    EXPECT_EQ(requests(), 1);
}

TEST_F(PremiumAdTest, AShortTimespanOrAPurchaseMeansNoLoadAndNoDisplay) {
    // Each entry closes the gate alone: a timespan of 4 s in place of 30, or the purchase with the
    // timespan left at 30.
    const std::vector<std::function<void()>> closers = {
        [this] { writeGrid({{"adRichMediaTimespan", "4"}}); }, [] { buyNoAds(); }};
    for (std::size_t i = 0; i < closers.size(); ++i) {
        SCOPED_TRACE(i);
        closers[i]();
        auto manager = startRun();
        EXPECT_FALSE(manager->canShowRichMediaAd());
        EXPECT_FALSE(manager->displayRichMediaAdForPosition(kShower, scene));
        EXPECT_EQ(requests(), 0);
        // Undoes the case before the next one. Without the restored timespan, the purchase case
        // would pass because of the short timespan and prove nothing.
        newProcess();
        writeGrid({{"adRichMediaTimespan", "30"}});
        VessioAppDelegate::getDelegate()->setSettings(nullptr);
    }
    // Attempts made while the gate is closed do not log the in-context event.
    EXPECT_TRUE(inContextEvents().empty());
}

TEST_F(PremiumAdTest, AfterADisplayTheGateStaysClosedForTheTimespanAlsoInTheNextRun) {
    EXPECT_EQ(defaultsTime(QZPremiumAdManager::kRichMediaAdTimeKey), 0) << "absent: the gate is open";
    auto manager = startRun();
    ASSERT_TRUE(manager->displayRichMediaAdForPosition(kShower, scene));
    const double shownAt = platform::Clock::shared().now();
    // The display writes its time under two keys, and both must hold the same moment.
    EXPECT_EQ(defaultsTime(QZPremiumAdManager::kRichMediaAdTimeKey), shownAt);
    EXPECT_EQ(defaultsTime("fsats"), shownAt);
    EXPECT_FALSE(manager->canShowRichMediaAd());

    // The next run on the same home, within the timespan: its load 5 s after the start loads nothing.
    newProcess();
    manager = startRun();
    // The one request belongs to the first run. The second run's load falls due 5 s after its
    // start, which is also 5 s after the display, far inside the 30 s.
    EXPECT_EQ(requests(), 1);
    EXPECT_FALSE(manager->displayRichMediaAdForPosition(kShower, scene));
    // The second startRun() used 6 s since the display, so this reaches 29.99 s with the gate
    // still closed, and the next step reaches 30.01 s with it open.
    runFor(23.99);
    EXPECT_FALSE(manager->canShowRichMediaAd());
    runFor(0.02);
    EXPECT_TRUE(manager->canShowRichMediaAd()) << "the timespan has passed";
    EXPECT_FALSE(manager->displayRichMediaAdForPosition(kShower, scene)) << "but this run loaded no ad";
    EXPECT_EQ(requests(), 1);
}

TEST_F(PremiumAdTest, AnAdIsShownOnlyWhereItsHtmlNamesAndTheRunsOneEventIsLoggedAtTheFirstAttempt) {
    auto manager = startRun();
    // An attempt during a recording is refused without using up the run's one event, so the
    // hairdryer attempt below can still log it.
    AnimRecording::sharedRecording()->startRecording();
    EXPECT_FALSE(manager->displayRichMediaAdForPosition(kShower, scene)) << "not during a recording";
    AnimRecording::sharedRecording()->stopRecording();
    EXPECT_TRUE(inContextEvents().empty());

    EXPECT_FALSE(manager->displayRichMediaAdForPosition("qz_ad_pos_hairdryer", scene));
    EXPECT_FALSE(manager->displayRichMediaAdForPosition("qz_ad_pos_aftertoilet", scene));
    EXPECT_FALSE(manager->displayRichMediaAdForPosition(kToothbrush, scene));
    EXPECT_EQ(inContextEvents().size(), 1u) << "once a run";
    ASSERT_TRUE(manager->displayRichMediaAdForPosition(kShower, scene));
    const auto events = inContextEvents();
    ASSERT_EQ(events.size(), 1u);
    // The event names the first refused position, not the later ones or the one that was shown.
    // The key is "unknown" because the grid here gives no country code.
    EXPECT_EQ(events[0].second, platform::Value(platform::Dictionary{{"unknown", "qz_ad_pos_hairdryer"}}));
}

TEST_F(PremiumAdTest, TheInContextEventSkipsTheIdlePositionAndNamesTheCountry) {
    writeGrid({{"adRichMediaTimespan", "30"}, {"clientCountryCode", "DE"}});
    ads->setRichMediaHtml("nothing named here");
    auto manager = startRun();
    // The idle position neither logs the event nor uses it up.
    EXPECT_FALSE(manager->displayRichMediaAdForPosition(kIdle, scene));
    EXPECT_TRUE(inContextEvents().empty());
    for (const auto& position : MainScene::positions())
        EXPECT_FALSE(manager->displayRichMediaAdForPosition(position, scene)) << position;
    const auto events = inContextEvents();
    ASSERT_EQ(events.size(), 1u);
    // The positions are tried in the scene's order, and the shower is the first that may log. The
    // key is the country code from the grid.
    EXPECT_EQ(events[0].second, platform::Value(platform::Dictionary{{"DE", kShower}}));
}

TEST_F(PremiumAdTest, TheFirstRefusedToothbrushAttemptLogsTheEvent) {
    auto manager = startRun();
    EXPECT_FALSE(manager->displayRichMediaAdForPosition(kToothbrush, scene));
    EXPECT_FALSE(manager->displayRichMediaAdForPosition(kToothbrush, scene));
    const auto events = inContextEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, platform::Value(platform::Dictionary{{"unknown", kToothbrush}}));
}

TEST_F(PremiumAdTest, ANormalAdGoesFiveSecondsAfterItShowsUnlessTheUserOpensIt) {
    // Seven seconds put the display at 7.00, so the 5 s timeout falls at 12.00. The checks at
    // 11.99 and 12.02 lie on either side of it.
    auto manager = startRun(7);
    ASSERT_TRUE(manager->displayRichMediaAdForPosition(kShower, scene));
    EXPECT_TRUE(adOnScreen());
    EXPECT_FALSE(adView()->isReallyTransparentAd());
    EXPECT_EQ(scene->events, std::vector<std::string>{"7.00 will show normal"});
    runFor(4.99);
    EXPECT_TRUE(adOnScreen());
    runFor(0.03);
    EXPECT_FALSE(adOnScreen());
    EXPECT_EQ(scene->events, (std::vector<std::string>{"7.00 will show normal", "12.00 qz_padmngr_dismissed"}));
    EXPECT_TRUE(manager->isAdShown()) << "a normal ad's shown flag stays";
    EXPECT_FALSE(manager->displayRichMediaAdForPosition(kShower, scene)) << "no second ad in the run";
}

TEST_F(PremiumAdTest, OpeningAnAdStopsItsTimeoutAndItsCloseEndsIt) {
    auto manager = startRun(7);
    ASSERT_TRUE(manager->displayRichMediaAdForPosition(kShower, scene));
    // The tap comes at 8 s, before the timeout due at 12 s. The 10 s run then passes that moment,
    // and the ad must still be there at 18 s.
    runFor(1);
    ASSERT_TRUE(ads->tapBanner(kNetwork));
    EXPECT_TRUE(manager->isExpanded());
    runFor(10);
    EXPECT_TRUE(adOnScreen()) << "an opened ad stays until the user closes it";
    ASSERT_TRUE(ads->closeFullScreen(kNetwork));
    EXPECT_FALSE(manager->isExpanded());
    // The dismissal is reported at 18.00, but the view is only checked after the clock has moved a
    // little.
    runFor(0.02);
    EXPECT_FALSE(adOnScreen());
    EXPECT_EQ(scene->events, (std::vector<std::string>{"7.00 will show normal", "8.00 qz_padmngr_will_show",
                                                       "18.00 qz_padmngr_dismissed"}));
}

TEST_F(PremiumAdTest, AFloaterStaysUntilItsCloseControlWhichRemovesItTwoSecondsLater) {
    auto manager = startRun();
    ASSERT_TRUE(manager->displayRichMediaAdForPosition(kIdle, scene));
    EXPECT_TRUE(adView()->isReallyTransparentAd());
    EXPECT_EQ(adView()->frame(), platform::Rect::make(0, 0, 320, 568));
    EXPECT_TRUE(manager->isRichMediaFloaterAdShown());
    // The floater is shown at 6 s and still stands at 66 s. The close control used then removes it
    // at 68.00, so the checks fall at 67.99 and 68.01.
    runFor(60);
    EXPECT_TRUE(adOnScreen()) << "a floater has no timeout";
    ASSERT_TRUE(ads->useCloseControl(kNetwork));
    runFor(1.99);
    EXPECT_TRUE(adOnScreen());
    runFor(0.02);
    EXPECT_FALSE(adOnScreen());
    // Unlike a normal ad, a removed floater clears the shown flag, so a further request to close
    // finds nothing and returns false.
    EXPECT_FALSE(manager->isAdShown());
    EXPECT_EQ(scene->events, (std::vector<std::string>{"6.00 will show floater", "68.00 qz_padmngr_removed"}));
    EXPECT_FALSE(QZPremiumAdManager::closeRichMediaFloaterAdIfShown());
}

TEST_F(PremiumAdTest, AnOpenedFloaterIsNotClosedWhenTheApplicationLeaves) {
    auto manager = startRun();
    ASSERT_TRUE(manager->displayRichMediaAdForPosition(kIdle, scene));
    ASSERT_TRUE(ads->tapBanner(kNetwork));
    // Returns false and leaves the ad alone while its full-screen view is open.
    EXPECT_FALSE(manager->closeRichMediaAdIfNotExpanded());
    EXPECT_TRUE(adOnScreen());
    ASSERT_TRUE(ads->closeFullScreen(kNetwork));
    // Here the removal follows the dismissal by 0.01 s, not the 2 s that the close control takes.
    runFor(0.02);
    EXPECT_FALSE(adOnScreen()) << "the end of its full-screen view removes it";
    EXPECT_EQ(scene->events, (std::vector<std::string>{"6.00 will show floater", "6.00 qz_padmngr_will_show",
                                                       "6.00 qz_padmngr_dismissed", "6.01 qz_padmngr_removed"}));
}

TEST_F(PremiumAdTest, RemovingTheAdsTakesAShownFloaterOffTheScreen) {
    auto manager = startRun();
    ASSERT_TRUE(manager->displayRichMediaAdForPosition(kIdle, scene));
    // Holds the view itself, because adView() returns null once removeAds() has dropped the
    // controller, and the view must still be asked for its superview.
    const auto view = adView();
    ASSERT_EQ(view->superview(), scene->view());
    manager->removeAds();
    runFor(1);
    EXPECT_EQ(view->superview(), nullptr) << "a dropped ad is not left over the scene";
    EXPECT_EQ(manager->premiumController(), nullptr);
    EXPECT_FALSE(ads->useCloseControl(kNetwork) && adView());
}

TEST_F(PremiumAdTest, TapsFallThroughTheFloatersTransparentPixelsToTheSceneBelow) {
    // The ad's content: transparent on its left half, opaque on its right half.
    std::vector<std::uint32_t> pixels(320 * 568, 0);
    for (int y = 0; y < 568; ++y)
        for (int x = 160; x < 320; ++x)
            pixels[y * 320 + x] = 0xff2060a0;
    // Set before startRun(), so the ad is loaded with this content.
    ads->setRichMediaContent(platform::Image::create(320, 568, pixels));
    struct Below : platform::View {
        void touchesBegan(const platform::TouchSet&, const platform::Event&) override { ++taps; }
        int taps = 0;
    };
    auto below = std::make_shared<Below>();
    below->setFrame(platform::Rect::make(0, 0, 320, 568));
    // Added before the ad is displayed, so the ad lies on top and only touches it lets through are
    // counted.
    scene->view()->addSubview(below);
    auto manager = startRun();
    ASSERT_TRUE(manager->displayRichMediaAdForPosition(kIdle, scene));

    // x = 50 lies in the transparent half and reaches the view below; x = 250 is past the edge at
    // 160 and reaches the ad.
    platform::tapAt(window(), {50, 300});
    runFor(0.1);
    EXPECT_EQ(below->taps, 1);
    EXPECT_FALSE(manager->isExpanded());
    const int renderings = adView()->renderingCount();
    EXPECT_GE(renderings, 1);
    platform::tapAt(window(), {250, 300});
    runFor(0.1);
    EXPECT_EQ(below->taps, 1);
    EXPECT_TRUE(manager->isExpanded()) << "a tap on a visible pixel opens the ad";
    EXPECT_EQ(adView()->renderingCount(), renderings) << "the rendering is reused within 0.5 s";
    // At least 0.7 s have now passed since the first tap made its rendering, more than the 0.5 s
    // it may be reused, so the next hit test has to render again.
    runFor(0.5);
    EXPECT_FALSE(adView()->pointInside({50, 300}, nullptr));
    EXPECT_EQ(adView()->renderingCount(), renderings + 1) << "and made again after";
    EXPECT_TRUE(adView()->pointInside({250, 300}, nullptr));
}

// The content is fully transparent, yet the point counts as inside and no rendering is made:
// pixels are tested only for floaters.
TEST_F(PremiumAdTest, ANormalAdTakesEveryTouch) {
    std::vector<std::uint32_t> pixels(320 * 568, 0);
    ads->setRichMediaContent(platform::Image::create(320, 568, pixels));
    auto manager = startRun();
    ASSERT_TRUE(manager->displayRichMediaAdForPosition(kShower, scene));
    EXPECT_TRUE(adView()->pointInside({50, 300}, nullptr));
    EXPECT_EQ(adView()->renderingCount(), 0);
}

} // namespace
} // namespace ads_test
