#pragma once

// A temporary home on the manual clock with a window, the generated bundle, a device in a chosen
// time zone, a product pack table holding the "dailyReminder" pack, the analytics simulator and a
// scripted Random. Helpers make local times in the device's zone, switch the reminder settings,
// and start a "new run" of the program on the same home. Every piece of process-wide state is
// put back.

#include "character/TuftinCharacterStatus.h"
#include "marketing/MarketingState.h"
#include "minigames/MinigamesGlobals.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/settings/QZSettingsItemTime.h"
#include "shell/ShellConstants.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellState.h"
#include "shell/VessioAppDelegate.h"
#include "store/purchase/PurchasePack.h"
#include "store/StoreConstants.h"
#include "scene/SceneGlobals.h"
#include "store/StoreGlobals.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "marketing/analytics/QZAnalitics.h"
#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/core/SequenceRandom.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Calendar.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/time/TimeZone.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"
#include "platform/testing/WallTime.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/UiState.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Stands in for the application delegate's local-notification handling: the running app hands
// every notification it receives to the status.
class ReminderAppDelegate : public platform::ApplicationDelegate {
public:
    void didReceiveLocalNotification(platform::Application&, const platform::LocalNotification& n) override {
        received.push_back(n);
        receivedAt.push_back(platform::Clock::shared().now());
        if (auto s = status.lock())
            s->recalculateDailyReminder();
    }
    std::weak_ptr<TuftinCharacterStatus> status;
    std::vector<platform::LocalNotification> received;
    std::vector<double> receivedAt;
};

struct LocalTime {
    int year, month, day, hour, minute, second;
};

class DailyFixture : public platform::UiTest {
protected:
    static constexpr int kReminderPackAmount = 1;

    void SetUp() override {
        UiTest::SetUp();
        platform::Log::setWritesToStandardError(false);
        home_.emplace();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        useFixedTextMeasurer();
        packs_ = std::make_shared<TuftinPurchasePacks>();
        PurchasePacks::setSharedPurchasePacks(packs_);
        addPack(kPackDailyReminder, PurchasePackTypeDailyReminder, kReminderPackAmount);
        analytics_ = std::make_shared<platform::AnalyticsSimulator>();
        platform::Services::install<platform::AnalyticsService>(analytics_);
        random_ = std::make_shared<platform::SequenceRandom>(std::vector<std::uint64_t>{5});
        platform::Random::setShared(random_);
        useZone("Europe/Berlin");
    }

    void TearDown() override {
        status_.reset();
        StoreGlobals::resetForTesting();
        SceneGlobals::resetForTesting(); // the reward bubbles
        resetMarketingStateForTesting();
        MinigamesGlobals::resetForTesting();
        ShellGlobals::resetForTesting();
        resetShellStateForTesting();
        QZAnalitics::resetForTesting();
        platform::Random::resetShared();
        platform::Bundle::resetMain();
        home_.reset();
        platform::resetCoreStateForTesting();
        UiTest::TearDown();
    }

    static void
    useZone(const std::string& zone,
            platform::DeviceProfile::Kind kind = platform::DeviceProfile::Kind::RetinaPhone4Inch) {
        platform::DeviceProfile profile = platform::DeviceProfile::current();
        profile.setKind(kind);
        ASSERT_TRUE(profile.setTimeZoneName(zone)) << zone;
        platform::DeviceProfile::setCurrent(profile);
    }

    // Seconds since 2001 of a wall time in the device's zone.
    static double at(const LocalTime& t) {
        return platform::testing::wallTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
    }
    static platform::DateComponents local(double seconds) {
        return platform::Calendar().components(platform::Date{seconds});
    }
    void setNow(const LocalTime& t) { clock().setNow(at(t)); }
    double now() { return clock().now(); }

    std::shared_ptr<PurchasePack> addPack(const std::string& id, int type, int toothpaste) {
        auto pack = PurchasePack::packWithId(id, type, 0);
        if (toothpaste != 0)
            pack->addItem(kItemToothpaste, toothpaste);
        packs_->addPack(pack);
        return pack;
    }

    static std::shared_ptr<QZSettingsItemBool> reminderSwitch() {
        return std::dynamic_pointer_cast<QZSettingsItemBool>(
            QZSettingsController::settingForKey(kSettingDailyReminderEnabled));
    }
    static std::shared_ptr<QZSettingsItemTime> reminderTime() {
        return std::dynamic_pointer_cast<QZSettingsItemTime>(
            QZSettingsController::settingForKey(kSettingDailyReminderTime));
    }
    // Writes both settings without change events.
    static void presetReminder(bool on, int hour, int minute = 0) {
        reminderSwitch()->setValue(on, false);
        reminderTime()->setValue(hour * 3600 + minute * 60, false);
    }

    // A fresh status (no file), with nothing pending and no events recorded.
    std::shared_ptr<TuftinCharacterStatus> freshStatus() {
        platform::FileSystem::removeItem(TuftinCharacterStatus::statusFilePath());
        status_ = TuftinCharacterStatus::loadStatus();
        analytics_->clear();
        return status_;
    }
    // The status of a new run of the program on this home: the user defaults read again, a new
    // application (with the kept local notifications), the settings registry made anew.
    std::shared_ptr<TuftinCharacterStatus> relaunch() {
        platform::UserDefaults::standard().synchronize();
        status_.reset();
        platform::resetUiStateForTesting();
        ShellGlobals::resetForTesting();
        platform::UserDefaults::resetStandard();
        status_ = TuftinCharacterStatus::loadStatus();
        return status_;
    }
    // Launches the application with a delegate that hands local notifications to the status.
    std::shared_ptr<ReminderAppDelegate>
    launchWithDelegate(const std::shared_ptr<TuftinCharacterStatus>& status) {
        auto delegate = std::make_shared<ReminderAppDelegate>();
        delegate->status = status;
        auto& application = platform::Application::shared();
        application.setDelegate(delegate);
        application.launch();
        return delegate;
    }

    // The application delegate's flag: the app was opened by a push message.
    static void setPushReceived(bool received) {
        VessioAppDelegate::getDelegate()->setDidReceivePushNotification(received);
    }

    static std::vector<platform::LocalNotification> scheduled() {
        return platform::Application::shared().scheduledLocalNotifications();
    }
    static int pending(const TuftinCharacterStatus& status) {
        const auto rewards = status.getPendingRewards();
        return rewards ? rewards->front().amount : 0;
    }
    std::vector<std::string> eventNames() const {
        std::vector<std::string> names;
        for (const auto& event : analytics_->events())
            names.push_back(event.name);
        return names;
    }

    std::optional<platform::testing::TemporaryHome> home_;
    std::shared_ptr<TuftinPurchasePacks> packs_;
    std::shared_ptr<platform::AnalyticsSimulator> analytics_;
    std::shared_ptr<platform::SequenceRandom> random_;
    std::shared_ptr<TuftinCharacterStatus> status_;
};
