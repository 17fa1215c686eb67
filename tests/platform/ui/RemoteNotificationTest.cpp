/*
 * Checks how the shared Application passes remote registration, pushes, local notifications and
 * memory warnings to its delegate. A simulator installed as the push service answers
 * registrations, and a NoticeRecorder turns the callbacks into lines of one log. Registration is
 * asynchronous: the request goes out at once, while the answer and the enabled types arrive when
 * the run loop is drained. The enabled types are also stored on disk, which is why the fixture
 * owns a temporary home.
 */
#include "platform/ui/app/Application.h"

#include "platform/ui/app/PushNotificationSimulator.h"
#include "platform/ui/UiState.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Services.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Writes each callback as a short tagged line into one log, so a single comparison checks content
// and order together.
class NoticeRecorder : public ApplicationDelegate {
public:
    void applicationDidReceiveMemoryWarning(Application&) override { log.push_back("memory"); }
    void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const Data& token) override {
        log.push_back("token:" + std::to_string(token.size()));
    }
    void didFailToRegisterForRemoteNotificationsWithError(Application&, const Error& error) override {
        log.push_back("error:" + error.domain);
    }
    void didReceiveRemoteNotification(Application&, const Dictionary& payload) override {
        log.push_back("push:" + payload.get("k").asString());
    }
    void didReceiveLocalNotification(Application&, const LocalNotification& notification) override {
        log.push_back("local:" + notification.alertBody);
    }
    std::vector<std::string> log;
};

class RemoteNotificationTest : public UiTest {
protected:
    // The simulator has to be installed before a test registers, since the application's requests
    // are answered through that service.
    void SetUp() override {
        UiTest::SetUp();
        Application::shared().setDelegate(delegate);
        Services::install<PushNotificationService>(simulator);
    }
    void TearDown() override {
        Services::reset();
        UiTest::TearDown();
    }
    // The allowed types are kept in the home.
    platform::testing::TemporaryHome home;
    std::shared_ptr<NoticeRecorder> delegate = std::make_shared<NoticeRecorder>();
    std::shared_ptr<PushNotificationSimulator> simulator = std::make_shared<PushNotificationSimulator>();
};

TEST_F(RemoteNotificationTest, RegistrationAnswersLaterWithATokenAndEnablesTheTypes) {
    auto& app = Application::shared();
    app.registerForRemoteNotificationTypes(kRemoteNotificationTypeAlert | kRemoteNotificationTypeBadge);
    EXPECT_TRUE(delegate->log.empty()) << "the answer never comes inline";
    // The types stay off until the answer comes; asking alone enables nothing.
    EXPECT_EQ(app.enabledRemoteNotificationTypes(), 0u);
    runUntilIdle();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"token:32"}));
    // Alert and badge together make 5, the same mask the simulator received.
    EXPECT_EQ(app.enabledRemoteNotificationTypes(), 5u);
    EXPECT_EQ(simulator->requests(), (std::vector<unsigned>{5}));
}

TEST_F(RemoteNotificationTest, AFailedRegistrationReachesTheDelegateAndEnablesNothing) {
    auto& app = Application::shared();
    // The answer is chosen before the request. Its domain, push, is the part the recorder logs,
    // giving error:push.
    simulator->answerWithError(Error::make("push", 3000, "no provider"));
    app.registerForRemoteNotificationTypes(7);
    runUntilIdle();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"error:push"}));
    EXPECT_EQ(app.enabledRemoteNotificationTypes(), 0u);
}

// What the user allowed outlives the application object, as it outlives a launch; a kept record
// that cannot be read allows nothing and is set aside, not overwritten.
TEST_F(RemoteNotificationTest, TheAllowedTypesAreKeptAndAnUnreadableRecordIsSetAside) {
    // This test calls shared() afresh each time instead of keeping a reference as the others do,
    // because the resets below replace the application.
    Application::shared().registerForRemoteNotificationTypes(7);
    runUntilIdle();
    resetUiStateForTesting(); // the next launch's application
    EXPECT_EQ(Application::shared().enabledRemoteNotificationTypes(), 7u);
    // 7 has the three low bits set and 3 drops the one worth 4, so the stored value must be
    // replaced and not merged with the old one.
    Application::shared().setEnabledRemoteNotificationTypes(3); // alerts switched off in the settings
    resetUiStateForTesting();
    EXPECT_EQ(Application::shared().enabledRemoteNotificationTypes(), 3u);

    const std::string path = Application::remoteNotificationsStorePath();
    // Spoils the record on disk. The reset after it matters: the application in memory would
    // otherwise have no reason to read the file again.
    ASSERT_TRUE(FileSystem::writeTextAtomically(path, "not a property list"));
    resetUiStateForTesting();
    EXPECT_EQ(Application::shared().enabledRemoteNotificationTypes(), 0u);
    // The unreadable content is kept under the .bad name and the original path is left free for a
    // new record.
    EXPECT_EQ(FileSystem::readText(path + ".bad"), "not a property list");
    EXPECT_FALSE(FileSystem::exists(path));
}

TEST_F(RemoteNotificationTest, DeliversPushLocalNotificationAndMemoryWarning) {
    auto& app = Application::shared();
    int warnings = 0;
    NotificationCenter::defaultCenter().addObserver(kApplicationDidReceiveMemoryWarningNotification, nullptr,
                                                    [&](const Notification&) { ++warnings; });
    // These three calls stand for the system's side and reach the delegate inline, so no run loop
    // turn is needed before the log is compared.
    app.receiveRemoteNotification({{"k", "v"}});
    LocalNotification reminder;
    reminder.alertBody = "brush";
    app.receiveLocalNotification(reminder);
    app.receiveMemoryWarning();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"push:v", "local:brush", "memory"}));
    // A memory warning goes two ways, to the delegate and to observers of the notification, once
    // each.
    EXPECT_EQ(warnings, 1);
}

} // namespace
