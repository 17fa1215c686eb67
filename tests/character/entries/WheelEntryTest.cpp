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
        if (spin) {
            ASSERT_TRUE(minigames_testing::spinWheelByTap(window(), wheel));
        }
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

// The wheel button offers the daily wheel only while it is due by the status's rule, asked anew:
// hidden otherwise, and a tap that comes when it is no longer due opens nothing.
// The button's centre on the window, under the navigation bar.
platform::Point centreOnWindow(const std::shared_ptr<platform::View>& view) {
    return view->convertPointToView(view->bounds().center(), nullptr);
}

TEST_F(WheelEntryTest, TheWheelButtonShowsAndOpensOnlyADueWheelInNormalMode) {
    struct Case {
        const char* name;
        double hoursSinceSpin;
        bool lists;
        bool shown;
    };
    const Case cases[] = {
        {"never spun, prize lists", 1e6, true, true},
        {"spun 18 h 1 s ago", 18 + 1 / 3600.0, true, true},
        {"spun 17 h 59 min ago", 18 - 1 / 60.0, true, false},
        {"never spun, no prize lists", 1e6, false, false},
    };
    seedStatusFile(0); // a later start: an earlier run stored the status
    launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        status->setLastRewardTime(clock().now() - c.hoursSinceSpin * 3600);
        const std::vector<std::string> list(12, "2");
        status->setWheelOrderNormal(c.lists ? std::optional(list) : std::nullopt);
        status->setWheelOrderPush(c.lists ? std::optional(list) : std::nullopt);
        scene->toggleAllControls(true);
        EXPECT_EQ(!scene->btnWheelScene()->isHidden(), c.shown);
    }

    // Due: a tap opens the wheel in normal mode; closing it resumes the scene, where the button
    // stays while no spin used the day's reward.
    status->setLastRewardTime(0);
    const std::vector<std::string> list(12, "2");
    status->setWheelOrderNormal(list);
    status->setWheelOrderPush(list);
    scene->toggleAllControls(true);
    platform::tapAt(window(), centreOnWindow(scene->btnWheelScene()));
    runFor(0.5);
    auto wheel = top<QZWheelViewController>();
    ASSERT_TRUE(wheel);
    EXPECT_FALSE(wheel->pushMode());
    wheel->close();
    runFor(0.5);
    EXPECT_EQ(nav->topViewController(), scene);
    EXPECT_FALSE(scene->btnWheelScene()->isHidden());

    // A spin elsewhere used the reward since the button was shown: the tap opens nothing and the
    // button goes.
    status->setLastRewardTime(clock().now());
    platform::tapAt(window(), centreOnWindow(scene->btnWheelScene()));
    runFor(0.5);
    EXPECT_EQ(nav->topViewController(), scene);
    EXPECT_TRUE(scene->btnWheelScene()->isHidden());
}

// A new home's first start runs no wheel rule: the button stays hidden from the scene's first
// picture on, also once the grid has brought the prize lists, and a tap there opens nothing.
TEST_F(WheelEntryTest, AFirstStartNeverOffersTheWheel) {
    launch();
    ASSERT_TRUE(status->isNewThisRun());
    EXPECT_TRUE(scene->btnWheelScene()->isHidden()) << "hidden before the controls are first shown";
    const std::vector<std::string> list(12, "2");
    status->setWheelOrderNormal(list);
    status->setWheelOrderPush(list);
    status->setLastRewardTime(0);
    EXPECT_TRUE(status->isDailyWheelDue(false)) << "due by the rule alone";
    scene->toggleAllControls(true);
    EXPECT_TRUE(scene->btnWheelScene()->isHidden());
    scene->touchWheelScene();
    runFor(0.5);
    EXPECT_EQ(nav->topViewController(), scene);

    // The next start decodes the stored status: there the wheel is due.
    status->saveNewStatusNow();
    const auto next = TuftinCharacterStatus::loadStatus();
    EXPECT_FALSE(next->isNewThisRun());
    EXPECT_TRUE(next->isDailyWheelDue(false));
}

} // namespace
} // namespace kitten_test
