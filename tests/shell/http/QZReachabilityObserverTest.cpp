/*
 * Drives the shared reachability observer with a fake backend whose status the tests set directly.
 * Queries must answer from the backend's present status, even before the main loop has run. The
 * change notification, in contrast, is checked only after the loop has been run until idle.
 */
#include "shell/net/QZReachabilityObserver.h"
#include "shell/net/NetworkStateTesting.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Services.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/testing/ManualClockTest.h"

#include <gtest/gtest.h>

namespace shell_http_test {
namespace {

using platform::NetworkStatus;

class QZReachabilityObserverTest : public platform::ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        platform::Services::install<platform::ReachabilityBackend>(backend);
    }
    // Takes things down in the reverse order of their setup: first the network state, then the
    // installed backend, and the base class last.
    void TearDown() override {
        resetShellNetworkStateForTesting();
        platform::Services::reset();
        ManualClockTest::TearDown();
    }

    // Starts as cellular, so setting Wi-Fi in the notification test is a real change of status.
    std::shared_ptr<platform::FakeReachabilityBackend> backend =
        std::make_shared<platform::FakeReachabilityBackend>(NetworkStatus::Cellular);
};

// An empty requirement is met by a connection and not met without one, while "None" is met even
// offline. "WIFI" is refused on cellular, so capital letters do not turn it into an unknown word.
// An unknown word does not block a device on Wi-Fi.
TEST_F(QZReachabilityObserverTest, RequiredConnectivityIsReadLive) {
    struct Case {
        NetworkStatus status;
        const char* required;
        bool answer;
    };
    const Case cases[] = {
        {NetworkStatus::Cellular, "WIFI", false}, {NetworkStatus::None, "None", true},
        {NetworkStatus::Cellular, "", true},      {NetworkStatus::None, "", false},
        {NetworkStatus::Wifi, "wifi", true},      {NetworkStatus::Cellular, "cellular", true},
        {NetworkStatus::None, "wifi", false},     {NetworkStatus::Wifi, "anything", true},
    };
    auto observer = QZReachabilityObserver::sharedObserver();
    EXPECT_EQ(observer, QZReachabilityObserver::sharedObserver());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.required);
        // The main loop is not run between this and the question, so an answer cached from the
        // last notification would be wrong.
        backend->setStatus(c.status);
        EXPECT_EQ(observer->hasRequiredConnectivity(c.required), c.answer);
    }
    backend->setStatus(NetworkStatus::Wifi);
    EXPECT_TRUE(observer->hasInternetReachability());
    EXPECT_TRUE(observer->hasWifiInternetReachability());
    backend->setStatus(NetworkStatus::Cellular);
    EXPECT_TRUE(observer->hasInternetReachability());
    EXPECT_FALSE(observer->hasWifiInternetReachability());
    backend->setStatus(NetworkStatus::None);
    EXPECT_FALSE(observer->hasInternetReachability());
}

TEST_F(QZReachabilityObserverTest, AStatusChangePostsTheNotificationOnce) {
    auto observer = QZReachabilityObserver::sharedObserver();
    int posted = 0;
    std::shared_ptr<platform::Object> sender;
    platform::NotificationCenter::defaultCenter().addObserver(kQZNetworkReachabilityChangedNotification,
                                                              nullptr, [&](const platform::Notification& n) {
                                                                  ++posted;
                                                                  sender = n.object;
                                                              });
    backend->setStatus(NetworkStatus::Wifi);
    runUntilIdle();
    EXPECT_EQ(posted, 1);
    // The notification's object is the reachability object inside the observer, not the observer
    // itself; code that filters by sender has to use that one.
    EXPECT_EQ(sender, observer->internetReach());
    // Signals a change while the status stays Wi-Fi. Nothing may be posted for it, so the count
    // remains 1.
    backend->fireChange();
    runUntilIdle();
    EXPECT_EQ(posted, 1);
}

} // namespace
} // namespace shell_http_test
