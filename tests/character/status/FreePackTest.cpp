/*
 * Checks how a status gives out free packs of toothpaste and takes some of them back: for a
 * newsletter subscription, for push registration and for a like. Each test registers a pack,
 * starts a status with 3 toothpastes and then changes what the status looks at, such as the shared
 * grid document, the cached grid's file time, the notification types or a local server's answer.
 * The clock is set by the tests, so gift dates and the one-day limit are exact numbers. Server
 * checks are asynchronous, and settle must run before their outcome is read.
 */
#include "StatusFixture.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/RiduZoviRido.h"
#include "shell/net/NetworkStateTesting.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"

#include "platform/foundation/Services.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/ui/UiState.h"

#include <sys/time.h>

#include <fstream>

namespace {

using platform::testing::MakerServer;

constexpr const char* kNewsletterStatus = MakerServer::kNewsletterStatusRoute;

// The maker's server as the primary host, for the newsletter's status.
class FreePackTest : public StatusFixture {
protected:
    void SetUp() override {
        StatusFixture::SetUp();
        ASSERT_TRUE(maker_.start());
        QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary, maker_.base().substr(7));
    }
    void TearDown() override {
        // Requests must finish while the server still runs and before the shared state they use is
        // reset. The base fixture is torn down last.
        settle();
        maker_.stop();
        resetShellNetworkStateForTesting();
        platform::Services::reset();
        platform::resetUiStateForTesting();
        StatusFixture::TearDown();
    }

    // Until no request is left running or waiting.
    static void settle() {
        // Pumps the main loop instead of sleeping, so that answers can be delivered while it
        // waits. Both counts must reach zero, since a request may be waiting without running yet.
        platform::testing::runMainLoopUntil([] {
            return QZAsyncHttpRequest::registeredRequestCount() == 0 &&
                   QZAsyncHttpRequest::runningRequestCount() == 0;
        });
    }
    int newsletterChecks() const { return maker_.hits(kNewsletterStatus); }
    // The shared grid's document, as a load leaves it: "subscribed" "true" is this installation's
    // newsletter code.
    static void gridWithNewsletterCode(bool code) {
        // The grid is a shared object, so a document stays in force until the next call replaces
        // it. Without a code an empty document is loaded, which removes an earlier one.
        RiduZoviRido::sharedRiduZoviRido()->updateAppsGridWithJSONStr(
            code ? R"({"subscribed": "true"})" : "{}", true);
    }
    // The cached grid, written by someone else at a time given in seconds since 2001: its file
    // time is set in the file system's own 1970 terms.
    void writeGridAt(double secondsSince2001) {
        const std::string path = QZAppsGrid::dataFilePath();
        // The unnamed stream closes the file at the end of this statement. Left open, it could
        // write later and overwrite the time set below.
        std::ofstream(path) << "{}";
        // 2001 began 978307200 seconds after 1970 did, so 415706400 becomes 1394013600.
        const double unix = platform::Date{secondsSince2001}.unixSeconds();
        timeval times[2];
        // The first entry is the access time, the second the modification time. Both get whole
        // seconds; a fraction is cut off.
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(unix);
        times[0].tv_usec = times[1].tv_usec = 0;
        ASSERT_EQ(::utimes(path.c_str(), times), 0);
    }

    // googletest builds a new fixture for each test, so the hit counts start from zero.
    MakerServer maker_{MakerServer::defaultFixtures()};
};

TEST_F(FreePackTest, GivingNeedsAPackWithToothpasteAndHappensOnce) {
    auto status = statusWith(3);
    status->giveNewsletterSubscriptionPack(); // no such pack
    EXPECT_FALSE(status->newsletterDidReceiveReward());
    auto newsletter = addPack("newsletter", PurchasePackTypeNewsletter, 0);
    status->giveNewsletterSubscriptionPack(); // no toothpaste in it
    EXPECT_FALSE(status->newsletterDidReceiveReward());
    // The two refused gifts must not have written the status either.
    EXPECT_FALSE(statusSaved());

    newsletter->addItem(kItemToothpaste, 5);
    status->giveNewsletterSubscriptionPack();
    EXPECT_TRUE(status->newsletterDidReceiveReward());
    // The gift is dated with the clock's current time, in seconds since 2001.
    EXPECT_EQ(status->newsletterRewardDate(), 415706400);
    EXPECT_EQ(status->toothpasteCount(), 8);
    status->giveNewsletterSubscriptionPack();
    EXPECT_EQ(status->toothpasteCount(), 8);
    EXPECT_TRUE(savedStatus()->newsletterDidReceiveReward());

    status->removeNewsletterSubscriptionPack();
    EXPECT_FALSE(status->newsletterDidReceiveReward());
    EXPECT_EQ(status->newsletterRewardDate(), 0);
    // Taking the pack back removes its 5 toothpastes again, 8 - 5 = 3, and clears the date.
    EXPECT_EQ(status->toothpasteCount(), 3);
    status->removeNewsletterSubscriptionPack(); // not given: nothing
    EXPECT_EQ(status->toothpasteCount(), 3);
}

TEST_F(FreePackTest, PushRegistrationFollowsTheEnabledTypes) {
    addPack("pushRegister", PurchasePackTypePushRegister, 2);
    struct Case {
        unsigned types;
        bool given;
        int count;
    };
    // Badge 1 and alert 4 both make a registration; steps run in order on one status.
    const Case steps[] = {{1, false, 3}, {4, false, 3}, {5, true, 5},
                          {7, true, 5},  {3, false, 3}, {0, false, 3}};
    auto status = statusWith(3);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.types);
        platform::Application::shared().setEnabledRemoteNotificationTypes(step.types);
        // Asked before the reward check, so the answer has to follow the enabled types and not the
        // flag left by the previous step.
        EXPECT_EQ(status->isPushRegistrationPackActive(), !((step.types & 5) == 5));
        status->checkPushRegistrationRewardStatus();
        EXPECT_EQ(status->pushRegisterDidReceiveReward(), step.given);
        EXPECT_EQ(status->toothpasteCount(), step.count);
    }
}

TEST_F(FreePackTest, NewsletterPackIsTakenBackOnlyByAGridMuchNewerThanTheGift) {
    addPack("newsletter", PurchasePackTypeNewsletter, 5);
    struct Case {
        const char* what;
        // Seconds from the gift to the cached grid's file time; a negative value puts the grid
        // before the gift.
        std::optional<double> gridAfterGift; // none: no cached grid
        bool code;
        bool kept;
    };
    // Two things must come together for the pack to go: no code in the grid, and a cached file
    // newer than the gift by about a minute. The rows at 59 and 61 seconds enclose that limit; 60
    // itself is left open.
    const Case cases[] = {
        {"61 s newer, no code", 61, false, false},
        {"59 s newer, no code", 59, false, true},
        {"61 s newer, still subscribed", 61, true, true},
        {"grid cached before the gift", -100, false, true},
        {"no cached grid", std::nullopt, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the file of the previous case, which the last case would otherwise still find.
        platform::FileSystem::removeItem(QZAppsGrid::dataFilePath());
        auto status = statusWith(3);
        gridWithNewsletterCode(true);
        status->checkNewsletterSubscriptionRewardStatus(); // a code gives the pack
        ASSERT_TRUE(status->newsletterDidReceiveReward());
        // Read back from the status, so the file time is set relative to the real gift date.
        const double given = status->newsletterRewardDate();
        if (c.gridAfterGift)
            writeGridAt(given + *c.gridAfterGift);
        gridWithNewsletterCode(c.code);
        status->checkNewsletterSubscriptionRewardStatus();
        EXPECT_EQ(status->newsletterDidReceiveReward(), c.kept);
        EXPECT_EQ(status->toothpasteCount(), c.kept ? 8 : 3);
    }
}

TEST_F(FreePackTest, AStartedSubscriptionIsCheckedOnTheServerForADay) {
    addPack("newsletter", PurchasePackTypeNewsletter, 5);
    auto status = statusWith(3);
    status->checkNewsletterSubscriptionRewardStatus(); // never started: nothing asked
    settle();
    EXPECT_EQ(newsletterChecks(), 0);

    status->markNewsletterSubscriptionCheckStart();
    // The start of the check is kept in the same field as the gift date and saved at once,
    // although no pack has been given yet.
    EXPECT_EQ(savedStatus()->newsletterRewardDate(), 415706400);
    // One second short of a full day of 86400 seconds, so the server is still asked.
    clock().setNow(415706400 + 86399);
    maker_.script(kNewsletterStatus, {.status = 500}); // failed request
    status->checkNewsletterSubscriptionRewardStatus();
    settle();
    ASSERT_EQ(newsletterChecks(), 1);
    // A failed request leaves the pack ungiven but does not end the checking: the next call asks
    // again.
    EXPECT_FALSE(status->newsletterDidReceiveReward());
    status->checkNewsletterSubscriptionRewardStatus(); // "false"
    settle();
    EXPECT_FALSE(status->newsletterDidReceiveReward());
    maker_.setNewsletterSubscribedOn(1); // "true" from now on
    status->checkNewsletterSubscriptionRewardStatus();
    settle();
    // One failed, one negative and one positive answer make three requests; the third gives the
    // pack.
    ASSERT_EQ(newsletterChecks(), 3);
    EXPECT_TRUE(status->newsletterDidReceiveReward());
    EXPECT_EQ(status->toothpasteCount(), 8);

    // Given: a new check start changes nothing.
    status->markNewsletterSubscriptionCheckStart();
    // The date has moved from the start of the check to the moment of the gift, and marking again
    // must not touch it.
    EXPECT_EQ(status->newsletterRewardDate(), 415706400 + 86399);

    auto late = statusWith(3);
    clock().setNow(415706400);
    late->markNewsletterSubscriptionCheckStart();
    // Exactly one day after the start is already too late, so the count of requests stays at 3.
    clock().setNow(415706400 + 86400);
    late->checkNewsletterSubscriptionRewardStatus();
    settle();
    EXPECT_EQ(newsletterChecks(), 3);
}

TEST_F(FreePackTest, AnAnswerAfterTheStatusIsGoneIsDropped) {
    addPack("newsletter", PurchasePackTypeNewsletter, 5);
    auto status = statusWith(3);
    maker_.setNewsletterSubscribedOn(1);
    status->markNewsletterSubscriptionCheckStart();
    status->checkNewsletterSubscriptionRewardStatus();
    // Drops the status while its request may still be under way. The answer arrives during settle
    // and has to cope with the owner being gone; a failure would show as a crash, as the assertion
    // below just confirms that the server was asked.
    status.reset();
    settle();
    ASSERT_EQ(newsletterChecks(), 1);
}

TEST_F(FreePackTest, LikePackIsGivenWhenALikeIsPendingAndNeverTakenBack) {
    addPack("fbLike", PurchasePackTypeFBLike, 3);
    auto status = statusWith(3);
    // Nothing is pending yet, so this check must not give the pack.
    status->checkFBLikeRewardStatus();
    EXPECT_FALSE(status->isFBLikeRewarded());
    VessioAppDelegate::getDelegate()->setFBLikePending();
    status->checkRewardsStatus();
    EXPECT_TRUE(status->isFBLikeRewarded());
    EXPECT_EQ(status->toothpasteCount(), 6);
    // A second check neither adds another 3 nor takes the pack back.
    status->checkRewardsStatus();
    EXPECT_EQ(status->toothpasteCount(), 6);
}

TEST_F(FreePackTest, NewsletterButtonShowsUntilThePackIsGiven) {
    addPack("newsletter", PurchasePackTypeNewsletter, 5);
    auto status = statusWith(3);
    EXPECT_FALSE(status->isNewsletterSubscriptionPackActive());
    // Mail can be sent and the grid gives a subscription address, without a code.
    auto mail = std::make_shared<platform::MailComposerSimulator>();
    mail->setCanSendMail(true);
    platform::Services::install<platform::MailComposerBackend>(mail);
    // This document has an address but no subscription code; with a code, a reward check would
    // give the pack.
    RiduZoviRido::sharedRiduZoviRido()->updateAppsGridWithJSONStr(
        R"({"subscriptionEmail": "news@maker.example"})", true);
    EXPECT_TRUE(status->isNewsletterSubscriptionPackActive());
    status->giveNewsletterSubscriptionPack();
    EXPECT_FALSE(status->isNewsletterSubscriptionPackActive());
}

} // namespace
