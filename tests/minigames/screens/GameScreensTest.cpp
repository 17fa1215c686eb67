// The toilet game and the daily wheel as the kitten's scene drives them: pushed, played by
// command, closed.

#include "ScreensFixture.h"

#include "minigames/QZWheelViewController.h"
#include "minigames/TuftinToiletViewController.h"

namespace minigames_test {
namespace {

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
    std::shared_ptr<TuftinToiletViewController> pushToilet(const std::shared_ptr<TuftinToiletViewControllerDelegate>& d) {
        auto toilet = TuftinToiletViewController::initWithDelegate(d);
        navigation_->pushViewController(toilet, true);
        runFor(1);
        return toilet;
    }
    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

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
        if (c.unlocked == 1000)
            status_->setUnlockedPuzzles(manager_->availablePuzzles());
        else
            status_->setUnlockedPuzzles(c.unlocked);
        status_->setRevealedPuzzleParts(c.revealed);
        status_->setDidTuftinUnrollPaper(false);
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
        EXPECT_FALSE(statusSaved()) << "saved with delay, not at once";
        runFor(1.5);
        EXPECT_EQ(statusSaved(), c.flagExpected);

        // The delegate hears of the close while the game is still on top; then it leaves.
        recorder_->onEvent = [&] { EXPECT_EQ(top(), toilet); };
        toilet->close();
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

TEST_F(GameScreensTest, AWheelSpinStampsTheRewardTimeAndCreditsThePrizeOnce) {
    status_->setLastRewardTime(0);
    const int before = status_->toothpasteCount();
    auto wheel = QZWheelViewController::initWithDelegate(recorder_, true, 0, {0, -18});
    EXPECT_TRUE(wheel->pushMode());
    EXPECT_EQ(wheel->middleOffset().y, -18);
    navigation_->pushViewController(wheel, true);
    runFor(1);
    const double spunAt = clock().now();
    wheel->spinWithPrize(5);
    runFor(1);
    wheel->spinWithPrize(7);
    EXPECT_EQ(status_->toothpasteCount(), before + 5);
    EXPECT_DOUBLE_EQ(status_->lastRewardTime(), spunAt);

    // Popped first, then the delegate is told.
    recorder_->onEvent = [&] { EXPECT_NE(top(), wheel); };
    wheel->close();
    recorder_->onEvent = nullptr;
    runFor(1);
    EXPECT_EQ(recorder_->events, Events{"close wheel"});
    EXPECT_EQ(top(), root_);
}

TEST_F(GameScreensTest, AWheelClosedWithoutASpinLeavesTheRewardDue) {
    status_->setLastRewardTime(12345);
    auto wheel = QZWheelViewController::initWithDelegate(recorder_, false, 0, {0, -40});
    navigation_->pushViewController(wheel, true);
    runFor(1);
    wheel->close();
    runFor(1);
    EXPECT_FALSE(wheel->didSpin());
    EXPECT_DOUBLE_EQ(status_->lastRewardTime(), 12345);
    EXPECT_EQ(recorder_->events, Events{"close wheel"});
}

} // namespace
} // namespace minigames_test
