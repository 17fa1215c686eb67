/*
 * Checks how a scene places, shows, hides and removes its banner, and how premium and interstitial
 * ads pause and resume it. A test scripts the ad network's answers through ads, writes grid values
 * where it needs them, shows the scene, lets time pass with runFor, and then reads the views, the
 * animation state and the recorded SDK calls. Grid values, app delegate, premium manager and user
 * defaults are shared state outside the scene. Tests that depend on a grid value therefore write
 * it before showing the scene, and clear the marketing state before writing a different grid.
 */
#include "PeripheryTestSupport.h"
#include "app/TuftinAppDelegate.h"

#include "ads/AdsTesting.h"
#include "ads/interstitial/QZInterstitialAdsController.h"
#include "ads/premium/QZPremiumAdsController.h"
#include "ads/QZVannicAdManager.h"
#include "platform/ads/RichMediaAdView.h"

#include <algorithm>
#include "marketing/RiduZoviRido.h"
#include "shell/QZBaseViewController.h"
#include "shell/ShellConstants.h"
#include "store/Settings.h"
#include "store/upgrade/UpgradePacket.h"

namespace scene_test {
namespace {

using platform::AdKind;

class AdsTest : public PeripheryTest {
protected:
    // Puts the upgrade into the settings, creating them when there are none, and does not tell the
    // scene. The caller must trigger the scene itself, as the purchase test does with showAds.
    static void buyNoAds() {
        auto delegate = VessioAppDelegate::getDelegate();
        if (!delegate->settings())
            delegate->setSettings(std::make_shared<Settings>());
        delegate->settings()->addUpgradePacket(
            std::make_shared<UpgradePacket>(UpgradePacket::getUpgradeIdentifier(), std::nullopt));
    }
    static void post(const char* name) { platform::NotificationCenter::defaultCenter().post(name); }
};

TEST_F(AdsTest, ABannerThatNeverLoadsStaysHiddenEvenWhenWanted) {
    ads->setDefaultOutcome("iad", platform::AdOutcome::silent());
    showPeripheryScene();
    runFor(5);
    auto banner = periphery->bannerAd();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->superview(), periphery->view());
    EXPECT_TRUE(periphery->shouldShowBannerAd());
    EXPECT_FALSE(periphery->didLoadBannerAd());
    EXPECT_TRUE(banner->isHidden());
    // Tries both ways of making the banner visible; neither may reveal one that has nothing
    // loaded.
    periphery->showAds(true);
    periphery->setAdParentViewVisible(true);
    EXPECT_TRUE(banner->isHidden());
    // Counted after both show calls, so it also proves that they sent no second request.
    EXPECT_EQ(ads->sdkCalls("iad").size(), 3u) << "made, sized and asked once";
}

TEST_F(AdsTest, ALoadedBannerIsCentredAtTheTopAndShownOnlyWhileWanted) {
    ads->setOutcomes("iad", {platform::AdOutcome::fill(2.0)});
    showPeripheryScene();
    auto banner = periphery->bannerAd();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isHidden()) << "hidden until it loads";
    // Just past the 2 s after which the scripted ad fills.
    runFor(2.1);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->frame(), platform::Rect::make(0, 0, 320, 50));
    EXPECT_TRUE(banner->defaultAdHasNoAdLabel());

    // showAds switches visibility and autorefresh together, while setAdParentViewVisible switches
    // visibility alone. After both calls the banner is visible again with its refresh still
    // paused.
    periphery->showAds(false);
    EXPECT_TRUE(banner->isHidden());
    EXPECT_TRUE(banner->isAutorefreshPaused());
    periphery->setAdParentViewVisible(true);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_TRUE(banner->isAutorefreshPaused()) << "the parent's visibility leaves the refresh alone";

    banner->setBottomAdPosition(true);
    // An odd width makes centring give a half: (320 - 301) / 2 = 9.5, which must become 10.
    banner->setFrame(platform::Rect::make(0, 0, 301, 50));
    // The delegate callback is called by hand, since it is what places the banner after the new
    // position and width were set.
    periphery->QZAdWillAppear(*banner);
    const double height = QZBaseViewController::currentOrientationScreenSize().height;
    EXPECT_EQ(banner->frame(), platform::Rect::make(10, height - 50, 301, 50)) << "x rounded, y at the bottom";
}

TEST_F(AdsTest, AfterTheNoAdsPurchaseTheBannerIsRemovedAndNeverMadeAgain) {
    ads->setDefaultOutcome("iad", platform::AdOutcome::fill(0));
    showPeripheryScene();
    runFor(0.1);
    // Fetched before the purchase, because bannerAd() is null afterwards and the detached view
    // still has to be examined.
    auto banner = periphery->bannerAd();
    ASSERT_NE(banner, nullptr);
    buyNoAds();
    // Even a request to show the ads must remove the banner once the upgrade is in the settings.
    periphery->showAds(true);
    EXPECT_EQ(periphery->bannerAd(), nullptr);
    EXPECT_EQ(banner->superview(), nullptr);
    // Clearing the delegate and root controller cuts the removed banner's way back into the scene.
    EXPECT_EQ(banner->delegate(), nullptr);
    EXPECT_EQ(banner->rootViewController(), nullptr);
    // Running the set-up again must respect the purchase too and leave the scene without a banner.
    periphery->initAds();
    EXPECT_EQ(periphery->bannerAd(), nullptr);
}

TEST_F(AdsTest, TheGridsProvidersLoseAdamInAnyCaseAndOtherListsPassUnchanged) {
    // In grid, no value means that the key is not written at all. In expected, it differs from an
    // empty list: a grid with just "adam" gives an empty list, a grid without the key gives none.
    struct Case {
        std::optional<std::vector<std::string>> grid;
        std::optional<std::vector<std::string>> expected;
    };
    // Whole names are compared, ignoring case, so "adamant" and "madam" stay although they contain
    // the letters. The order of the remaining names is kept.
    const Case cases[] = {
        {std::vector<std::string>{"ADAM", "net1", "adam", "AdAm", "net2"}, std::vector<std::string>{"net1", "net2"}},
        {std::vector<std::string>{"net1", "net2"}, std::vector<std::string>{"net1", "net2"}},
        {std::vector<std::string>{"adamant", "madam"}, std::vector<std::string>{"adamant", "madam"}},
        {std::vector<std::string>{"adam"}, std::vector<std::string>{}},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Clears what the previous case wrote, which matters most for the last case, where the
        // grid has no list.
        resetMarketingStateForTesting();
        platform::Dictionary grid;
        if (c.grid) {
            platform::Array names;
            for (const auto& name : *c.grid)
                names.emplace_back(name);
            grid.set("adProviderPriority", platform::Value(names));
        }
        writeGrid(grid);
        // A scene that is created but not shown is enough to ask for the list.
        auto scene = VessioViewController::create<PeripheryScene>();
        EXPECT_EQ(scene->getAdProvidersList(), c.expected);
    }
    // The same filter seen from the banner: a list left empty still ends with the default
    // provider, so the banner has something to ask.
    resetMarketingStateForTesting();
    writeGrid({{"adProviderPriority", platform::Array{platform::Value("Adam")}}});
    showPeripheryScene();
    EXPECT_EQ(periphery->bannerAd()->adProviders(), (std::vector<std::string>{QZAdView::kDefaultProvider}))
        << "the emptied list, with the offline default ads";
}

TEST_F(AdsTest, BannerRequestsCarryChildModeAndPaymentsAndTheGridsAnswers) {
    // Child mode is on while the grid turns cmads off. The request still carries cm as 1, but both
    // child-directed questions are answered with no.
    writeGrid({{"cmads", "false"}, {"adLabel", "true"}});
    VessioAppDelegate::getDelegate()->setChildMode(true);
    showPeripheryScene();
    auto banner = periphery->bannerAd();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(periphery->QZAdRequestParameters(*banner), (platform::Dictionary{{"cm", "1"}, {"iape", "true"}}));
    EXPECT_FALSE(periphery->QZAdIsChildDirected(*banner));
    EXPECT_FALSE(periphery->QZInterstitialIsChildDirected());
    EXPECT_TRUE(periphery->QZAdShouldShowAdLabel(*banner));

    // The same scene and banner are asked again under an empty grid. The label answer changes from
    // true to false, so it is read at the time of the call and not kept from when the scene was
    // shown.
    resetMarketingStateForTesting();
    writeGrid({});
    EXPECT_TRUE(periphery->childModeAdsEnabled()) << "YES when the grid has no value";
    EXPECT_FALSE(periphery->QZAdShouldShowAdLabel(*banner)) << "NO when the grid has no value";
}

TEST_F(AdsTest, AFloaterHidesTheBannerButNotTheControlsAndTheSceneRuns) {
    writeGrid({{"adRichMediaTimespan", "30"}});
    ads->setDefaultOutcome("iad", platform::AdOutcome::fill(0));
    showPeripheryScene();
    // The markup contains the same position string that showFloaterAd is given below; the other
    // premium tests pair the two in the same way.
    AdsTesting::loadPremiumAd(*ads, "<p>qz_ad_pos_idle_anims</p>");
    runFor(0.1);
    ASSERT_TRUE(bannerVisible());

    ASSERT_TRUE(periphery->showFloaterAd("qz_ad_pos_idle_anims"));
    EXPECT_FALSE(bannerVisible());
    EXPECT_FALSE(periphery->basicControlsHidden());
    EXPECT_FALSE(periphery->animationsPaused());
    runFor(1);
    EXPECT_FALSE(periphery->animationsPaused()) << "the scene keeps running under a floater";
    EXPECT_TRUE(periphery->isRichMediaAdDisplayed());
    EXPECT_EQ(periphery->lastRichMediaAdPos(), "qz_ad_pos_idle_anims");
    EXPECT_TRUE(QZPremiumAdManager::sharedManager()->isRichMediaFloaterAdShown());
    // Taken while the ad is up, so that its removal from the scene can be checked after the close.
    auto view = QZPremiumAdManager::sharedManager()->premiumController()->premiumView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->superview(), periphery->view());

    // The result tells whether there was a floater to close: true now, false for the second call
    // below.
    ASSERT_TRUE(QZPremiumAdManager::closeRichMediaFloaterAdIfShown());
    EXPECT_TRUE(bannerVisible()) << "the removed ad gives the banner back";
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_FALSE(QZPremiumAdManager::closeRichMediaFloaterAdIfShown());
}

TEST_F(AdsTest, APremiumAdPausesAndHidesTheControlsAndItsDismissalResumes) {
    writeGrid({{"adRichMediaTimespan", "30"}});
    ads->setDefaultOutcome("iad", platform::AdOutcome::fill(0));
    showPeripheryScene();
    runFor(0.1);
    // A refused ad must have no side effects, so the animations have to keep running.
    EXPECT_FALSE(periphery->showPremiumAd("main")) << "no ad loaded";
    EXPECT_FALSE(periphery->animationsPaused());

    AdsTesting::loadPremiumAd(*ads, "<a href='x'>main</a>");
    runFor(0.1);
    // Recording blocks the ad but does not use it up: the same loaded ad is shown as soon as the
    // recording stops.
    AnimRecording::sharedRecording()->startRecording();
    EXPECT_FALSE(periphery->showPremiumAd("main")) << "not while a performance is recorded";
    AnimRecording::sharedRecording()->stopRecording();
    ASSERT_TRUE(periphery->showPremiumAd("main"));
    EXPECT_TRUE(periphery->animationsPaused());
    EXPECT_TRUE(periphery->basicControlsHidden());
    EXPECT_FALSE(bannerVisible());

    ASSERT_TRUE(ads->tapBanner(platform::RichMediaAdView::kNetwork)) << "the user opens the ad";
    EXPECT_TRUE(periphery->bannerAd()->isAutorefreshPaused()) << "the full-screen view hides the banner";

    // News is made pending before the close, so that closing the ad would be the moment to offer
    // it.
    makeNewsPending();
    ASSERT_TRUE(ads->closeFullScreen(platform::RichMediaAdView::kNetwork));
    EXPECT_FALSE(periphery->animationsPaused());
    EXPECT_TRUE(bannerVisible());
    EXPECT_EQ(presented(), nullptr);
    // Goes past the 1 s after which a closed floater does offer the news, so staying empty here
    // sets the normal premium ad apart from the floater.
    runFor(1.01);
    EXPECT_EQ(presented(), nullptr) << "a normal premium ad counts as shown for the rest of the run";
}

TEST_F(AdsTest, PendingNewsIsOfferedASecondAfterAnOpenedFloaterClosed) {
    writeGrid({{"adRichMediaTimespan", "30"}});
    showPeripheryScene();
    AdsTesting::loadPremiumAd(*ads, "floater");
    runFor(0.1);
    ASSERT_TRUE(periphery->showFloaterAd("floater"));
    ASSERT_TRUE(ads->tapBanner(platform::RichMediaAdView::kNetwork));
    EXPECT_TRUE(periphery->animationsPaused()) << "its full-screen view pauses the scene";
    makeNewsPending();
    ASSERT_TRUE(ads->closeFullScreen(platform::RichMediaAdView::kNetwork));
    EXPECT_FALSE(periphery->animationsPaused());
    // 0.9 s and then 0.11 s more bracket the delay: nothing yet at 0.9 s, the news at 1.01 s.
    runFor(0.9);
    EXPECT_EQ(presented(), nullptr);
    runFor(0.11);
    EXPECT_NE(presented(), nullptr) << "pending news is offered 1 s after the ad closed";
}

TEST_F(AdsTest, ANormalPremiumAdEndsAfterFiveSecondsAndResumesTheScene) {
    writeGrid({{"adRichMediaTimespan", "30"}});
    showPeripheryScene();
    AdsTesting::loadPremiumAd(*ads, "main");
    runFor(0.1);
    ASSERT_TRUE(periphery->showPremiumAd("main"));
    // The ad is not tapped, so it ends by time alone: still up at 4.9 s, gone at 5.1 s.
    runFor(4.9);
    EXPECT_TRUE(periphery->animationsPaused());
    runFor(0.2);
    EXPECT_FALSE(periphery->animationsPaused()) << "the ad's end resumes its root";
    EXPECT_EQ(QZPremiumAdManager::sharedManager()->premiumController()->premiumView(), nullptr);
}

TEST_F(AdsTest, APremiumAdOfAnotherRootDoesNotResumeTheScene) {
    writeGrid({{"adRichMediaTimespan", "30"}});
    showPeripheryScene();
    AdsTesting::loadPremiumAd(*ads, "other");
    runFor(0.1);
    auto other = VessioViewController::create<PeripheryScene>();
    ASSERT_TRUE(QZPremiumAdManager::sharedManager()->displayRichMediaAdForPosition("other", other));
    // Paused by hand, because a wrong resume could not be seen on a scene that was already
    // running.
    periphery->pauseAnimations();
    ASSERT_TRUE(ads->tapBanner(platform::RichMediaAdView::kNetwork));
    ASSERT_TRUE(ads->closeFullScreen(platform::RichMediaAdView::kNetwork));
    EXPECT_TRUE(periphery->animationsPaused());
    // The manager remembers the last position across roots, while a scene remembers just its own,
    // so this one still has none.
    EXPECT_EQ(QZPremiumAdManager::sharedManager()->lastRichMediaAdPos(), "other");
    EXPECT_FALSE(periphery->lastRichMediaAdPos());
}

TEST_F(AdsTest, AnInterstitialWaitsForTheTimeGateAndRestartsBothGates) {
    // The interstitial test needs both values: the timespan sets the gate, and the provider name
    // leads to the network whose outcome is scripted below as mopub_interstitial.
    writeGrid({{"adFullScreenTimespan", "30"}, {"fullPageAdProviders", platform::Array{platform::Value("MoPub")}}});
    QZVannicAdManager::initAds();
    ads->setDefaultOutcome("mopub_interstitial", platform::AdOutcome::fill(3));
    // The product's delegate starts the interstitials.
    const auto delegate = TuftinAppDelegate::create();
    VessioAppDelegate::install(delegate);
    showPeripheryScene();
    delegate->initQZInterstitialAds();
    // Long enough for the 3 s fill, and readiness is asserted next, so the refusals that follow
    // can come only from the time gate.
    runFor(100);
    ASSERT_TRUE(QZInterstitialAdsController::sharedController()->isAdReady());
    auto& defaults = platform::UserDefaults::standard();
    // Writing the current time as the last full-screen ad closes the gate; 31 s later the timespan
    // of 30 has passed.
    defaults.setDouble(kDefaultsFullScreenAdTime, platform::Clock::shared().now());
    EXPECT_FALSE(periphery->displayInterstitalAd(periphery, periphery));
    EXPECT_FALSE(periphery->displayInterstitalAdCheck());
    // Reads the SDK calls afresh at each use, so the same lambda gives the count before and after
    // the ad is shown.
    auto presents = [&] {
        auto calls = ads->sdkCalls("mopub_interstitial");
        return std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.starts_with("present"); });
    };
    EXPECT_EQ(presents(), 0) << "the gate is asked first";

    runFor(31);
    // Taken before the ad is shown and compared exactly with the stored times, which relies on the
    // clock standing still between runFor calls.
    const double now = platform::Clock::shared().now();
    // The check only asks and does not restart the gate, otherwise the display right after it
    // would be refused.
    EXPECT_TRUE(periphery->displayInterstitalAdCheck());
    ASSERT_TRUE(periphery->displayInterstitalAd(periphery, periphery));
    EXPECT_EQ(presents(), 1);
    EXPECT_TRUE(periphery->animationsPaused()) << "the delegate paused for the ad";
    EXPECT_EQ(defaults.doubleForKey(kDefaultsFullScreenAdTime), now);
    // Showing an interstitial restarts the premium ads' gate as well, so the two kinds also hold
    // each other back.
    EXPECT_EQ(defaults.doubleForKey(QZPremiumAdManager::kRichMediaAdTimeKey), now);
    EXPECT_FALSE(periphery->displayInterstitalAd(periphery, periphery)) << "the gate closed again";

    ASSERT_TRUE(ads->closeFullScreen("mopub_interstitial"));
    runFor(0.25);
    EXPECT_FALSE(periphery->animationsPaused());
    // An interstitial is used up by being shown: after the close no ad is ready.
    EXPECT_FALSE(QZInterstitialAdsController::sharedController()->isAdReady());
}

} // namespace
} // namespace scene_test
