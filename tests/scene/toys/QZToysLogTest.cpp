// When each toy was last heard: the user-defaults key, the single-precision time kept there, and
// the grid request parameter made from it.

#include "scene/toys/QZToysLog.h"

#include "marketing/MarketingState.h"
#include "marketing/grid/QZAppsGrid.h"

#include "platform/foundation/files/UserDefaults.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

// 2023-11-14 22:14:10 UTC: 1,700,000,050 s since 1970, which single precision keeps as
// 1,700,000,000 (steps of 128 s at this size).
constexpr double kUnixNow = 1700000050;

class QZToysLogTest : public platform::ManualClockTest {
protected:
    void SetUp() override {
        platform::ManualClockTest::SetUp();
        clock().setNow(kUnixNow - platform::Date::kSecondsFrom1970To2001);
    }
    void TearDown() override {
        resetMarketingStateForTesting();
        platform::ManualClockTest::TearDown();
    }
    platform::testing::TemporaryHome home_;
};

TEST_F(QZToysLogTest, ToysHaveNamesAndKeys) {
    EXPECT_EQ(QZToysLog::getToyNameForCharacter(0), "Quillo");
    EXPECT_EQ(QZToysLog::getToyNameForCharacter(1), "Lorrel");
    EXPECT_EQ(QZToysLog::getToyNameForCharacter(2), "Tuftin");
    EXPECT_FALSE(QZToysLog::getToyNameForCharacter(3));
    EXPECT_FALSE(QZToysLog::getToyNameForCharacter(-1));
    EXPECT_EQ(QZToysLog::getToyKeyForCharacter(0), "character_Quillo");
}

TEST_F(QZToysLogTest, ASeenToyIsSavedAndAddedToTheGridRequest) {
    QZToysLog::seenToy(1);
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(defaults.doubleForKey("character_Lorrel"), 1700000000.0);
    EXPECT_FALSE(defaults.hasKey("character_Quillo"));
    // Saved at once: a fresh store reads it back from the file.
    platform::UserDefaults::resetStandard();
    EXPECT_EQ(platform::UserDefaults::standard().doubleForKey("character_Lorrel"), 1700000000.0);

    auto grid = QZAppsGrid::sharedAppsGrid();
    QZToysLog::addToysUsageParams(*grid);
    EXPECT_EQ(grid->optionalUrlParameters(), (platform::Dictionary{{"toyLorrel", "1700000000"}}));

    // A toy seen later joins; seeing one again replaces its time.
    clock().setNow(clock().now() + 1000);
    QZToysLog::seenToy(0);
    QZToysLog::seenToy(1);
    QZToysLog::seenToy(7); // no such toy: nothing kept
    QZToysLog::addToysUsageParams(*grid);
    EXPECT_EQ(grid->optionalUrlParameters(),
              (platform::Dictionary{{"toyLorrel", "1700001024"}, {"toyQuillo", "1700001024"}}));
    EXPECT_EQ(grid->optionalUrlParameters().keys(), (std::vector<std::string>{"toyLorrel", "toyQuillo"}));
}

TEST_F(QZToysLogTest, NoToySeenAddsNothing) {
    platform::UserDefaults::standard().setDouble("character_Tuftin", 0);
    auto grid = QZAppsGrid::sharedAppsGrid();
    QZToysLog::addToysUsageParams(*grid);
    EXPECT_TRUE(grid->optionalUrlParameters().empty());
}

} // namespace
