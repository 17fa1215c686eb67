// The wheel screen's visit: the analytics value of each way out, the reward time, closing by
// touch, by the close button and by itself, and the application leaving the foreground.

#include "WheelFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/input/TouchInjector.h"

namespace minigames_test {
namespace {

using Strings = std::vector<std::string>;

class WheelScreenTest : public WheelFixture {
protected:
    void SetUp() override {
        WheelFixture::SetUp();
        // All twelve entries are alike, so the prize is known wherever the wheel stops: 5 on a
        // normal visit and the text prize on a push visit.
        status_->setWheelOrderNormal(Strings(12, "5"));
        status_->setWheelOrderPush(Strings(12, "bonus"));
        // A known starting value: tests can tell an untouched reward time (still 1000) from one
        // that a spin has set to the clock's time.
        status_->setLastRewardTime(1000);
        // Popped first, then told.
        recorder_->onClose = [this] { EXPECT_EQ(top(), root_) << "closeWheelScene comes after the pop"; };
    }
    // Worked out from the button's own bounds, so the tap follows the button if the layout moves
    // it. The result is in the window's coordinates, which the touch injector takes.
    platform::Point closeButtonCentre() const {
        auto button = screen_->closeButton();
        return button->convertPointToView(button->bounds().center(), nullptr);
    }
    // Needs a pushed screen and a close count of zero, as it expects exactly one close while the
    // finger is still down. The last second lets the transition finish.
    void tapCloseButton() {
        // The button acts on touch-down: the finger is still down when the screen closes.
        platform::TouchInjector fingers(window());
        const auto id = fingers.nextFingerId();
        fingers.touchDown(id, closeButtonCentre());
        EXPECT_EQ(recorder_->closes, 1) << "closed on touch-down";
        fingers.touchUp(id, closeButtonCentre());
        runFor(1);
    }
};

TEST_F(WheelScreenTest, ClosingUntouchedLogsCloseAndLeavesTheRewardDue) {
    pushWheel();
    tapCloseButton();
    EXPECT_EQ(wheelLog(), Strings{"dailyReward close"});
    EXPECT_EQ(recorder_->closes, 1);
    EXPECT_EQ(top(), root_);
    // Without a spin the reward is not used: the time keeps its value from SetUp and nothing is
    // written to storage.
    EXPECT_DOUBLE_EQ(status_->lastRewardTime(), 1000);
    EXPECT_FALSE(statusSaved());
}

TEST_F(WheelScreenTest, AScreenClosesOnceEvenWhenAskedAgain) {
    pushWheel();
    // The three requests come with no time between them, so the later ones arrive before the clock
    // has moved on from the first.
    screen_->close();
    screen_->close();
    screen_->close(false);
    runFor(1);
    EXPECT_EQ(recorder_->closes, 1);
    EXPECT_EQ(top(), root_) << "the screen below stays";
    EXPECT_EQ(wheelLog(), Strings{"dailyReward close"});
}

TEST_F(WheelScreenTest, ClosingMidSpinLogsCancelCreditsNothingAndTheRewardStaysUsed) {
    pushWheel();
    const int before = status_->toothpasteCount();
    const double tappedAt = clock().now();
    platform::tapAt(window(), minigames_testing::ringPoint(*wheel()));
    runFor(2);
    ASSERT_TRUE(wheel()->isSpinning());
    tapCloseButton();
    EXPECT_EQ(wheelLog(), Strings{"dailyReward cancel"});
    EXPECT_FALSE(wheel()->isSpinning());
    // Long enough for a spin that was still running to finish and pay out, which would show in the
    // balance.
    runFor(30);
    EXPECT_EQ(status_->toothpasteCount(), before);
    // The status is loaded afresh instead of read from status_, which proves that the tap saved
    // the time at once and that cancelling did not give the reward back.
    EXPECT_NEAR(TuftinCharacterStatus::loadStatus()->lastRewardTime(), tappedAt, 0.1);
    EXPECT_EQ(recorder_->closes, 1);
}

TEST_F(WheelScreenTest, AFinishedSpinLogsItsEntryAndATouchAfterThePopupCloses) {
    for (bool push : {false, true}) {
        SCOPED_TRACE(push);
        // The recorder, the log and the balance all live through both rounds. Only the close count
        // is set back, because each round expects exactly one; the log and the balance are checked
        // once after the loop, for both rounds together.
        recorder_->closes = 0;
        pushWheel(push);
        ASSERT_TRUE(minigames_testing::spinWheelByTap(window(), screen_));
        // One second after the spin the popup is still moving and the touch is ignored. Another
        // 2.5 seconds bring the state to kPopupFinished, and the same touch then closes the
        // screen.
        runFor(1);
        platform::tapAt(window(), around(250, 1.0));
        EXPECT_EQ(recorder_->closes, 0) << "a touch before the popup has settled does nothing";
        runFor(2.5);
        EXPECT_EQ(wheel()->wheelState(), QZWheelView::kPopupFinished);
        platform::tapAt(window(), around(250, 1.0));
        runFor(1);
        EXPECT_EQ(recorder_->closes, 1);
        EXPECT_EQ(top(), root_);
    }
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(wheelLog(), (Strings{"dailyReward 5", "pushReward bonus"}));
    EXPECT_EQ(status_->toothpasteCount(), 5) << "the text prize credits nothing";
}

TEST_F(WheelScreenTest, WithoutATouchTheScreenClosesFiveSecondsAfterThePopupAppeared) {
    pushWheel();
    platform::tapAt(window(), minigames_testing::ringPoint(*wheel()));
    // Small steps catch the popup within 0.01 s of its appearance, which the 4.95 s and 5.05 s
    // checks below depend on. The limit of 40000 steps, 400 s in all, makes a wheel that never
    // stops fail at the assertion instead of hanging the test.
    for (int i = 0; i < 40000 && !wheel()->popup(); ++i)
        runFor(0.01);
    ASSERT_TRUE(wheel()->popup());
    runFor(4.95);
    EXPECT_EQ(recorder_->closes, 0);
    EXPECT_EQ(top(), screen_);
    runFor(0.1);
    EXPECT_EQ(recorder_->closes, 1);
    runFor(1);
    EXPECT_EQ(top(), root_);
    EXPECT_EQ(wheelLog(), Strings{"dailyReward 5"});
}

TEST_F(WheelScreenTest, LeavingTheForegroundMidSpinStopsWithoutAPrizeAndComingBackCloses) {
    pushWheel();
    const int before = status_->toothpasteCount();
    platform::tapAt(window(), minigames_testing::ringPoint(*wheel()));
    runFor(1);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(platform::kApplicationWillResignActiveNotification, nullptr);
    // Checked with no time passing after the post, so the event is logged and the spin stopped
    // while the notification is being delivered.
    EXPECT_EQ(wheelLog(), Strings{"dailyReward cancel"}) << "the state of that moment";
    EXPECT_FALSE(wheel()->isSpinning());
    EXPECT_EQ(wheel()->wheelState(), QZWheelView::kCleanedUp);
    // Gives anything still scheduled time to show itself, be it a spin tick, a credit or the close
    // five seconds after a popup.
    runFor(30);
    EXPECT_EQ(status_->toothpasteCount(), before);
    EXPECT_EQ(top(), screen_) << "still shown until the application is back";
    center.post(platform::kApplicationDidBecomeActiveNotification, nullptr);
    runFor(1);
    EXPECT_EQ(recorder_->closes, 1);
    EXPECT_EQ(top(), root_);
    EXPECT_EQ(wheelLog(), Strings{"dailyReward cancel"}) << "no second event";
}

TEST_F(WheelScreenTest, TheApplicationNoticesCountOnlyOnceTheScreenHasAppeared) {
    // Built directly instead of through pushWheel, so that the screen exists but has not appeared
    // when the two notices arrive.
    screen_ = QZWheelViewController::initWithDelegate(recorder_, false, 0, {0, -18});
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(platform::kApplicationWillResignActiveNotification, nullptr);
    center.post(platform::kApplicationDidBecomeActiveNotification, nullptr);
    EXPECT_FALSE(screen_->wheelInit());
    EXPECT_EQ(recorder_->closes, 0);
    EXPECT_TRUE(wheelLog().empty());
    // The early notices must leave no trace: pushed afterwards, the same screen still sets up its
    // wheel and is ready to spin.
    navigation_->pushViewController(screen_, true);
    runFor(1);
    EXPECT_TRUE(screen_->wheelInit());
    EXPECT_EQ(wheel()->wheelState(), QZWheelView::kReady);
}

TEST_F(WheelScreenTest, ABackgroundThatCannotBeScaledLeavesTheBackgroundEmpty) {
    EXPECT_FALSE(QZWheelViewController::imageByScalingAndCroppingForSize({640, 960}, nullptr));
    // To cover 100 by 100, the 200 by 100 image keeps its full height at scale 1 and loses 100 of
    // its width. Only the resulting size is checked, not which part of the picture is kept.
    auto wide = platform::Image::filled(200, 100, platform::Color::rgba(1, 0, 0));
    auto scaled = QZWheelViewController::imageByScalingAndCroppingForSize({100, 100}, wide);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->size(), (platform::Size{100, 100})) << "covers the size, cropped on the wide axis";
}

} // namespace
} // namespace minigames_test
