/*
 * Sends the simulated application's events to the delegate (pushes, a local notification, a memory
 * warning, termination) and checks what they leave in the status, the files, the defaults and the
 * maker server's request log. A badge, in the payload or on the icon, is what turns a push into a
 * refresh with rewards; an alert without one is just shown. Much depends on launch() having set a
 * character status, so one test runs the same events without it. The last test covers clearing the
 * stored logins.
 */
#include "DelegateFixture.h"

#include "marketing/news/QZNews.h"
#include "marketing/RiduZoviRido.h"
#include "scene/animation/MemImageCache.h"
#include "scene/animation/SoundAnimation.h"
#include "sharing/services/facebook/QZFacebookSsoManager.h"
#include "sharing/QZRenrenSessionManager.h"
#include "sharing/QZTellyAgreementHelper.h"
#include "sharing/services/youtube/QZYouTubeSessionManager.h"

#include "shell/foundation/QZFileLib.h"

#include "platform/graphics/Image.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

class DelegateNotificationsTest : public DelegateFixture {
protected:
    void SetUp() override {
        DelegateFixture::SetUp();
        startMaker();
    }
    // Stops the server first: stopMaker() runs the main loop until no request is registered or
    // running, and those requests must end before the base fixture resets the shared state and
    // removes the temporary home.
    void TearDown() override {
        stopMaker();
        DelegateFixture::TearDown();
    }

    platform::Application& app() { return platform::Application::shared(); }
    // Looks only at the window's direct subviews and returns the first alert found, or null when
    // none is up.
    std::shared_ptr<platform::AlertView> shownAlert() {
        for (const auto& view : window()->subviews())
            if (auto alert = std::dynamic_pointer_cast<platform::AlertView>(view))
                return alert;
        return nullptr;
    }
    static platform::Dictionary push(platform::Dictionary aps) { return {{"aps", std::move(aps)}}; }
    // A grid and a news file dated now, so a forced refresh shows as their dates moving to 2001.
    void writeFreshGridAndNews() {
        writeGrid({{"pnp", "http://push.example/register"}});
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZNews::newsFilePath(), "<plist/>"));
    }
    // Compares whole seconds with the date that a forced refresh gives a file. A path without a
    // modification date yields false, the same as a fresh file.
    static bool isOld(const std::string& path) {
        const auto date = QZFileLib::getFileModificationDate(path);
        return date && date->seconds == platform::Date::fromUnix(QZFileLib::kOldFileUnixTime).seconds;
    }
};

TEST_F(DelegateNotificationsTest, AnAlertWithoutABadgeIsShownAndOneWithABadgeIsNot) {
    struct Case {
        const char* name;
        platform::Dictionary payload;
        std::optional<std::string> shown;
    };
    // The text may be a plain string or the "body" of a dictionary. An empty optional means that
    // no alert may appear, which includes the row where a badge accompanies the text.
    const Case cases[] = {
        {"alert only", push({{"alert", "New toothpaste!"}}), "New toothpaste!"},
        {"alert dictionary", push({{"alert", platform::Dictionary{{"body", "Come back"}}}}), "Come back"},
        {"alert and badge", push({{"alert", "New toothpaste!"}, {"badge", 1}}), std::nullopt},
        {"badge only", push({{"badge", 2}}), std::nullopt},
        {"no aps", {{"other", "x"}}, std::nullopt},
    };
    launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app().receiveRemoteNotification(c.payload);
        runUntilIdle();
        const auto alert = shownAlert();
        ASSERT_EQ(alert != nullptr, c.shown.has_value());
        if (!alert)
            continue;
        EXPECT_EQ(alert->title(), "");
        EXPECT_EQ(alert->message(), *c.shown);
        ASSERT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
        // Takes the alert down before the next row, where shownAlert() would otherwise still find
        // it.
        alert->dismissWithClickedButtonIndex(0, false);
        runUntilIdle();
    }
}

TEST_F(DelegateNotificationsTest, ABadgeSetsThePushFlagForcesTheRefreshesAndZeroesTheIconBadge) {
    writeFreshGridAndNews();
    auto status = launch();
    // Marks the reward check as already done, so the request expected below can only go out if the
    // push makes the status check again.
    status->setDidCheckForRewards(true);
    writeGrid({{"checkReward", "true"}});
    // The launch may already have read the first grid; the reset makes the delegate see the one
    // with "checkReward".
    resetMarketingStateForTesting();
    addPack("push", PurchasePackTypePush, 3);
    // Starts above zero, since the final check for 0 would otherwise pass without the delegate
    // doing anything.
    app().setApplicationIconBadgeNumber(4);

    app().receiveRemoteNotification(push({{"badge", 4}}));
    EXPECT_EQ(makerHits("/rest/parlane/v1/reward/qz/get-reward/", 1), 1u) << "a fresh server reward check at once";
    EXPECT_TRUE(delegate()->didReceivePushNotification());
    EXPECT_TRUE(isOld(QZAppsGrid::dataFilePath()));
    EXPECT_TRUE(isOld(QZNews::newsFilePath()));
    EXPECT_TRUE(status->didGivePushReward()) << "the push reward";
    EXPECT_EQ(status->toothpasteCount(), 6);
    EXPECT_EQ(app().applicationIconBadgeNumber(), 0);
}

TEST_F(DelegateNotificationsTest, TheIconBadgeAloneAlsoCountsAndNoBadgeAtAllEndsAfterTheServerCheck) {
    launch();
    // The payload carries no badge, so the 1 on the icon alone has to set the flag. Handling it
    // puts the icon back to 0, which leaves the second push below with no badge in either place.
    app().setApplicationIconBadgeNumber(1);
    app().receiveRemoteNotification(push({{"alert", "hi"}}));
    EXPECT_TRUE(delegate()->didReceivePushNotification());
    EXPECT_EQ(app().applicationIconBadgeNumber(), 0);

    // Clears the flag by hand and writes newly dated files, so that a flag or an old date seen
    // afterwards could come only from the second push.
    delegate()->setDidReceivePushNotification(false);
    writeFreshGridAndNews();
    app().receiveRemoteNotification(push({{"alert", "hi again"}}));
    EXPECT_FALSE(delegate()->didReceivePushNotification());
    EXPECT_FALSE(isOld(QZAppsGrid::dataFilePath()));
}

TEST_F(DelegateNotificationsTest, BeforeLaunchPushLocalNotificationAndTerminationTouchNoStatusAndSaveNothing) {
    // Loads the settings without launch(), which leaves the delegate with no character status. The
    // push pack and the badge would otherwise be enough for a reward.
    delegate()->loadSettings();
    addPack("push", PurchasePackTypePush, 3);
    app().setApplicationIconBadgeNumber(2);
    app().receiveRemoteNotification(push({{"badge", 2}}));
    app().receiveLocalNotification({});
    auto analitics = QZAnalitics::sharedQZAnalitics();
    app().terminate();
    // Gives delayed work ten seconds on the manual clock to show itself before the checks that
    // nothing was written or logged.
    runFor(10);
    EXPECT_FALSE(delegate()->characterStatus());
    EXPECT_TRUE(platform::FileSystem::contentsOfDirectory(platform::Sandbox::documentsPath()).empty())
        << "no status, no settings record, no offers";
    EXPECT_EQ(analitics->appStatsLogCount(), 0) << "no statistics logged";
    EXPECT_EQ(platform::testing::loggedEventCount(home_->path().string(), "RewardStats"), 0);
}

TEST_F(DelegateNotificationsTest, TerminationSavesTheRecordLogsTheStatisticsAndStopsObserving) {
    launch();
    auto analitics = QZAnalitics::sharedQZAnalitics();
    int loads = 0;
    // Registered with the delegate as the observer, so the block goes when termination removes the
    // delegate's observations. The notice posted afterwards must therefore leave the counter at 0.
    platform::NotificationCenter::defaultCenter().addObserver(
        delegate(), "QZGridHasBeenLoaded", nullptr, [&loads](const platform::Notification&) { ++loads; });
    app().terminate();
    EXPECT_TRUE(platform::FileSystem::exists(TuftinAppDelegate::settingsFilePath()));
    EXPECT_EQ(analitics->appStatsLogCount(), 1);
    platform::NotificationCenter::defaultCenter().post("QZGridHasBeenLoaded");
    EXPECT_EQ(loads, 0) << "the delegate no longer observes anything";
}

TEST_F(DelegateNotificationsTest, LocalNotificationFlagAtLaunchComesFromTheOptions) {
    // Options without the local notification key must leave the flag unset. This case comes first
    // because the flag stays on once the key has been seen.
    delegate()->handleLocalNotificationsAtLaunch({{"other", 1}});
    EXPECT_FALSE(delegate()->didReceiveLocalNotification());
    delegate()->handleLocalNotificationsAtLaunch({{platform::kApplicationLaunchOptionsLocalNotificationKey, 1}});
    EXPECT_TRUE(delegate()->didReceiveLocalNotification());
}

TEST_F(DelegateNotificationsTest, AMemoryWarningEmptiesTheFrameCache) {
    const std::string frame = home_->file("frame.png");
    ASSERT_TRUE(platform::FileSystem::writeFileAtomically(
        frame, platform::Image::filled(4, 4, platform::Color::white())->encodePng()));
    // Called only to install the delegate, which must be in place for the application to pass the
    // memory warning on.
    delegate();
    SoundAnimation::enableImageCache(true);
    ASSERT_TRUE(SoundAnimation::loadCachedImageWithPath(frame));
    ASSERT_TRUE(SoundAnimation::sharedFrameCache());
    EXPECT_EQ(SoundAnimation::sharedFrameCache()->count(), 1u);
    app().receiveMemoryWarning();
    // The shared cache itself is gone, not merely down to zero images.
    EXPECT_FALSE(SoundAnimation::sharedFrameCache());
}

TEST_F(DelegateNotificationsTest, ResetAllSettingsClearsTheLoginsAndTheRequest) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool(kSettingClearLoginData, true);
    defaults.setBool(QZTellyAgreementHelper::kHasUserAgreedKey, true);
    defaults.setString(QZYouTubeSessionManager::kSessionDataKey, "yt");
    defaults.setString(QZRenrenSessionManager::kSessionDataKey, "rr");
    defaults.setString(QZFacebookSsoManager::kLastFlowClassKey, "flow");
    auto sso = QZFacebookSsoManager::create();
    sso->setSingleSignOn(true);
    // The reset reaches single sign-on through the manager the delegate holds, so it must be
    // handed over before the call.
    delegate()->setFacebookSsoManager(sso);

    delegate()->resetAllSettings();
    const auto& records = SharingGlobals::shared();
    // A count of 1 shows that the reset reached the service exactly once; the loop further down
    // checks separately that the stored keys are gone.
    EXPECT_EQ(records.facebookSessionClears, 1);
    EXPECT_EQ(records.tellyAgreementClears, 1);
    EXPECT_EQ(records.youTubeLogouts, 1);
    EXPECT_EQ(records.renrenLogouts, 1);
    EXPECT_FALSE(sso->isSingleSignOn());
    for (const char* key : {QZTellyAgreementHelper::kHasUserAgreedKey, QZYouTubeSessionManager::kSessionDataKey,
                            QZRenrenSessionManager::kSessionDataKey, QZFacebookSsoManager::kLastFlowClassKey})
        EXPECT_FALSE(defaults.hasKey(key)) << key;
    EXPECT_FALSE(delegate()->shouldResetSettings());
    // Drops the defaults object in memory so that the next reads come from storage. The key must
    // still exist and hold false: the reset writes the request back as done and does not remove
    // it.
    platform::UserDefaults::resetStandard();
    ASSERT_TRUE(platform::UserDefaults::standard().hasKey(kSettingClearLoginData)) << "written through";
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(kSettingClearLoginData));
}

} // namespace
