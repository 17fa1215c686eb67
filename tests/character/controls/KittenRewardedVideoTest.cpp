#include "KittenControlsFixture.h"

#include "ads/AdsTesting.h"
#include "ads/QZPremiumAdManager.h"
#include "ads/QZPremiumAdsController.h"
#include "marketing/MarketingState.h"
#include "marketing/QZAppsGrid.h"

#include "platform/foundation/FileSystem.h"

namespace kitten_test {
namespace {

using platform::AdKind;

TEST_F(KittenControlsTest,
       TheVideoButtonShowsOnlyWithAReadyVideoShownControlsNoChildModeAndLimitedToothpaste) {
    struct Case {
        bool ready, controlsShown, childMode, unlimited, shown;
    } const cases[] = {
        {true, true, false, false, true},   {false, true, false, false, false},
        {true, false, false, false, false}, {true, true, true, false, false},
        {true, true, false, true, false},
    };
    showKitten();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ready " << c.ready << ", controls " << c.controlsShown
                                          << ", child " << c.childMode << ", unlimited " << c.unlimited);
        ads->setReady(AdKind::rewardedVideo, c.ready);
        setChildMode(c.childMode);
        setToothpaste(c.unlimited ? 1000000 : 3);
        scene->toggleControls(c.controlsShown);
        EXPECT_EQ(!scene->btnAdRewards()->isHidden(), c.shown);
    }
}

TEST_F(KittenControlsTest, AReadyStateChangeShowsTheVideoButton) {
    showKitten();
    EXPECT_TRUE(scene->btnAdRewards()->isHidden());
    ads->setReady(AdKind::rewardedVideo, true);
    QZAdRewardsController::sharedController()->adStateChanged();
    EXPECT_FALSE(scene->btnAdRewards()->isHidden());
}

TEST_F(KittenControlsTest, AfterAShownVideoTheSceneResumesAndPendingRewardsAreCheckedLater) {
    showKitten();
    // No video: the scene keeps running.
    scene->touchAdRewards();
    EXPECT_FALSE(scene->isAdRewardsAdShown());
    EXPECT_FALSE(scene->animationsPaused());

    ads->setReady(AdKind::rewardedVideo, true);
    scene->touchAdRewards();
    EXPECT_TRUE(scene->isAdRewardsAdShown());
    EXPECT_TRUE(scene->animationsPaused());
    EXPECT_TRUE(ads->isShown(AdKind::rewardedVideo));
    EXPECT_EQ(QZAdRewardsController::sharedController()->fullScreenParent(), scene);

    QZAdRewardsController::sharedController()->adDismissed();
    EXPECT_FALSE(scene->isAdRewardsAdShown());
    EXPECT_FALSE(scene->animationsPaused());
    EXPECT_FALSE(ads->isShown(AdKind::rewardedVideo));
    runFor(0.15);
    EXPECT_EQ(StoreGlobals::shared().adRewardChecks, 0);
    runFor(0.1);
    EXPECT_EQ(StoreGlobals::shared().adRewardChecks, 1);

    // A video the scene did not open is none of its business.
    platform::NotificationCenter::defaultCenter().post(QZAdRewardsController::kAdDismissedNotification);
    runFor(0.5);
    EXPECT_EQ(StoreGlobals::shared().adRewardChecks, 1);
}

TEST_F(KittenControlsTest, ThePremiumAdPageIsToldTheFivePositionsAndOnlyIdleIsAFloater) {
    showKitten();
    const std::vector<std::string> positions = {"qz_ad_pos_shower", "qz_ad_pos_hairdryer",
                                                "qz_ad_pos_aftertoilet", "qz_ad_pos_toothbrush",
                                                "qz_ad_pos_idle_anims"};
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
    ASSERT_TRUE(manager->displayRichMediaAdForPosition("qz_ad_pos_idle_anims", scene));
    EXPECT_TRUE(manager->isRichMediaFloaterAdShown());
    // Opening the store closes the floater first.
    scene->touchPurchase();
    EXPECT_FALSE(manager->isAdShown());
}

} // namespace
} // namespace kitten_test
