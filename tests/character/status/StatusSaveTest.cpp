/*
 * Checks when the character status reaches its file: after a quiet second, at once, or not at all.
 * Each test loads a fresh status, changes it, moves the manual clock with runFor and then looks at
 * the file through the fixture's statusSaved and savedStatus. Reading the file separately matters,
 * because the status in memory may already be ahead of it.
 */
#include "StatusFixture.h"

#include "platform/core/Error.h"
#include "platform/foundation/threads/RunLoop.h"

namespace {

class StatusSaveTest : public StatusFixture {};

TEST_F(StatusSaveTest, DelayedSaveWritesOneSecondAfterTheLastCall) {
    auto status = TuftinCharacterStatus::loadStatus();
    status->saveNewStatusWithDelay();
    runFor(0.5);
    status->saveNewStatusWithDelay();
    runFor(0.5);
    status->saveNewStatusWithDelay();
    // The third call came at 1.0 s and restarted the wait, so the save is due at 2.0 s: nothing at
    // 1.999 s, the file at 2.0 s.
    runFor(0.999);
    EXPECT_FALSE(statusSaved());
    runFor(0.001);
    EXPECT_TRUE(statusSaved());
    platform::FileSystem::removeItem(statusPath());
    runFor(5);
    EXPECT_FALSE(statusSaved()); // one save for the three calls
}

TEST_F(StatusSaveTest, DirectSaveCancelsAPendingDelayedSave) {
    auto status = TuftinCharacterStatus::loadStatus();
    status->addToothpastes(1);
    status->saveNewStatusWithDelay();
    runFor(0.5);
    status->saveNewStatusNow(); // writes 4
    status->addToothpastes(1);  // 5 stays in memory only
    runFor(2);
    // A fresh wallet holds 3, so the direct save wrote 3 + 1 = 4. A delayed save left pending
    // would have fired within these two seconds and written 5.
    EXPECT_EQ(savedStatus()->toothpasteCount(), 4);
    EXPECT_EQ(platform::RunLoop::main().scheduledTimerCount(), 0u);
}

TEST_F(StatusSaveTest, ThePuzzleLibrarySavesThroughTheStatus) {
    auto status = TuftinCharacterStatus::loadStatus();
    status->saveNewStatusWithDelay();
    status->setLastPageSeen(3);
    static_cast<QZPuzzleData&>(*status).saveData();
    EXPECT_EQ(savedStatus()->lastPageSeen(), 3u);
    EXPECT_EQ(platform::RunLoop::main().scheduledTimerCount(), 0u);
}

TEST_F(StatusSaveTest, SettersAloneDoNotSave) {
    auto status = TuftinCharacterStatus::loadStatus();
    status->setDidTuftinShower(true);
    status->setTuftinMode(1);
    status->setToiletPaperUrl("u");
    status->updateWheelWithNormalOrder(std::vector<std::string>{"1"}, std::nullopt);
    runFor(5);
    EXPECT_FALSE(statusSaved());
    // Unlike the setters above, this reset writes the file itself, with the shower flag already
    // cleared.
    status->resetGameIndicators();
    EXPECT_FALSE(savedStatus()->didTuftinShower());
}

TEST_F(StatusSaveTest, TheBaseStatusCannotSaveItself) {
    auto base = std::make_shared<QZCharacterStatusWithRewards>();
    try {
        base->saveNewStatusNow();
        FAIL() << "no exception";
    } catch (const platform::NamedException& e) {
        EXPECT_EQ(e.name(), "NSInternalInconsistencyException");
        EXPECT_EQ(e.reason(), "Not implemented");
    }
}

TEST_F(StatusSaveTest, RewardTimesSaveWhenAsked) {
    auto status = TuftinCharacterStatus::loadStatus();
    clock().setNow(5000);
    status->resetLastRewardTime(false);
    EXPECT_EQ(status->lastRewardTime(), 5000);
    EXPECT_FALSE(statusSaved());
    status->resetLastRewardTime(true);
    EXPECT_EQ(savedStatus()->lastRewardTime(), 5000);
    status->clearLastRewardTime(true);
    EXPECT_EQ(savedStatus()->lastRewardTime(), 0);
    // Minutes become seconds around the clock's 5000: 5000 + 2 x 60 = 5120, and 5000 - 120 = 4880
    // below.
    EXPECT_EQ(status->dateWithMinutesFromNow(2).seconds, 5120);
    EXPECT_EQ(status->dateWithMinutesBeforeNow(2).seconds, 4880);
}

} // namespace
