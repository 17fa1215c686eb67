/*
 * Checks the answers that the application delegate gives to the rest of the app: which instance is
 * shared, which view controller is on top, whether child mode is on, and whether an ad or a pop-up
 * may be shown now. The tests change an input such as a user default, the cached grid document,
 * the delegate's settings or the manual clock, then ask again and compare. The ad gate combines
 * several of these inputs, so its table varies them one at a time.
 */
#include "DelegateFixture.h"

#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/QZUINavigationController.h"

#include "store/Settings.h"
#include "store/upgrade/UpgradePacket.h"

#include "platform/ui/views/AlertView.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

class DelegateAnswersTest : public DelegateFixture {};

TEST_F(DelegateAnswersTest, InstallMakesTheDelegateTheSharedEntryAndTheStoreHost) {
    // Asked before the fixture's delegate() has run, so the call has to make an instance itself.
    // The later delegate() call installs a second one, and the same static call must then return
    // that one.
    const auto made = VessioAppDelegate::getDelegate();
    EXPECT_EQ(VessioAppDelegate::getDelegate(), made) << "one made on first use, then kept";
    const auto installed = delegate();
    EXPECT_EQ(VessioAppDelegate::getDelegate(), installed);
    EXPECT_EQ(platform::Application::shared().delegate(), installed);

    // The status reads the delegate's flags, the platform's push types and the grid's document.
    const auto status = launch();
    EXPECT_FALSE(status->didReceivePushNotification());
    installed->setDidReceivePushNotification(true);
    EXPECT_TRUE(status->didReceivePushNotification());
    EXPECT_FALSE(installed->isFBLikePending());
    installed->setFBLikePending();
    EXPECT_TRUE(installed->isFBLikePending());
    // Reads the raw key as well as the getter, because the pending flag also has to reach the user
    // defaults.
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("fblp"));
    EXPECT_EQ(QZAppsGrid::dataFilePath(), documents("Grid2.json"));
    platform::Application::shared().setEnabledRemoteNotificationTypes(5);
    EXPECT_TRUE(status->isRegisteredForPushNotification());

    // A bought pack records the no-ads upgrade in the delegate's record and saves it.
    PurchasePacks::recordNoMoreAdsPack();
    EXPECT_TRUE(VessioAppDelegate::didBuyAnything());
    EXPECT_TRUE(platform::FileSystem::exists(TuftinAppDelegate::settingsFilePath()));
}

TEST_F(DelegateAnswersTest, TopViewControllerFollowsTheModalChainFromTheNavigationTop) {
    auto scene = platform::ViewController::create();
    delegate()->setAppViewController(scene);
    EXPECT_EQ(delegate()->topViewController(), scene) << "no navigation controller: the main scene";
    EXPECT_EQ(delegate()->getMainViewController(), scene);

    // The scene stays set as the main view controller, but with a navigation controller present
    // the walk starts there: nav, then first, then second. The loop runs after each presentation
    // so that first is in place before it presents second.
    auto nav = QZUINavigationController::create(scene);
    window()->setRootViewController(nav);
    delegate()->setNavController(nav);
    auto first = platform::ViewController::create();
    auto second = platform::ViewController::create();
    nav->presentViewController(first, false);
    runUntilIdle();
    first->presentViewController(second, false);
    runUntilIdle();
    EXPECT_EQ(delegate()->topViewController(), second) << "the upper of two stacked modal screens";
    second->dismissViewControllerAnimated(false);
    runUntilIdle();
    EXPECT_EQ(delegate()->topViewController(), first);
}

TEST_F(DelegateAnswersTest, ChildModeIsTheSettingAndAnUnchangedValueIsNotWritten) {
    const auto changes = countNotices(kQZSettingChangedNotification);
    EXPECT_FALSE(delegate()->childMode());
    // With no stored key the setting reads as false, so false counts as unchanged: no notice goes
    // out and no key is created.
    delegate()->setChildMode(false);
    EXPECT_EQ(*changes, 0) << "the current value posts nothing";
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey(kSettingChildMode)) << "nor is it written";
    delegate()->setChildMode(true);
    EXPECT_EQ(*changes, 1);
    EXPECT_TRUE(delegate()->isChildModeActive());
    EXPECT_TRUE(QZSettingsController::settingChildMode()->value());
    delegate()->setChildMode(true);
    EXPECT_EQ(*changes, 1);
}

TEST_F(DelegateAnswersTest, ShouldResetSettingsReadsClearLoginData) {
    EXPECT_FALSE(delegate()->shouldResetSettings());
    // Written straight to the defaults after the delegate has already answered once, so the new
    // answer shows that the flag is read at the time of the call.
    platform::UserDefaults::standard().setBool(kSettingClearLoginData, true);
    EXPECT_TRUE(delegate()->shouldResetSettings());
}

TEST_F(DelegateAnswersTest, AlertViewExistsOnlyWhileOneIsADirectSubviewOfAWindow) {
    EXPECT_FALSE(VessioAppDelegate::doesAlertViewExist());
    auto alert = platform::AlertView::create("", "Hello", {}, std::string("OK"));
    alert->show();
    runUntilIdle();
    EXPECT_TRUE(VessioAppDelegate::doesAlertViewExist());
    alert->dismissWithClickedButtonIndex(0, false);
    runUntilIdle();
    EXPECT_FALSE(VessioAppDelegate::doesAlertViewExist());
}

TEST_F(DelegateAnswersTest, InterstitialGateOverTimespanUpgradeAndChildMode) {
    struct Case {
        const char* name;
        const char* timespan;
        bool upgrade;
        bool childMode;
        bool expected;
    };
    // The smallest timespan that passes is pinned between "4" and "5"; nullptr leaves the key out
    // of the grid. The last two rows keep "5", which passes by itself, so only the upgrade or
    // child mode can explain the refusal.
    const Case cases[] = {
        {"timespan 4", "4", false, false, false},
        {"timespan 5, never shown", "5", false, false, true},
        {"timespan missing", nullptr, false, false, false},
        {"upgrade bought", "5", true, false, false},
        {"child mode", "5", false, true, false},
    };
    launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the marketing state of the previous row, so that the grid written below is the one
        // consulted.
        resetMarketingStateForTesting();
        platform::Dictionary grid;
        if (c.timespan)
            grid.set("adFullScreenTimespan", c.timespan);
        writeGrid(grid);
        // A new record for each row keeps the upgrade bought in the fourth row from deciding the
        // fifth.
        delegate()->setSettings(std::make_shared<Settings>());
        if (c.upgrade)
            delegate()->settings()->addUpgradePacket(
                std::make_shared<UpgradePacket>(UpgradePacket::getUpgradeIdentifier(), std::nullopt));
        delegate()->setChildMode(c.childMode);
        EXPECT_EQ(VessioAppDelegate::canShowInterstitialAd(), c.expected);
    }
}

TEST_F(DelegateAnswersTest, InterstitialGateWaitsForTheTimespanAfterAnAd) {
    launch();
    writeGrid({{"adFullScreenTimespan", "30"}});
    ASSERT_TRUE(VessioAppDelegate::canShowInterstitialAd());
    VessioAppDelegate::resetInterstitialAdTime();
    EXPECT_DOUBLE_EQ(platform::UserDefaults::standard().doubleForKey("fsats"), 415706400);
    EXPECT_FALSE(VessioAppDelegate::canShowInterstitialAd());
    // The gate needs more than the timespan: exactly 30 s after the stamp it is still shut, and at
    // 30.5 s it is open.
    clock().advance(30);
    EXPECT_FALSE(VessioAppDelegate::canShowInterstitialAd()) << "only once the timespan has passed";
    clock().advance(0.5);
    EXPECT_TRUE(VessioAppDelegate::canShowInterstitialAd());
}

TEST_F(DelegateAnswersTest, PopUpGateIsTheRateAppTime) {
    // No pop-up time has been stored yet, and that counts as allowed.
    EXPECT_TRUE(VessioAppDelegate::canShowPopUpAlert());
    VessioAppDelegate::resetPopUpAlertTime();
    EXPECT_DOUBLE_EQ(platform::UserDefaults::standard().doubleForKey("popupTime"), 415706400);
    // The two steps land 64799 s and 64801 s after the reset, one second either side of 64800.
    clock().advance(64799);
    EXPECT_FALSE(VessioAppDelegate::canShowPopUpAlert());
    clock().advance(2);
    EXPECT_TRUE(VessioAppDelegate::canShowPopUpAlert());
}

} // namespace
