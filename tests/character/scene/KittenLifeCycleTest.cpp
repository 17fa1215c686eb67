/*
 * Drives the kitten scene through the events that cut a care activity short, such as leaving the
 * scene, the app resigning active or the grid opening, and checks that timers and modes end with
 * it. Two tests store a status first and load the scene afterwards, so there saving has to come
 * before showScene. The last two pin the listening rules, frame counts and loop settings of the
 * animations. The scene and status being checked are used once showScene has run.
 */
#include "KittenFixture.h"

#include "minigames/TuftinResourceManager.h"

#include "platform/testing/AnalyticsLog.h"
#include "platform/ui/app/Application.h"

#include <bit>

namespace kitten_test {
namespace {

using platform::ControlEvent;

class KittenLifeCycleTest : public KittenTest {
protected:
    // A shower held, then a timed brushing: every care activity that can run at once.
    void startCare() {
        // No touch-up follows, so the shower counts as held and its timer goes on until something
        // else ends it.
        scene->btnShower()->sendActionsForControlEvents(ControlEvent::touchDown);
        runFor(0.5);
        // A failed assertion here leaves just this helper; the calling test carries on.
        ASSERT_TRUE(scene->hasShowerProgressTimer());
    }
    // These are separate expectations, so one run names each timer or mode that outlived the
    // cancelling.
    void expectNoCare() {
        EXPECT_FALSE(scene->hasShowerProgressTimer());
        EXPECT_FALSE(scene->hasDryerProgressTimer());
        EXPECT_FALSE(scene->hasToothBrushTimer());
        EXPECT_FALSE(scene->hasAutoToothBrushTimer());
        EXPECT_FALSE(scene->isInToothbrushMode());
        EXPECT_FALSE(scene->autoToothBrushModeEnabled());
    }
};

TEST_F(KittenLifeCycleTest, AllFourCareTasksDoneInAnEarlierRunRevealPuzzlePartsAtLoad) {
    auto earlier = TuftinCharacterStatus::loadStatus();
    earlier->setDidTuftinShower(true);
    earlier->setDidTuftinDriedHair(true);
    earlier->setDidTuftinWashTeeth(true);
    earlier->setDidTuftinUnrollPaper(true);
    earlier->setUnlockedPuzzles(1); // the second picture, with no part revealed yet
    earlier->setRevealedPuzzleParts(0);
    // Saved before showScene, because the load is the step that turns the four finished tasks into
    // a puzzle part.
    earlier->saveNewStatusNow();
    showScene();
    // The mask was stored as 0, so a set bit comes from this load. At least one part is asked for,
    // not an exact number.
    EXPECT_GT(std::popcount(status->revealedPuzzleParts()), 0);
    EXPECT_FALSE(status->didTuftinShower());
    EXPECT_FALSE(status->didTuftinDriedHair());
    EXPECT_FALSE(status->didTuftinWashTeeth());
    EXPECT_FALSE(status->didTuftinUnrollPaper());
    EXPECT_EQ(TuftinResourceManager::sharedInstance()->downloadProcessCount(), 1);
    EXPECT_EQ(platform::testing::loggedEventCount(home_->path().string(), "PuzzleTileCompleted"), 1);
}

TEST_F(KittenLifeCycleTest, WithTasksLeftTheLoadRevealsNothing) {
    auto earlier = TuftinCharacterStatus::loadStatus();
    earlier->setDidTuftinShower(true);
    earlier->saveNewStatusNow();
    // Read from the stored status, so the test need not assume that a fresh one has no parts
    // revealed.
    const unsigned before = earlier->revealedPuzzleParts();
    showScene();
    EXPECT_TRUE(status->didTuftinShower());
    EXPECT_EQ(status->revealedPuzzleParts(), before);
    EXPECT_EQ(TuftinResourceManager::sharedInstance()->downloadProcessCount(), 0);
    EXPECT_EQ(platform::testing::loggedEventCount(home_->path().string(), "PuzzleTileCompleted"), 0);
}

TEST_F(KittenLifeCycleTest, LeavingTheSceneCancelsTheCareAndComingBackResumes) {
    showScene();
    settle();
    startCare();
    scene->pauseForMainSceneExit();
    // No time is run before this check: the cancelling must be finished when pauseForMainSceneExit
    // returns.
    expectNoCare();
    EXPECT_TRUE(scene->animationsPaused());
    EXPECT_EQ(scene->adsShown.back(), false);
    scene->resumeMainScene();
    EXPECT_FALSE(scene->animationsPaused());
    EXPECT_EQ(scene->adsShown.back(), true);
    // Coming back restores animations and ads but does not restart the interrupted shower.
    expectNoCare();
}

TEST_F(KittenLifeCycleTest, ResigningActiveCancelsEveryCareActivity) {
    showScene();
    settle();
    status->addToothpastes(2);
    startCare();
    platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillResignActiveNotification);
    // Unlike the scene exit, the cancelling gets a moment of running time here before it is
    // checked.
    runFor(0.1);
    expectNoCare();
    // The first round cancelled a shower; this second one covers the automatic brushing, which
    // startCare does not start.
    scene->autoToothBrush();
    ASSERT_TRUE(scene->autoToothBrushModeEnabled());
    platform::NotificationCenter::defaultCenter().post(platform::kApplicationDidBecomeActiveNotification);
    platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillResignActiveNotification);
    runFor(0.1);
    expectNoCare();
}

TEST_F(KittenLifeCycleTest, OpeningTheGridEndsTheShowerAndItsGauge) {
    showScene();
    settle();
    startCare();
    // The check after showGrid also accepts a missing gauge, so it proves something only if the
    // gauge was there before.
    ASSERT_NE(scene->showerProgressBar(), nullptr);
    ASSERT_NE(scene->showerProgressBar()->superview(), nullptr) << "the gauge is on the scene";
    scene->showGrid();
    EXPECT_FALSE(scene->hasShowerProgressTimer());
    EXPECT_TRUE(scene->showerProgressBar() == nullptr || scene->showerProgressBar()->superview() == nullptr);
    // The touch was not lifted, so a shower timer that survived would have five seconds to finish
    // the task.
    runFor(5);
    EXPECT_FALSE(status->didTuftinShower()) << "the shower never completes behind the grid";
}

TEST_F(KittenLifeCycleTest, TheChildModeBubbleEndsABrushingWithABlink) {
    showScene();
    settle();
    status->addToothpastes(2);
    scene->touchTuftinToothbrush();
    ASSERT_EQ(scene->currentFolder(), "tuftinToothbrushD");
    scene->showAboutChildModeBubble();
    EXPECT_FALSE(scene->isInToothbrushMode());
    EXPECT_EQ(scene->currentFolder(), "tuftinBlinksD");
}

TEST_F(KittenLifeCycleTest, TheIdlePoolAndTheListeningGatesFollowTheTables) {
    showScene();
    EXPECT_FALSE(scene->shouldResetIdleAnimationTimer(scene->animBlink()));
    EXPECT_TRUE(scene->shouldResetIdleAnimationTimer(scene->animHeadFall()));
    // A braced list needs one element type, hence the casts of the first two to the base pointer.
    for (const auto& quiet : {std::static_pointer_cast<SoundAnimation>(scene->animToothbrush()),
                              std::static_pointer_cast<SoundAnimation>(scene->animToothbrushAutoMode()),
                              scene->animToothbrushFinish(), scene->animAutoToothbrushFinish()})
        EXPECT_FALSE(scene->shouldListenDuringAnimation(quiet)) << quiet->imagesFolderName();
    EXPECT_TRUE(scene->shouldListenDuringAnimation(scene->animBlink()));
    EXPECT_TRUE(scene->shouldListenDuringAnimation(scene->animShower()));
}

TEST_F(KittenLifeCycleTest, TheFinishesTakeTheirFramesAndTheLoopsTheirSettings) {
    showScene();
    // Frames 20-33 of the brush for the spit; 20-34 of the close-up, the shine and 40 held frames.
    EXPECT_EQ(scene->animToothbrushFinish()->imageCount(), 14);
    const auto& shine = scene->animAutoToothbrushFinish()->images();
    const auto closeUp = SoundAnimation::initWithFolder("tuftinToothbrushCloseUpD", std::nullopt);
    const auto own = SoundAnimation::initWithFolder("tuftinToothbrushCloseUpFinishD", std::nullopt);
    // Frames 20 to 34 inclusive make 15. With 10 frames of its own, for example, the animation
    // would have 15 + 10 + 40 = 65.
    ASSERT_EQ(shine.size(), std::size_t(15 + own->imageCount() + 40));
    EXPECT_EQ(shine.front(), closeUp->images()[20]);
    EXPECT_EQ(shine[15], own->images().front());
    // The last 41 are the final own frame plus its 40 held copies. In the 65-frame example the
    // loop starts at index 24, which is 15 + 9, the last own frame.
    for (std::size_t i = shine.size() - 41; i < shine.size(); ++i)
        EXPECT_EQ(shine[i], own->images().back());
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        auto shower = scene->animShower(mode);
        EXPECT_EQ(shower->repeatStartFrame(), 5);
        EXPECT_EQ(shower->repeatEndFrame(), 9);
        EXPECT_EQ(shower->minRepeatCount(), 10000);
        // Frame 10 is the first one past the repeated stretch 5 to 9, so playback gets there after
        // the loop has ended.
        EXPECT_EQ(shower->animationWillPlayFrameNumber(), 10);
        EXPECT_EQ(shower->images().back(), scene->animTalk(mode)->images().front());
        auto dryer = scene->animHairdryer(mode);
        EXPECT_EQ(dryer->repeatStartFrame(), 4);
        EXPECT_EQ(dryer->images().back(), scene->animTalk(mode)->images().front());
    }
    EXPECT_EQ(MirrowViewController::loopForSound("/x/shower_loop.wav")->start, 12859);
    EXPECT_EQ(MirrowViewController::loopForSound("/x/tb_timer_loop.wav")->end, 1411199);
    // A sound without loop points gives an empty result, so test it before reading start or end.
    EXPECT_FALSE(MirrowViewController::loopForSound("/x/lol.wav"));
}

} // namespace
} // namespace kitten_test
