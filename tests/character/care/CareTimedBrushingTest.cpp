/*
 * Checks the timed brushing that the stopwatch button starts: how it ends, what it reports to
 * analytics and what it leaves untouched. The same button starts and closes the mode, and it also
 * ends by running its full time or by a pause of the scene. Each ending reports one
 * ToothbrushTimer value, a range for an early close or the full seconds for a completed run. The
 * last test checks the rule that turns the stored setting into a duration, and needs no scene.
 */
#include "../scene/KittenFixture.h"

#include "shell/ShellConstants.h"

#include <cmath>
#include <limits>

namespace kitten_test {
namespace {

class CareTimedBrushingTest : public KittenTest {
protected:
    void SetUp() override {
        KittenTest::SetUp();
        showScene();
        settle();
    }
    // Works as a toggle: the first press starts the timed brushing, and a press while it runs
    // closes it.
    void stopwatch() {
        scene->btnToothBrushTimer()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    }
};

TEST_F(CareTimedBrushingTest, ClosingEarlyReportsTheBrushedTimeAsATable) {
    struct Case {
        double seconds;
        const char* value;
    };
    // Each time lies well inside its range, for example 10 s between 5 and 15, so small timing
    // differences cannot move it into another.
    const Case cases[] = {{3, "close <5"}, {10, "close <15"}, {20, "close <45"}, {50, "close >45"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Forgets the events of the row before, so that the comparison below sees one value.
        analytics_->clear();
        stopwatch();
        ASSERT_TRUE(scene->autoToothBrushModeEnabled());
        EXPECT_EQ(scene->currentFolder(), "tuftinToothbrushCloseUpD");
        runFor(c.seconds);
        stopwatch();
        EXPECT_FALSE(scene->autoToothBrushModeEnabled());
        EXPECT_EQ(eventValues("ToothbrushTimer"), std::vector<std::string>{c.value});
        EXPECT_EQ(scene->currentFolder(), "tuftinBlinksD");
        EXPECT_TRUE(!scene->autoToothwashProgressBar() || !scene->autoToothwashProgressBar()->superview());
        settle();
    }
}

TEST_F(CareTimedBrushingTest, RunningToTheEndCompletesWithTheFinishAnimationAndNoCareEffects) {
    // Adds the difference to the current count, which brings it to exactly 2 whatever it was, so
    // that the last check can show none was used.
    status->addToothpastes(2 - status->toothpasteCount());
    stopwatch();
    EXPECT_TRUE(scene->btnShower()->isHidden());
    ASSERT_NE(scene->autoToothwashProgressBar(), nullptr);
    EXPECT_EQ(scene->autoToothwashProgressBar()->superview(), scene->view());
    // The two runs stop at 89.95 s and 90.05 s, just before and just after the default of ninety
    // seconds.
    runFor(89.95);
    EXPECT_TRUE(eventValues("ToothbrushTimer").empty());
    runFor(0.1);
    EXPECT_EQ(eventValues("ToothbrushTimer"), std::vector<std::string>{"completed 90"});
    EXPECT_EQ(scene->currAnimation(), scene->animAutoToothbrushFinish());
    // The mode stays on while the finish animation plays and goes off when that has settled, so
    // the buttons come back only then.
    EXPECT_TRUE(scene->autoToothBrushModeEnabled());
    settle(10);
    EXPECT_FALSE(scene->autoToothBrushModeEnabled());
    EXPECT_FALSE(scene->btnShower()->isHidden());
    EXPECT_TRUE(!scene->autoToothwashProgressBar()->superview());
    EXPECT_FALSE(status->didTuftinWashTeeth());
    EXPECT_EQ(status->toothpasteCount(), 2);
}

TEST_F(CareTimedBrushingTest, TheSettingGivesTheTime) {
    // Set before the press, so that the value is there when the brushing starts.
    platform::UserDefaults::standard().setInteger(kSettingToothbrushTimer, 30);
    stopwatch();
    runFor(30.05);
    EXPECT_EQ(eventValues("ToothbrushTimer"), std::vector<std::string>{"completed 30"});
}

TEST_F(CareTimedBrushingTest, PausingTheSceneEndsItAsAClose) {
    stopwatch();
    runFor(3);
    scene->pauseAnimations();
    EXPECT_FALSE(scene->autoToothBrushModeEnabled());
    EXPECT_EQ(eventValues("ToothbrushTimer"), std::vector<std::string>{"close <5"});
}

TEST_F(CareTimedBrushingTest, DuringTheTimedBrushingTouchesOnTheSceneDoNothing) {
    stopwatch();
    tap(centre(scene->btnHead()));
    tap(centre(scene->btnBody()));
    EXPECT_EQ(scene->currentFolder(), "tuftinToothbrushCloseUpD");
    // Closes the brushing, so the test does not end with the mode still running.
    stopwatch();
}

TEST(CareTimedBrushingSetting, OnlyAPositiveNumberIsTakenElseNinetySeconds) {
    struct Case {
        const char* name;
        std::optional<platform::Value> setting;
        double seconds;
    };
    // A boolean must not pass as the number 1, and NaN has to be caught as well as zero and
    // negative values. Fractions are kept: 12.5 stays 12.5.
    const Case cases[] = {
        {"missing", std::nullopt, 90},
        {"zero", platform::Value(0), 90},
        {"negative", platform::Value(-5), 90},
        {"not a number", platform::Value("sixty"), 90},
        {"not finite", platform::Value(std::numeric_limits<double>::quiet_NaN()), 90},
        {"a boolean", platform::Value(true), 90},
        {"whole seconds", platform::Value(60), 60},
        {"fractional seconds", platform::Value(12.5), 12.5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MirrowViewController::timedBrushingSeconds(c.setting), c.seconds) << c.name;
}

} // namespace
} // namespace kitten_test
