#include "marketing/QZAnalitics.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/foundation/Services.h"

#include <gtest/gtest.h>

using platform::AnalyticsService;
using platform::AnalyticsSimulator;
using platform::Dictionary;

namespace {

class QZAnaliticsTest : public ::testing::Test {
protected:
    void TearDown() override {
        QZAnalitics::resetForTesting();
        platform::Services::reset();
    }
};

} // namespace

TEST_F(QZAnaliticsTest, EventsReachTheAnalyticsService) {
    auto simulator = std::dynamic_pointer_cast<AnalyticsSimulator>(AnalyticsService::current());
    ASSERT_TRUE(simulator) << "the simulator is the default backend";
    QZAnalitics::event("AppLaunched");
    QZAnalitics::event("AboutScreen", Dictionary{{"clicked", "website"}});
    QZAnalitics::animStartEvent("wave");    // empty hooks
    QZAnalitics::animFinishedEvent("wave");
    EXPECT_EQ(simulator->events(), (std::vector<AnalyticsSimulator::Event>{
                                       {"AppLaunched", {}}, {"AboutScreen", Dictionary{{"clicked", "website"}}}}));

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
