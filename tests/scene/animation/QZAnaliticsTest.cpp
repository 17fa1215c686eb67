/*
 * Checks that analytics events given to static calls arrive at the installed analytics service,
 * which by default is a simulator. The simulator keeps the events in memory and also appends them
 * as JSON lines to a file in a temporary home. The shared analytics object and the service
 * registry are global, so both are reset after each test.
 */
#include "marketing/analytics/QZAnalitics.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/Services.h"
#include "platform/testing/TemporaryHome.h"

#include <gtest/gtest.h>

using platform::AnalyticsService;
using platform::AnalyticsSimulator;
using platform::Dictionary;

namespace {

class QZAnaliticsTest : public ::testing::Test {
protected:
    // Runs before home_ is destroyed, so the services are reset while their folder still exists.
    void TearDown() override {
        QZAnalitics::resetForTesting();
        platform::Services::reset();
    }
    // The simulator writes its lines into the home.
    platform::testing::TemporaryHome home_;
};

} // namespace

TEST_F(QZAnaliticsTest, EventsReachTheAnalyticsService) {
    auto simulator = std::dynamic_pointer_cast<AnalyticsSimulator>(AnalyticsService::current());
    ASSERT_TRUE(simulator) << "the simulator is the default backend";
    QZAnalitics::event("AppLaunched");
    QZAnalitics::event("AboutScreen", Dictionary{{"clicked", "website"}});
    QZAnalitics::animStartEvent("wave");    // empty hooks
    QZAnalitics::animFinishedEvent("wave");
    // Exactly two events: the start and finish calls for "wave" leave no trace.
    EXPECT_EQ(simulator->events(), (std::vector<AnalyticsSimulator::Event>{
                                       {"AppLaunched", {}}, {"AboutScreen", Dictionary{{"clicked", "website"}}}}));

    // The service is looked up again for each event. After the installation the new simulator gets
    // the next one, and the old one stays at two.
    auto installed = std::make_shared<AnalyticsSimulator>();
    platform::Services::install<AnalyticsService>(installed);
    QZAnalitics::event("DailyReminderRewarded");
    EXPECT_EQ(installed->events().size(), 1u);
    EXPECT_EQ(simulator->events().size(), 2u);
    installed->clear();
    EXPECT_TRUE(installed->events().empty());
}

TEST_F(QZAnaliticsTest, TheApplicationInstallsItsOwnSharedObject) {
    auto first = QZAnalitics::sharedQZAnalitics();
    EXPECT_EQ(QZAnalitics::sharedQZAnalitics(), first);
    auto own = std::make_shared<QZAnalitics>();
    QZAnalitics::setSharedQZAnalitics(own);
    EXPECT_EQ(QZAnalitics::sharedQZAnalitics(), own);
}

TEST_F(QZAnaliticsTest, TheSimulatorAppendsEveryEventAsOneJsonLineAtTheTopOfTheHome) {
    ASSERT_TRUE(std::dynamic_pointer_cast<AnalyticsSimulator>(AnalyticsService::current()));
    QZAnalitics::event("AppLaunched");
    // The quotes inside the value test the escaping, since unescaped they would end the JSON
    // string early.
    QZAnalitics::event("AboutScreen", Dictionary{{"clicked", "web \"site\""}, {"from", "menu"}});
    EXPECT_EQ(AnalyticsSimulator::logFilePath(), home_.file("analytics.jsonl"));
    // A missing file reads as empty text, so it shows up as a failed comparison.
    EXPECT_EQ(platform::FileSystem::readText(AnalyticsSimulator::logFilePath()).value_or(""),
              "{\"name\":\"AppLaunched\",\"args\":{}}\n"
              "{\"name\":\"AboutScreen\",\"args\":{\"clicked\":\"web \\\"site\\\"\",\"from\":\"menu\"}}\n");
}

TEST_F(QZAnaliticsTest, LogAppStatsRecordsItsCall) {
    auto analitics = QZAnalitics::sharedQZAnalitics();
    // The calls are counted on the shared object, so two of them read back as 2.
    analitics->logAppStats();
    analitics->logAppStats();
    EXPECT_EQ(analitics->appStatsLogCount(), 2);
}
