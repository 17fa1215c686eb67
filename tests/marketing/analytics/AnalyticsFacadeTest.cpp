/*
 * Drives the analytics facade over the simulated service and checks what reaches its log, which
 * holds one JSON object per line. A test calls the facade, or the service behind it, then reads
 * the whole log back with lines() and compares it, order included, with entries built by
 * eventLine(). The shared facade object and the platform services outlive a single test, so the
 * fixture resets both, and each test logs into a temporary home of its own.
 */
#include "marketing/analytics/AnalyticsVocabulary.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/analytics/QZOskelAnalitics.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/Services.h"
#include "platform/testing/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sstream>

using platform::AnalyticsService;
using platform::AnalyticsSimulator;
using platform::Dictionary;
using platform::Value;

namespace {

class AnalyticsFacadeTest : public ::testing::Test {
protected:
    void TearDown() override {
        QZAnalitics::resetForTesting();
        platform::Services::reset();
    }
    // Every line of "analytics.jsonl", parsed.
    static std::vector<Value> lines() {
        std::vector<Value> parsed;
        // A log that cannot be read counts as empty text, so a test that logs nothing gets an
        // empty vector instead of a failure here.
        std::istringstream text(
            platform::FileSystem::readText(AnalyticsSimulator::logFilePath()).value_or(""));
        for (std::string line; std::getline(text, line);) {
            auto value = platform::Json::parse(line);
            // A line that is not JSON fails the test but is left out of the result, so the
            // remaining lines are still compared.
            EXPECT_TRUE(value) << line;
            if (value)
                parsed.push_back(*value);
        }
        return parsed;
    }
    static Value eventLine(const char* name, Dictionary args) {
        return Dictionary{{"name", name}, {"args", std::move(args)}};
    }

    platform::testing::TemporaryHome home_;
};

TEST_F(AnalyticsFacadeTest, EachCallIsOneLineOfTheLog) {
    QZAnalitics::event("GridShow");
    QZAnalitics::event("AboutScreen", Dictionary{{"clicked", "close"}});
    QZAnalitics::logReward("2for1");
    QZAnalitics::logNewsletterSubscription("no 2");
    QZAnalitics::logNewsletterSubscriptionEmailSent(" iap");
    QZOskelAnalitics::logUITouch("3");
    // An event without arguments still has its "args" key, holding an empty dictionary. Texts pass
    // through unchanged, even the leading space of " iap".
    EXPECT_EQ(lines(), (std::vector<Value>{
                           eventLine("GridShow", {}),
                           eventLine("AboutScreen", {{"clicked", "close"}}),
                           eventLine("RewardStats", {{"reward", "2for1"}}),
                           eventLine("SubscribeToNewsletter", {{"subscribeMenu", "no 2"}}),
                           eventLine("SubscribeToNewsletterMailSent", {{"questionNum", " iap"}}),
                           eventLine("UITouches", {{"touches", "3"}}),
                       }));
}

TEST_F(AnalyticsFacadeTest, ThePlainSharedObjectUntilOneIsInstalled) {
    auto plain = QZAnalitics::sharedQZAnalitics();
    EXPECT_EQ(plain->className(), "QZAnalitics");
    EXPECT_EQ(QZAnalitics::sharedQZAnalitics(), plain);
    auto own = std::make_shared<QZOskelAnalitics>();
    // The comparison below is by pointer: the installed object itself must come back, not one like
    // it.
    QZAnalitics::setSharedQZAnalitics(own);
    EXPECT_EQ(QZAnalitics::sharedQZAnalitics(), own);
}

TEST_F(AnalyticsFacadeTest, AOneTimeEventIsLoggedOncePerRunWithItsSequenceNumber) {
    QZAnalitics::logOneTimeEvent("FirstShop");
    QZAnalitics::logOneTimeEvent("FirstShop");
    QZAnalitics::logOneTimeEvent("FirstGame");
    // The reset forgets the names already logged and the counter, but not the log. The first run
    // gives FirstShop 0, drops the repeat and gives FirstGame 1; the new run starts at 0 again,
    // which makes three lines.
    QZAnalitics::resetForTesting(); // a new run
    QZAnalitics::logOneTimeEvent("FirstShop");
    const auto all = lines();
    EXPECT_EQ(all, (std::vector<Value>{eventLine("FirstShop", {{"seqID", 0}}),
                                       eventLine("FirstGame", {{"seqID", 1}}),
                                       eventLine("FirstShop", {{"seqID", 0}})}));
    ASSERT_FALSE(all.empty());
    EXPECT_TRUE(all[0].dictionary()->get("args").dictionary()->get("seqID").isInt()) << "a JSON number";
}

TEST_F(AnalyticsFacadeTest, PriceStaysANumberInTheLog) {
    QZAnalitics::event(analytics_event::kInAppPurchase2for1Started,
                       Dictionary{{"appId", "qzother"}, {"rewardId", "r1"}, {analytics_param::kPrice, 1.99}});
    // The raw text is searched because a parsed value would not show how the number was written; a
    // quoted "1.99" fails here.
    const auto text = platform::FileSystem::readText(AnalyticsSimulator::logFilePath()).value_or("");
    EXPECT_NE(text.find("\"price\":1.99"), std::string::npos) << text;
}

TEST_F(AnalyticsFacadeTest, ATimedEventIsTwoLines) {
    auto service = AnalyticsService::current();
    service->logTimedEvent(analytics_event::kVideoGallery);
    service->endTimedEvent(analytics_event::kVideoGallery, Dictionary{{"views", "1-5"}});
    EXPECT_EQ(
        lines(),
        (std::vector<Value>{
            Dictionary{{"name", "VideoGallery"}, {"timed", "start"}, {"args", Dictionary{}}},
            Dictionary{{"name", "VideoGallery"}, {"timed", "end"}, {"args", Dictionary{{"views", "1-5"}}}},
        }));
}

class StatsAnalitics : public QZAnalitics {
public:
    int customStats = 0;

protected:
    // Reached only through the base's logAppStats(), so the count shows that the base calls its
    // hook exactly once.
    void logCustomAppStats() override { ++customStats; }
};

TEST_F(AnalyticsFacadeTest, AppStatsGoThroughTheSubclassHook) {
    auto own = std::make_shared<StatsAnalitics>();
    own->logAppStats();
    EXPECT_EQ(own->customStats, 1);
    EXPECT_TRUE(lines().empty()) << "the base logs nothing of its own";
}

} // namespace
