// Push-token registration at the grid's push address, as the fake server's log and the stored
// values show it: refresh interval, status changes, the one-time analytics event, failures and
// the permission watch.

#include "../grid/GridFixture.h"

#include "marketing/detail/MarketingState.h"

#include "platform/analytics/AnalyticsService.h"
#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/app/PushNotificationService.h"
#include "platform/ui/app/PushNotificationSimulator.h"

#include <regex>

using namespace grid_test;

namespace {

// The first byte has a leading zero digit, so a conversion that drops zeros would show: the token
// has to arrive as 0ABCDEF1, eight digits for four bytes.
const platform::Data kToken{0x0a, 0xbc, 0xde, 0xf1};

// Begins each test with a fetched grid that has a push address and with notification types 7.
// Registrations are read from the server's log, the permission requests and events from the two
// simulators.
class GridPushTest : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        platform::Services::install<platform::AnalyticsService>(analytics);
        platform::Services::install<platform::PushNotificationService>(pushService);
        // This number travels as "pns" and is stored as text in lastAPNRegStat. Tests switch it to
        // 3 to make the status differ from the stored one.
        platform::Application::shared().setEnabledRemoteNotificationTypes(7);
        startUp(); // the fetched grid holds "pnp": "{base}/push/register?src=grid"
    }
    std::vector<MakerRequest> pushRequests() { return primary.requests(MakerServer::kPushRoute); }
    // Hands the token over and pumps until its registration (if any) has ended.
    void deliverToken() {
        grid()->registerPushNotificationsToken(kToken);
        // When no registration was due the flag is already false and the wait ends at once, so the
        // helper also serves the cases where nothing may be sent.
        platform::testing::runMainLoopUntil([&] { return !grid()->pushTokenUpdateInProgress(); });
    }
    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    int loggedSubscriptions() {
        int count = 0;
        for (const auto& e : analytics->events())
            count += e.name == "PushNotifications2";
        return count;
    }

    std::shared_ptr<platform::AnalyticsSimulator> analytics = std::make_shared<platform::AnalyticsSimulator>();
    std::shared_ptr<platform::PushNotificationSimulator> pushService =
        std::make_shared<platform::PushNotificationSimulator>();
};

TEST_F(GridPushTest, TokenIsSentWhenOldOrTheStatusChanged) {
    const double now = clock().now();
    // Eight days is 691200 seconds. The stored status equals the current one, so age alone has to
    // cause this registration.
    defaults().setDouble("lastAPNReg", now - 8 * 86400);
    defaults().setString("lastAPNRegStat", "7");
    deliverToken();
    auto sent = pushRequests();
    ASSERT_EQ(sent.size(), 1u) << "registered 8 days ago";
    EXPECT_EQ(sent[0].method, "GET");
    // The grid's address already has a query of its own; its pair must survive when the token and
    // the other pairs are added.
    EXPECT_EQ(sent[0].param("src"), "grid");
    EXPECT_EQ(sent[0].param("pt"), "0ABCDEF1");
    EXPECT_TRUE(std::regex_match(*sent[0].param("pt"), std::regex("[0-9A-F]+")));
    EXPECT_EQ(sent[0].param("pns"), "7");
    EXPECT_EQ(sent[0].param("lv"), "2.9.5");
    for (const char* key : {"appname", "v", "iapu", "model", "uid", "os", "lc", "tz", "tzo"})
        EXPECT_TRUE(sent[0].param(key)) << key;
    // A success writes both the time and the status, and the next decision compares against them:
    // one hour later with status 7 nothing is due, but status 3 is sent at once in spite of the
    // fresh time.
    EXPECT_DOUBLE_EQ(defaults().doubleForKey("lastAPNReg"), now);
    EXPECT_EQ(defaults().stringForKey("lastAPNRegStat"), "7");

    clock().advance(3600);
    runFor(30); // the permission watch ends
    // The baseline is taken after the watch has ended, so a request beyond it can only come from
    // the new delivery or from a watch that it starts.
    const std::size_t before = pushRequests().size();
    deliverToken();
    runFor(30);
    EXPECT_EQ(pushRequests().size(), before) << "an hour later with the same status";

    platform::Application::shared().setEnabledRemoteNotificationTypes(3);
    deliverToken();
    sent = pushRequests();
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().param("pns"), "3");
    runFor(30);
    EXPECT_EQ(pushRequests().size(), before + 1);
}

TEST_F(GridPushTest, FailedRegistrationKeepsTheStoredValues) {
    // Neither value is what a success would write, the current time and "7", so a write after the
    // failure would be noticed.
    defaults().setDouble("lastAPNReg", 5);
    defaults().setString("lastAPNRegStat", "3");
    // The scripted 500 answers one request. The watch's second attempt gets the normal reply,
    // which is why the stored status ends as "7".
    primary.script(MakerServer::kPushRoute, {.status = 500});
    deliverToken();
    ASSERT_EQ(pushRequests().size(), 1u);
    EXPECT_EQ(defaults().doubleForKey("lastAPNReg"), 5);
    EXPECT_EQ(defaults().stringForKey("lastAPNRegStat"), "3");
    // The watch sends again at its next pass.
    runFor(5);
    platform::testing::runMainLoopUntil([&] { return !grid()->pushTokenUpdateInProgress(); });
    EXPECT_EQ(pushRequests().size(), 2u);
    EXPECT_EQ(defaults().stringForKey("lastAPNRegStat"), "7");
}

TEST_F(GridPushTest, WatchSendsOnceWhileNothingChangesAndAgainOnAChange) {
    deliverToken(); // never registered: sent
    ASSERT_EQ(pushRequests().size(), 1u);
    // Two passes of the watch go by with the status just registered, and neither may send. Each
    // pass waits for a registration in progress, so a late request could not slip past the count.
    for (int pass = 0; pass < 2; ++pass) {
        runFor(5);
        platform::testing::runMainLoopUntil([&] { return !grid()->pushTokenUpdateInProgress(); });
    }
    EXPECT_EQ(pushRequests().size(), 1u);
    platform::Application::shared().setEnabledRemoteNotificationTypes(3);
    runFor(5);
    platform::testing::runMainLoopUntil([&] { return !grid()->pushTokenUpdateInProgress(); });
    ASSERT_EQ(pushRequests().size(), 2u);
    EXPECT_EQ(pushRequests().back().param("pns"), "3");
    runFor(60);
    EXPECT_EQ(pushRequests().size(), 2u);
    // Six passes are the limit: the count rests there although the loop has been pumped for over
    // 70 seconds.
    EXPECT_EQ(grid()->pushSubStatusLoopCount(), 6);
}

TEST_F(GridPushTest, SubscriptionEventIsLoggedOncePerInstallationNeverAtTheFirstRegistration) {
    grid()->registerForPushNotifications();
    runUntilIdle();
    EXPECT_EQ(pushService->requests(), std::vector<unsigned>{7});
    EXPECT_TRUE(defaults().boolForKey("APNRegResp2"));
    EXPECT_EQ(loggedSubscriptions(), 0) << "the very first registration";
    grid()->registerForPushNotifications();
    EXPECT_EQ(pushService->requests().size(), 1u) << "once per process";

    for (int run = 0; run < 2; ++run) {
        // The once-per-process flag would make the next call do nothing, as seen just above.
        // Clearing it alone imitates a restart, because the stored defaults survive. Two runs are
        // needed: the event may appear after the first registration but must not repeat.
        marketing::detail::marketingState().pushRegistrationDone = false; // a new process
        grid()->registerForPushNotifications();
        runUntilIdle();
    }
    EXPECT_EQ(loggedSubscriptions(), 1);
    EXPECT_EQ(analytics->events().back().parameters.get("subscribed").asString(), "7");
    EXPECT_TRUE(defaults().boolForKey("APNRegResp2FS"));
}

TEST_F(GridPushTest, WithoutAPushAddressNothingIsSent) {
    primary.setGridDocument(std::string(R"({"promoText": "no push"})"));
    runFor(30);
    // Set-up has already loaded a grid, so a refresh is forced to replace it with the document
    // that has no push address. waitForLoads(2) counts both loads.
    grid()->setForceGridRefreshFlag(true);
    grid()->updateGridItemsIfNeeded();
    ASSERT_TRUE(waitForLoads(2));
    ASSERT_FALSE(grid()->pushNotificationsURL());
    deliverToken();
    grid()->registerForPushNotifications();
    runFor(30);
    EXPECT_TRUE(pushRequests().empty());
    // Without an address the token is not even kept, and the system is not asked for permission.
    EXPECT_FALSE(grid()->pushDeviceToken());
    EXPECT_TRUE(pushService->requests().empty());
    EXPECT_EQ(grid()->getPushNotificationsURL("AB"), std::nullopt);
}

TEST_F(GridPushTest, PayloadKeepsOnlyItsPndString) {
    grid()->setPushPayload({{"pnd", "abc"}, {"aps", platform::Dictionary{}}});
    EXPECT_EQ(grid()->pushPayloadDataToSend(), "abc");
    // The second payload replaces the first. A number under "pnd" is not converted to text, and
    // the earlier "abc" must not linger.
    grid()->setPushPayload({{"pnd", 5}});
    EXPECT_EQ(grid()->pushPayloadDataToSend(), std::nullopt);
}

} // namespace
