/*
 * Checks how the kitten scene treats rewarded videos and premium ads: when the video button shows,
 * how the scene pauses under a video and resumes after it, and which positions the premium ad
 * manager gets. Ads come from a simulated network whose answers the tests script, and runFor moves
 * time on. The rewards controller, the ad manager and the store globals are shared objects, so the
 * order of loads, taps and waits inside a test matters.
 */
#include "KittenControlsFixture.h"

#include "ads/AdsTesting.h"
#include "ads/premium/QZPremiumAdManager.h"
#include "ads/premium/QZPremiumAdsController.h"
#include "marketing/MarketingState.h"
#include "marketing/grid/QZAppsGrid.h"

#include "platform/ads/VungleLibrary.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"

namespace kitten_test {
namespace {

// The second row is the one that shows the button; the others differ from it in one condition, so
// a failing row points at that condition.
TEST_F(KittenControlsTest,
       TheVideoButtonShowsOnlyWithAReadyVideoShownControlsNoChildModeAndLimitedToothpaste) {
    struct Case {
        bool ready, controlsShown, childMode, unlimited, shown;
    } const cases[] = {
        {false, true, false, false, false}, {true, true, false, false, true},
        {true, false, false, false, false}, {true, true, true, false, false},
        {true, true, false, true, false},
    };
    showKitten();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ready " << c.ready << ", controls " << c.controlsShown
                                          << ", child " << c.childMode << ", unlimited " << c.unlimited);
        // Nothing here takes a loaded video away, so the row without one must come first. The
        // second row loads it and the later rows find it still ready.
        if (c.ready && !QZAdRewardsController::sharedController()->isAdReady())
            loadVungleVideo();
        ASSERT_EQ(QZAdRewardsController::sharedController()->isAdReady(), c.ready);
        setChildMode(c.childMode);
        setToothpaste(c.unlimited ? 1000000 : 3);
        scene->toggleControls(c.controlsShown);
        EXPECT_EQ(!scene->btnAdRewards()->isHidden(), c.shown);
    }
}

TEST_F(KittenControlsTest, TheVideoButtonFollowsTheNetworkAndGoesWhenTheReadyNetworkFails) {
    showKitten();
    EXPECT_TRUE(scene->btnAdRewards()->isHidden());
    // The network answers 0.5 after the request: at 0.4 the button is still hidden, and the
    // further 0.1 reaches the answer.
    ads->setDefaultOutcome(platform::VungleLibrary::kNetwork, platform::AdOutcome::fill(0.5));
    auto rewards = QZAdRewardsController::sharedController();
    rewards->setAdProviders({"VungleClips"});
    rewards->loadNewRewardedAd();
    runFor(0.4);
    EXPECT_TRUE(scene->btnAdRewards()->isHidden()) << "still loading";
    runFor(0.1);
    EXPECT_FALSE(scene->btnAdRewards()->isHidden());

    // The network that said ready has nothing after all: a tap would ask for nothing.
    rewards->adRewardsAdFailedToLoad(*rewards->currentProvider());
    EXPECT_TRUE(scene->btnAdRewards()->isHidden());
}

TEST_F(KittenControlsTest, AfterAShownVideoTheSceneResumesAndPendingRewardsAreCheckedLater) {
    showKitten();
    // No video: the scene keeps running.
    scene->touchAdRewards();
    EXPECT_FALSE(scene->isAdRewardsAdShown());
    EXPECT_FALSE(scene->animationsPaused());

    // Loaded after the first tap, which had to find no video.
    loadVungleVideo();
    scene->touchAdRewards();
    EXPECT_TRUE(scene->isAdRewardsAdShown());
    EXPECT_TRUE(scene->animationsPaused());
    EXPECT_TRUE(platform::VungleLibrary::shared()->isPlaying());
    EXPECT_EQ(ads->sdkCalls(platform::VungleLibrary::kNetwork).back(),
              "playIncentivizedAd MirrowViewController animated YES close YES tag none")
        << "over the scene";

    ASSERT_TRUE(ads->closeFullScreen(platform::VungleLibrary::kNetwork));
    EXPECT_FALSE(scene->isAdRewardsAdShown());
    EXPECT_FALSE(scene->animationsPaused());
    EXPECT_FALSE(platform::VungleLibrary::shared()->isPlaying());
    // The reward check is delayed: none at 0.15 after the close, one at 0.25. The two waits tell a
    // delayed check from an immediate or a missing one.
    runFor(0.15);
    EXPECT_EQ(StoreGlobals::shared().adRewardChecks, 0);
    runFor(0.1);
    EXPECT_EQ(StoreGlobals::shared().adRewardChecks, 1);

    // A video the scene did not open is none of its business.
    platform::NotificationCenter::defaultCenter().post(QZAdRewardsController::kAdDismissedNotification);
    // Longer than the 0.25 within which the real close led to a check, so a second one would have
    // been counted by now.
    runFor(0.5);
    EXPECT_EQ(StoreGlobals::shared().adRewardChecks, 1);
}

TEST_F(KittenControlsTest, ThePremiumAdPageIsToldTheFivePositionsAndOnlyIdleIsAFloater) {
    showKitten();
    const std::vector<std::string> positions = {"qz_ad_pos_shower", "qz_ad_pos_hairdryer",
                                                "qz_ad_pos_aftertoilet", "qz_ad_pos_toothbrush",
                                                "qz_ad_pos_idle_anims"};
    // Vectors compare element by element, so the order counts as well as the names.
    EXPECT_EQ(scene->getRichMediaAdHtmlSearchQueries(), positions);
    EXPECT_EQ(scene->getRichMediaAdHtmlDefaultPos(), std::nullopt);
    for (const auto& position : positions) {
        SCOPED_TRACE(position);
        EXPECT_EQ(scene->isRichMediaFloaterAdPos(position), position == "qz_ad_pos_idle_anims");
    }
    EXPECT_FALSE(scene->isRichMediaFloaterAdPos(""));

    // The manager asks the main scene for the positions when it loads and shows an ad.
    platform::FileSystem::writeTextAtomically(QZAppsGrid::dataFilePath(), R"({"adRichMediaTimespan": "30"})");
    resetMarketingStateForTesting();
    delegate_->setAppViewController(scene);
    AdsTesting::loadPremiumAd(*ads, "qz_ad_pos_idle_anims");
    runFor(0.1);
    auto manager = QZPremiumAdManager::sharedManager();
    EXPECT_EQ(manager->premiumController()->htmlSearchQueries(), positions);
    // Stops here if no floater came up; otherwise the last check would pass without the store
    // having closed anything.
    ASSERT_TRUE(manager->displayRichMediaAdForPosition("qz_ad_pos_idle_anims", scene));
    EXPECT_TRUE(manager->isRichMediaFloaterAdShown());
    // Opening the store closes the floater first.
    scene->touchPurchase();
    EXPECT_FALSE(manager->isAdShown());
}

} // namespace
} // namespace kitten_test
