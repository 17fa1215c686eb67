/*
 * Checks connectivity status through a backend whose answer the tests set by hand, and how the
 * Linux backend turns default routes into a status. The fixture installs the backend as a service
 * before a Reachability is made and collects the object of each change notification. Tests change
 * the backend, run the loop until idle, then count what was posted.
 */
#include "platform/net/Reachability.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Services.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/net/LinuxReachabilityBackend.h"
#include "platform/testing/ManualClockTest.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

class ReachabilityTest : public ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        Services::install<ReachabilityBackend>(backend);
        NotificationCenter::defaultCenter().addObserver(
            Reachability::kChangedNotification, nullptr,
            [this](const Notification& n) { posted.push_back(n.object); });
    }
    void TearDown() override {
        Services::reset();
        ManualClockTest::TearDown();
    }

    // Starts as Wifi, so a later move to Cellular or None is a real change.
    std::shared_ptr<FakeReachabilityBackend> backend =
        std::make_shared<FakeReachabilityBackend>(NetworkStatus::Wifi);
    std::vector<std::shared_ptr<Object>> posted;
};

TEST_F(ReachabilityTest, StatusIsReadLive) {
    auto reachability = Reachability::reachabilityForInternetConnection();
    EXPECT_EQ(reachability->currentReachabilityStatus(), NetworkStatus::Wifi);
    backend->setStatus(NetworkStatus::Cellular);
    EXPECT_EQ(reachability->currentReachabilityStatus(), NetworkStatus::Cellular);
}

TEST_F(ReachabilityTest, NotifierPostsOnceForEachChangeOnItsLoop) {
    auto reachability = Reachability::reachabilityForInternetConnection();
    ASSERT_TRUE(reachability->startNotifier());
    EXPECT_TRUE(backend->isWatching());
    backend->setStatus(NetworkStatus::None);
    EXPECT_TRUE(posted.empty()) << "posted on the loop, not inline";
    runUntilIdle();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], reachability);

    backend->fireChange(); // the kernel says something changed, but the status did not
    runUntilIdle();
    EXPECT_EQ(posted.size(), 1u);

    reachability->stopNotifier();
    EXPECT_FALSE(backend->isWatching());
    // None to Wifi is a real change, so an unchanged count shows that stopping took effect, not
    // that a repeat was filtered out.
    backend->setStatus(NetworkStatus::Wifi);
    runUntilIdle();
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(ReachabilityTest, RoutesDecideTheLinuxStatus) {
    using Route = LinuxReachabilityBackend::DefaultRoute;
    struct Case {
        std::vector<Route> routes;
        NetworkStatus status;
    };
    // The lowest number wins, whatever the order in the list: 600 beats 700, so wlan0 gives Wifi,
    // and 10 beats 100, so wwan0 gives Cellular. No routes mean None, and a route with an empty
    // name counts as Wifi.
    const Case cases[] = {
        {{}, NetworkStatus::None},
        {{{"eth0", 100}}, NetworkStatus::Wifi},
        {{{"wlan0", 600}}, NetworkStatus::Wifi},
        {{{"wwan0", 700}}, NetworkStatus::Cellular},
        {{{"wwan0", 700}, {"wlan0", 600}}, NetworkStatus::Wifi},
        {{{"wwan0", 10}, {"eth0", 100}}, NetworkStatus::Cellular},
        {{{"", 0}}, NetworkStatus::Wifi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.routes.size());
        EXPECT_EQ(LinuxReachabilityBackend::statusForRoutes(c.routes), c.status);
    }
    EXPECT_EQ(networkStatusName(NetworkStatus::None), "none");
    EXPECT_EQ(networkStatusName(NetworkStatus::Wifi), "wifi");
    EXPECT_EQ(networkStatusName(NetworkStatus::Cellular), "cellular");
}

TEST_F(ReachabilityTest, TheKernelAnswersTheRouteQuestion) {
    // Checks that an answer came back, not which routes it holds, since those depend on the
    // machine running the test.
    EXPECT_TRUE(LinuxReachabilityBackend::defaultRoutes().has_value());
}

} // namespace
} // namespace platform
