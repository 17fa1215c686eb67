/*
 * Checks how the app learns from the server that the user has subscribed, and what follows from
 * the answer. A poll sends a status request, parses the reply and either doubles its interval and
 * waits again or gives the newsletter pack and stops. Time is simulated but the requests are real
 * ones to a local fake server, so tests move the clock with runFor() and then call settle() to let
 * the answers in. The last tests cover the other route, where a subscription code is handed to the
 * grid and goes out with a grid request.
 */
#include "NewsletterFixture.h"

#include "marketing/RiduZoviRido.h"

#include "character/TuftinCharacterStatus.h"
#include "app/TuftinAppDelegate.h"
#include "store/purchase/PurchasePack.h"
#include "store/StoreConstants.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "platform/device/DeviceProfile.h"
#include "platform/testing/servers/LoopbackHttpServer.h"

namespace newsletter_test {
namespace {

using platform::testing::ScriptedAnswer;

// Adds what a reward needs: a newsletter pack in the shared packs, and a character status held by
// the installed application delegate, which the tests read back.
class NewsletterStatusTest : public NewsletterFixture {
protected:
    void SetUp() override {
        NewsletterFixture::SetUp();
        auto packs = std::make_shared<TuftinPurchasePacks>();
        auto pack = PurchasePack::packWithId(kPackNewsletter, PurchasePackTypeNewsletter, 0);
        // Five toothpastes are the reward that the poll tests look for as before + 5.
        pack->addItem(kItemToothpaste, 5);
        packs->addPack(pack);
        PurchasePacks::setSharedPurchasePacks(packs);
        app = TuftinAppDelegate::create();
        TuftinAppDelegate::install(app);
        status = TuftinCharacterStatus::loadStatus();
        app->setCharacterStatus(status);
    }
    void TearDown() override {
        // The poll is stopped first so that no timer of the shared controller fires while the
        // delegate and the status are being released.
        newsletter()->stopCheckingForNewsletterSubscriptionStatus();
        app.reset();
        status.reset();
        NewsletterFixture::TearDown();
    }

    // Runs the loop (in real time, the clock standing) until the requests in flight are answered.
    static void settle() {
        // Both counts must reach zero: a request may be registered without running yet. As the
        // clock stands still meanwhile, a slow answer cannot shift the time of the next poll.
        platform::testing::runMainLoopUntil([] {
            return QZAsyncHttpRequest::registeredRequestCount() == 0 &&
                   QZAsyncHttpRequest::runningRequestCount() == 0;
        });
    }
    int statusHits() const { return server.hits(MakerServer::kNewsletterStatusRoute); }
    // One status request through the class operation, parsed.
    static std::optional<bool> askServer() {
        // The outer optional tells whether the callback came, the inner one what it said: true,
        // false, or no usable answer. With a single optional, a lost callback would look like an
        // unusable reply. The callback holds this local by reference, so the loop has to run until
        // it has been called.
        std::optional<std::optional<bool>> answer;
        NewsletterController::checkOnServerIfSubscribedToNewsletterWithCallbackTarget(
            nullptr, [&](QZAsyncHttpRequest& request) {
                answer = NewsletterController::parseNewsletterSubscriptionResponse(request);
            });
        platform::testing::runMainLoopUntil([&] { return answer.has_value(); });
        EXPECT_TRUE(answer) << "no callback";
        return answer.value_or(std::nullopt);
    }

    std::shared_ptr<TuftinAppDelegate> app;
    std::shared_ptr<TuftinCharacterStatus> status;
};

TEST_F(NewsletterStatusTest, TheRequestCarriesTheInstallationOnTheFamilysPath) {
    EXPECT_EQ(askServer(), false) << "the fake's default answer";
    // Only the device changes between the two requests, so the difference in the last path element
    // comes from it alone.
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(platform::DeviceProfile::Kind::RetinaPad));
    EXPECT_EQ(askServer(), false);
    const auto requests = server.requests(MakerServer::kNewsletterStatusRoute);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/rest/parlane/v2/newsletter/is-subscribed/iPhone/");
    EXPECT_EQ(requests[1].path, "/rest/parlane/v2/newsletter/is-subscribed/iPad/");
    for (const auto& request : requests) {
        EXPECT_EQ(request.param("uid"), QZUtils::appUUID());
        EXPECT_EQ(request.header("Accept"), "application/json");
    }
}

TEST_F(NewsletterStatusTest, OnlyAJsonObjectFromASuccessfulRequestIsAnAnswer) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        std::optional<bool> answer;
    };
    // Only the text "true" means subscribed. An object with another value or without the key is
    // still an answer, namely no, whereas a reply that is not an object, or has status 500, is no
    // answer at all, even when its body says "true".
    const Case cases[] = {
        {"subscribed", 200, R"({"subscribed": "true"})", true},
        {"not subscribed", 200, R"({"subscribed": "false"})", false},
        {"a JSON true is not the text", 200, R"({"subscribed": true})", false},
        {"no key", 200, "{}", false},
        {"an array", 200, "[]", std::nullopt},
        {"not JSON", 200, "subscribed", std::nullopt},
        {"a server error", 500, R"({"subscribed": "true"})", std::nullopt},
    };
    for (const auto& c : cases) {
        server.script(MakerServer::kNewsletterStatusRoute,
                      ScriptedAnswer{.status = c.status, .body = c.body, .contentType = "application/json"});
        EXPECT_EQ(askServer(), c.answer) << c.name;
    }
    // Nothing listens on the closed port, so the connection itself fails. This comes last because
    // the host stays changed for the rest of the test.
    QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary,
                               "127.0.0.1:" +
                                   std::to_string(platform::testing::LoopbackHttpServer::closedPort()));
    EXPECT_EQ(askServer(), std::nullopt) << "no answer";
}

TEST_F(NewsletterStatusTest, PollsDoubleTheirIntervalAndTheThirdYesGivesThePackOnce) {
    server.setNewsletterSubscribedOn(3);
    const int before = status->toothpasteCount();
    newsletter()->startCheckingForNewsletterSubscription();
    struct Step {
        double run;
        int hits;
    };
    // Polls at 2, 6 and 14 s: one step before each and one onto it.
    const Step steps[] = {{1.99, 0}, {0.01, 1}, {3.99, 1}, {0.01, 2}, {7.99, 2}, {0.01, 3}};
    for (const auto& s : steps) {
        runFor(s.run);
        settle();
        EXPECT_EQ(statusHits(), s.hits) << "at " << clock().now() - kStartNow;
    }
    EXPECT_EQ(newsletter()->newsletterCheckInterval(), 0) << "the poll stopped";
    EXPECT_EQ(status->toothpasteCount(), before + 5);
    EXPECT_TRUE(status->newsletterDidReceiveReward());
    // The next wait would have been 16 s, so 600 s without a fourth request shows that the poll
    // has ended.
    runFor(600);
    settle();
    EXPECT_EQ(statusHits(), 3);
    // A new poll may ask the server again, but the status remembers the reward, so the toothpaste
    // stays as it was.
    newsletter()->startCheckingForNewsletterSubscription();
    runFor(2);
    settle();
    EXPECT_EQ(status->toothpasteCount(), before + 5) << "the pack is given once";
}

TEST_F(NewsletterStatusTest, ChecksEndWhenTheIntervalPassesItsLongest) {
    newsletter()->startCheckingForNewsletterSubscription();
    // This runs for 2^32 s. The 29 waits add up to 2^30 - 2 s, and a 30th poll would come 2^30 s
    // later, at 2^31 - 2 s, well inside the run. Its absence therefore means that the poll
    // stopped, not that time ran out.
    runFor(4.0 * 1073741824.0);
    settle();
    // 2, 4, … 2^29 s: the 29th answer doubles the interval past 1073741822.
    EXPECT_EQ(statusHits(), 29);
    EXPECT_EQ(newsletter()->newsletterCheckInterval(), 0);
}

TEST_F(NewsletterStatusTest, StoppingCancelsThePollAndALateAnswerStartsNothing) {
    newsletter()->startCheckingForNewsletterSubscription();
    runFor(1.9);
    newsletter()->stopCheckingForNewsletterSubscriptionStatus();
    runFor(100);
    settle();
    EXPECT_EQ(statusHits(), 0) << "the pending poll was cancelled";

    // A request in flight when the poll stops: its answer starts nothing.
    server.setNewsletterSubscribedOn(1);
    newsletter()->startCheckingForNewsletterSubscription();
    // Calling the loop step directly sends a request at once, without the 2 s wait, so that one is
    // in flight when the poll is stopped.
    newsletter()->newsletterCheckLoop();
    newsletter()->stopCheckingForNewsletterSubscriptionStatus();
    settle();
    runFor(100);
    settle();
    EXPECT_EQ(statusHits(), 1);
    EXPECT_EQ(newsletter()->newsletterCheckInterval(), 0);

    // A request in flight when the poll restarts: only the new poll goes on (2, 6, 14, 30, 62 s).
    server.setNewsletterSubscribedOn(0);
    newsletter()->startCheckingForNewsletterSubscription();
    newsletter()->newsletterCheckLoop();
    newsletter()->startCheckingForNewsletterSubscription();
    settle();
    runFor(100);
    settle();
    // The sum is the single hit of the part above, the request in flight at the restart, and the
    // five polls of the new run. A sixth would come at 126 s, past the 100 s run. If the old
    // answer had gone on polling too, there would be more.
    EXPECT_EQ(statusHits(), 1 + 1 + 5);
}

TEST_F(NewsletterStatusTest, ForcedGridUpdatesStopAfterTheTenthRequestOfTheRun) {
    auto grid = RiduZoviRido::sharedRiduZoviRido();
    for (int i = 0; i < 9; ++i) {
        grid->updateGridItems(std::nullopt);
        settle();
    }
    ASSERT_EQ(grid->gridRequestsCounter(), 9);
    const int sent = server.hits(MakerServer::kGridPhoneRoute);
    // The code is kept for later grid requests whether or not one is sent now; the limit of ten
    // holds back only the request.
    newsletter()->forceGridUpdateWithCode("tknX");
    settle();
    EXPECT_EQ(grid->newsletterSubscriptionCodeToSend(), "tknX");
    EXPECT_EQ(server.hits(MakerServer::kGridPhoneRoute), sent + 1) << "nine sent: a tenth";
    newsletter()->forceGridUpdateWithCode("tknY");
    settle();
    EXPECT_EQ(grid->newsletterSubscriptionCodeToSend(), "tknY");
    EXPECT_EQ(server.hits(MakerServer::kGridPhoneRoute), sent + 1) << "ten sent: nothing more";
}

TEST_F(NewsletterStatusTest, AStoredCodeNoneEndsTheInvitationsAndRefreshesTheGrid) {
    // Storing this code is enough to start a grid request without a poll, and the request count is
    // 1 because nothing has asked for the grid before.
    ASSERT_TRUE(newsletter()->userWasAskedToSubscribeToNewsletter(true, "none"));
    EXPECT_TRUE(newsletter()->hasUserSubscribedToNewsletter());
    settle();
    EXPECT_EQ(server.hits(MakerServer::kGridPhoneRoute), 1);
    EXPECT_EQ(RiduZoviRido::sharedRiduZoviRido()->newsletterSubscriptionCodeToSend(), "none");
}

} // namespace
} // namespace newsletter_test
