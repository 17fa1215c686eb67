// The toilet game and the daily wheel as the kitten's scene drives them: pushed, played by
// touches, closed.

#include "ScreensFixture.h"

#include "minigames/wheel/QZWheelViewController.h"
#include "tests/minigames/WheelSpin.h"
#include "minigames/TuftinToiletViewController.h"

namespace minigames_test {
namespace {

// Notes the name of each delegate call in order and then runs onEvent inside that call, so a test
// can look at the screen stack at the very moment the delegate is told.
class Recorder : public TuftinToiletViewControllerDelegate, public QZWheelViewControllerDelegate {
public:
    void closeToiletScene() override { record("close"); }
    bool toiletStartAndRestartBeep() override { return record("start"); }
    bool toiletSuccessBeep() override { return record("success"); }
    bool toiletFailureBeep() override { return record("failure"); }
    void closeWheelScene() override { record("close wheel"); }

    bool record(const char* event) {
        events.emplace_back(event);
        if (onEvent)
            onEvent();
        return true;
    }
    std::vector<std::string> events;
    std::function<void()> onEvent;
};

// Only the required message.
class CloseOnly : public TuftinToiletViewControllerDelegate {
public:
    void closeToiletScene() override { ++closes; }
    int closes = 0;
};

using Events = std::vector<std::string>;

class GameScreensTest : public ScreensFixture {
protected:
    // Lets one second pass after the push, so the screen has appeared and its first game has begun
    // when this returns.
    std::shared_ptr<TuftinToiletViewController> pushToilet(const std::shared_ptr<TuftinToiletViewControllerDelegate>& d) {
        auto toilet = TuftinToiletViewController::initWithDelegate(d);
        navigation_->pushViewController(toilet, true);
        runFor(1);
        return toilet;
    }
    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

// Plays a lost and then a won game per case. The loss must leave the flag alone, and the win sets
// it only while a picture is still locked or parts of one are shown. Flag and file go together:
// where the flag stays off, no status is written.
TEST_F(GameScreensTest, ToiletGamesBeepAndAWinSetsThePaperFlagWhileAPuzzleIsLocked) {
    struct Case {
        const char* name;
        unsigned unlocked;
        unsigned revealed;
        bool flagExpected;
    };
    const Case cases[] = {
        {"a picture is in progress", 0, 495, true},
        {"every picture unlocked", 1000, 0, false},
        {"all unlocked but parts of a next one shown", 1000, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 1000 in a case isn't used as a count; it marks that as many puzzles are unlocked as the
        // manager has.
        if (c.unlocked == 1000)
            status_->setUnlockedPuzzles(manager_->availablePuzzles());
        else
            status_->setUnlockedPuzzles(c.unlocked);
        status_->setRevealedPuzzleParts(c.revealed);
        status_->setDidTuftinUnrollPaper(false);
        // The three cases share one fixture and home, so flag, file and events are cleared for
        // each; otherwise a file from an earlier case would pass for a save of this one.
        platform::FileSystem::removeItem(TuftinCharacterStatus::statusFilePath());
        recorder_->events.clear();

        auto toilet = pushToilet(recorder_);
        EXPECT_EQ(recorder_->events, Events{"start"}) << "the first game starts as the screen shows";
        EXPECT_TRUE(loseToilet(toilet));
        EXPECT_FALSE(status_->didTuftinUnrollPaper());
        toilet->restart();
        EXPECT_TRUE(winToilet(toilet));
        EXPECT_EQ(recorder_->events, (Events{"start", "failure", "start", "success"}));
        EXPECT_EQ(status_->didTuftinUnrollPaper(), c.flagExpected);
        // winToilet runs the clock at least 0.2 s past the emptied roll, so the save must wait
        // longer than that and be done within the next 1.5 s.
        EXPECT_FALSE(statusSaved()) << "saved with delay, not at once";
        runFor(1.5);
        EXPECT_EQ(statusSaved(), c.flagExpected);

        // The delegate hears of the close while the game is still on top; then it leaves.
        recorder_->onEvent = [&] { EXPECT_EQ(top(), toilet); };
        toilet->close();
        // The callback holds this pass's toilet by reference, while recorder_ lives on into the
        // next pass.
        recorder_->onEvent = nullptr;
        runFor(1);
        EXPECT_EQ(recorder_->events.back(), "close");
        EXPECT_EQ(top(), root_);
    }
}

TEST_F(GameScreensTest, ToiletBeepsAreOptionalForTheDelegate) {
    auto delegate = std::make_shared<CloseOnly>();
    auto toilet = pushToilet(delegate);
    EXPECT_FALSE(toilet->hasResult());
    EXPECT_TRUE(winToilet(toilet));
    toilet->close();
    runFor(1);
    EXPECT_EQ(delegate->closes, 1);
    EXPECT_EQ(top(), root_);
}

TEST_F(GameScreensTest, AWheelSpinStampsTheRewardTimeCreditsThePrizeOnceAndClosesByItself) {
    status_->setLastRewardTime(0);
    // All twelve entries are 5, so the credit is the same wherever the wheel stops.
    status_->setWheelOrderPush(std::vector<std::string>(12, "5"));
    const int before = status_->toothpasteCount();
    auto wheel = QZWheelViewController::initWithDelegate(recorder_, true, 0, {0, -18});
    EXPECT_TRUE(wheel->pushMode());
    EXPECT_EQ(wheel->middleOffset().y, -18);
    navigation_->pushViewController(wheel, true);
    runFor(1);
    const double tappedAt = clock().now();
    ASSERT_TRUE(minigames_testing::spinWheelByTap(window(), wheel));
    EXPECT_EQ(status_->toothpasteCount(), before + 5);
    EXPECT_NEAR(status_->lastRewardTime(), tappedAt, 0.1) << "stamped as the spin started";

    // The popup, then the screen closes by itself: popped first, then the delegate is told.
    recorder_->onEvent = [&] { EXPECT_NE(top(), wheel); };
    // Eight seconds cover the popup and the screen's own close, as nothing here calls close. The
    // order is the reverse of the toilet game's, which tells its delegate while still on top.
    runFor(8);
    recorder_->onEvent = nullptr;
    EXPECT_EQ(recorder_->events, Events{"close wheel"});
    EXPECT_EQ(top(), root_);
    EXPECT_EQ(status_->toothpasteCount(), before + 5) << "credited once";
}

// Without a spin there is no stamp: closing must clean up the wheel and tell the delegate once,
// yet leave the reward time as it was.
TEST_F(GameScreensTest, AWheelClosedWithoutASpinLeavesTheRewardDue) {
    status_->setLastRewardTime(12345);
    status_->setWheelOrderNormal(std::vector<std::string>(12, "5"));
    auto wheel = QZWheelViewController::initWithDelegate(recorder_, false, 0, {0, -40});
    navigation_->pushViewController(wheel, true);
    runFor(1);
    wheel->close();
    runFor(1);
    EXPECT_EQ(wheel->wheel()->wheelState(), QZWheelView::kCleanedUp);
    EXPECT_DOUBLE_EQ(status_->lastRewardTime(), 12345);
    EXPECT_EQ(recorder_->events, Events{"close wheel"});
}

} // namespace
} // namespace minigames_test
