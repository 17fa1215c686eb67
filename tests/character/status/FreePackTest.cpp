#include "StatusFixture.h"

#include <sys/time.h>

#include <fstream>

namespace {

class FreePackTest : public StatusFixture {
protected:
    // The cached grid, written by someone else at a time given in seconds since 2001: its file
    // time is set in the file system's own 1970 terms.
    void writeGridAt(double secondsSince2001) {
        const std::string path = host_->gridDataFilePath();
        std::ofstream(path) << "{}";
        const double unix = platform::Date{secondsSince2001}.unixSeconds();
        timeval times[2];
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(unix);
        times[0].tv_usec = times[1].tv_usec = 0;
        ASSERT_EQ(::utimes(path.c_str(), times), 0);
    }
};

TEST_F(FreePackTest, GivingNeedsAPackWithToothpasteAndHappensOnce) {
    auto status = statusWith(3);
    status->giveNewsletterSubscriptionPack(); // no such pack
    EXPECT_FALSE(status->newsletterDidReceiveReward());
    auto newsletter = addPack("newsletter", PurchasePackTypeNewsletter, 0);
    status->giveNewsletterSubscriptionPack(); // no toothpaste in it
    EXPECT_FALSE(status->newsletterDidReceiveReward());
    EXPECT_FALSE(statusSaved());

    newsletter->addItem(kItemToothpaste, 5);
    status->giveNewsletterSubscriptionPack();
    EXPECT_TRUE(status->newsletterDidReceiveReward());
    EXPECT_EQ(status->newsletterRewardDate(), 415706400);
    EXPECT_EQ(status->toothpasteCount(), 8);
    status->giveNewsletterSubscriptionPack();
    EXPECT_EQ(status->toothpasteCount(), 8);
    EXPECT_TRUE(savedStatus()->newsletterDidReceiveReward());

    status->removeNewsletterSubscriptionPack();
    EXPECT_FALSE(status->newsletterDidReceiveReward());
    EXPECT_EQ(status->newsletterRewardDate(), 0);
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
        host_->pushTypes = step.types;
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
        std::optional<double> gridAfterGift; // none: no cached grid
        std::optional<std::string> code;
        bool kept;
    };
    const Case cases[] = {
        {"61 s newer, no code", 61, std::nullopt, false},
        {"59 s newer, no code", 59, std::nullopt, true},
        {"61 s newer, still subscribed", 61, "CODE", true},
        {"grid cached before the gift", -100, std::nullopt, true},
        {"no cached grid", std::nullopt, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::FileSystem::removeItem(host_->gridDataFilePath());
        auto status = statusWith(3);
        host_->newsletterCode = "CODE";
        status->checkNewsletterSubscriptionRewardStatus(); // a code gives the pack
        ASSERT_TRUE(status->newsletterDidReceiveReward());
        const double given = status->newsletterRewardDate();
        if (c.gridAfterGift)
            writeGridAt(given + *c.gridAfterGift);
        host_->newsletterCode = c.code;
        status->checkNewsletterSubscriptionRewardStatus();
        EXPECT_EQ(status->newsletterDidReceiveReward(), c.kept);
        EXPECT_EQ(status->toothpasteCount(), c.kept ? 8 : 3);
    }
}

TEST_F(FreePackTest, AStartedSubscriptionIsCheckedOnTheServerForADay) {
    addPack("newsletter", PurchasePackTypeNewsletter, 5);
    auto status = statusWith(3);
    status->checkNewsletterSubscriptionRewardStatus(); // never started: nothing asked
    EXPECT_TRUE(host_->newsletterChecks.empty());

    status->markNewsletterSubscriptionCheckStart();
    EXPECT_EQ(savedStatus()->newsletterRewardDate(), 415706400);
    clock().setNow(415706400 + 86399);
    status->checkNewsletterSubscriptionRewardStatus();
    ASSERT_EQ(host_->newsletterChecks.size(), 1u);
    host_->newsletterChecks[0](std::nullopt); // failed request
    EXPECT_FALSE(status->newsletterDidReceiveReward());
    host_->newsletterChecks[0](false);
    EXPECT_FALSE(status->newsletterDidReceiveReward());
    host_->newsletterChecks[0](true);
    EXPECT_TRUE(status->newsletterDidReceiveReward());
    EXPECT_EQ(status->toothpasteCount(), 8);

    // Given: a new check start changes nothing.
    status->markNewsletterSubscriptionCheckStart();
    EXPECT_EQ(status->newsletterRewardDate(), 415706400 + 86399);

    auto late = statusWith(3);
    clock().setNow(415706400);
    late->markNewsletterSubscriptionCheckStart();
    clock().setNow(415706400 + 86400);
    host_->newsletterChecks.clear();
    late->checkNewsletterSubscriptionRewardStatus();
    EXPECT_TRUE(host_->newsletterChecks.empty());
}

TEST_F(FreePackTest, AnAnswerAfterTheStatusIsGoneIsDropped) {
    addPack("newsletter", PurchasePackTypeNewsletter, 5);
    auto status = statusWith(3);
    status->markNewsletterSubscriptionCheckStart();
    status->checkNewsletterSubscriptionRewardStatus();
    ASSERT_EQ(host_->newsletterChecks.size(), 1u);
    status.reset();
    host_->newsletterChecks[0](true);
}

TEST_F(FreePackTest, LikePackIsGivenWhenALikeIsPendingAndNeverTakenBack) {
    addPack("fbLike", PurchasePackTypeFBLike, 3);
    auto status = statusWith(3);
    status->checkFBLikeRewardStatus();
    EXPECT_FALSE(status->isFBLikeRewarded());
    host_->likePending = true;
    status->checkRewardsStatus();
    EXPECT_TRUE(status->isFBLikeRewarded());
    EXPECT_EQ(status->toothpasteCount(), 6);
    status->checkRewardsStatus();
    EXPECT_EQ(status->toothpasteCount(), 6);
}

TEST_F(FreePackTest, NewsletterButtonShowsUntilThePackIsGiven) {
    addPack("newsletter", PurchasePackTypeNewsletter, 5);
    auto status = statusWith(3);
    EXPECT_FALSE(status->isNewsletterSubscriptionPackActive());
    host_->canSubscribe = true;
    EXPECT_TRUE(status->isNewsletterSubscriptionPackActive());
    status->giveNewsletterSubscriptionPack();
    EXPECT_FALSE(status->isNewsletterSubscriptionPackActive());
}

} // namespace
