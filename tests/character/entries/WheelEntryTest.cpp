// The daily wheel at launch: before the scene is built, in push mode after a push launch, never
// after a URL launch; closing it builds the scene; a spin stamps the reward time.

#include "EntriesFixture.h"

#include "tests/minigames/WheelSpin.h"

namespace kitten_test {
namespace {

class WheelEntryTest : public EntriesTest {};

TEST_F(WheelEntryTest, ADueWheelOpensBeforeTheSceneIsBuiltAndClosingItBuildsTheScene) {
    struct Case {
        const char* name;
        bool due, push, url;
        bool wheel;
    };
    const Case cases[] = {
        {"push launch, due", true, true, false, true},
        {"plain launch, due", true, false, false, true},
        {"URL launch, due", true, false, true, false},
        {"push and URL launch, due", true, true, true, false},
        {"push launch, not due", false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launch([&](TuftinCharacterStatus& s, VessioAppDelegate& app, TestKitten& k) {
            s.setShouldGiveDailyReward(c.due);
            app.setDidReceivePushNotification(c.push);
            k.setDidStartViaOpenURL(c.url);
        });
        runFor(0.5);
        auto wheel = top<QZWheelViewController>();
        EXPECT_EQ(wheel != nullptr, c.wheel);
        EXPECT_EQ(scene->myAnimatedView() != nullptr, !c.wheel) << "the scene is built at once";
        if (wheel) {
            EXPECT_EQ(wheel->pushMode(), c.push);
            EXPECT_EQ(wheel->detectionAngle(), 0.0f);
            EXPECT_EQ(wheel->middleOffset(), (platform::Point{0, -18}));
            EXPECT_FALSE(status->shouldGiveDailyReward());
            wheel->close();
            runFor(0.5);
            EXPECT_EQ(nav->topViewController(), scene);
            EXPECT_TRUE(scene->myAnimatedView()) << "closing the wheel builds the scene";
        }
        TearDown();
        SetUp();
    }
}

TEST_F(WheelEntryTest, ASpinStampsTheRewardTimeAndClosingWithoutOneLeavesItAsItWas) {
    for (bool spin : {true, false}) {
        SCOPED_TRACE(spin ? "spun" : "closed without a spin");
        launch([](TuftinCharacterStatus& s, VessioAppDelegate&, TestKitten&) {
            s.setLastRewardTime(1000);
            s.setShouldGiveDailyReward(true);
            s.setWheelOrderNormal(std::vector<std::string>(12, "5"));
        });
        runFor(0.5);
        auto wheel = top<QZWheelViewController>();
        ASSERT_TRUE(wheel);
        const double tappedAt = clock().now();
        if (spin)
            ASSERT_TRUE(minigames_testing::spinWheelByTap(window(), wheel));
        wheel->close();
        runFor(0.5);
        const auto saved = TuftinCharacterStatus::loadStatus();
        if (spin) {
            EXPECT_NEAR(saved->lastRewardTime(), tappedAt, 0.1);
            EXPECT_EQ(saved->toothpasteCount(), status->toothpasteCount());
        } else {
            EXPECT_EQ(saved->lastRewardTime(), 1000.0);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(WheelEntryTest, TheWheelButtonPausesTheBuiltSceneAndClosingResumesIt) {
    launch();
    scene->showWheelScene();
    EXPECT_TRUE(scene->animationsPaused());
    runFor(0.05);
    EXPECT_FALSE(top<QZWheelViewController>()) << "the wheel comes 0.1 s later";
    runFor(0.5);
    auto wheel = top<QZWheelViewController>();
    ASSERT_TRUE(wheel);
    EXPECT_TRUE(wheel->pushMode());
    wheel->close();
    runFor(0.5);
    EXPECT_EQ(nav->topViewController(), scene);
    EXPECT_FALSE(scene->animationsPaused());
}

} // namespace
} // namespace kitten_test
