// The frame step on the manual clock: when frames are due, the catch-up of late ticks, the end of
// the list, holds (freeze, sound synchronisation) and the wall clock.

#include "AnimationTestSupport.h"

#include "scene/animation/MemImageCache.h"
#include "scene/animation/SoundsAnimation.h"
#include "platform/foundation/threads/RunLoop.h"

using namespace animation_test;

namespace {

class SoundAnimationTimingTest : public AnimationTest {};

// Logs its finish hook into the owner's log, to check the order of the end messages.
class HookedAnimation : public SoundAnimation {
public:
    void onAnimationFinished() override {
        // The cast gives null for a missing delegate or one of another type, and then nothing is
        // logged.
        if (auto o = std::dynamic_pointer_cast<Owner>(delegate()))
            o->log.push_back("onAnimationFinished");
    }
};

} // namespace

// Index 0 must appear inside play itself, before the clock moves. After that each tenth of a
// second adds exactly one frame.
TEST_F(SoundAnimationTimingTest, PlayShowsIndexZeroAtOnceAndIndexKAtKTenths) {
    auto animation = makeAnimation("wave", 10);
    animation->play(view);
    EXPECT_EQ(view->shown, std::vector<int>{0});
    for (int k = 1; k <= 9; ++k) {
        runFor(0.1);
        ASSERT_EQ(view->shown, range(0, k)) << "after " << k << " ticks";
    }
}

// A tick that comes late takes the steps it missed. Sounds and recording happen for every step,
// but the view gets just the last one, so indices 1 and 2 are heard and recorded without being
// shown.
TEST_F(SoundAnimationTimingTest, LateFirstTickTakesThreeStepsAndShowsOnlyTheLast) {
    makeFrames("wave", 10);
    auto animation = SoundAnimation::initWithFolder<SoundsAnimation>("wave", SoundList{{std::nullopt}}, true);
    // Giving each frame its own sound makes owner->sounds a list of the steps taken.
    for (int frame = 0; frame < 10; ++frame)
        animation->setSoundsForFrame(frame, SoundList{{"s" + std::to_string(frame)}}, false);
    // Keeps the base sound out of that list, so it holds nothing but the frame sounds.
    animation->setSoundFrameStart(-1);
    animation->setIsCachedAnimation(true);
    animation->setDelegate(owner);
    AnimRecording::sharedRecording()->startRecording();

    animation->play(view);
    // Moves the time without running the loop, so the tick due at 0.1 s runs at 0.25 s. One step
    // was taken by play, and the other three of the four due follow now.
    clock().advance(0.25); // the main loop is held: the 0.1 tick runs late
    runUntilIdle();

    EXPECT_EQ(animation->animationFrameCount(), 4); // due = round(2.5) + 1
    EXPECT_EQ(owner->sounds, (std::vector<std::string>{"s0", "s1", "s2", "s3"}));
    EXPECT_EQ(recordedIndices(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(view->shown, (std::vector<int>{0, 3}));
    // Only the shown frames were decoded.
    const auto keys = SoundAnimation::sharedFrameCache()->keys();
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.end()),
              (std::vector<std::string>{"wave0003.png", "wave0000.png"}));
    // Each late step is recorded at its own 10-frames-per-second slot.
    const auto timeline = AnimRecording::sharedRecording()->timeline(0);
    // The times are 0, 0.1, 0.2 and 0.3 s, although the last three steps ran together at 0.25 s.
    for (std::size_t i = 0; i < timeline.size(); ++i)
        EXPECT_NEAR(timeline[i].time, 0.1 * static_cast<double>(i), 1e-9) << "entry " << i;
}

// With a repeat count of 1, the ten frames appear from 0 to 0.9 s and the run ends on the tick at
// 1.0 s. A count of 0 goes on until it is paused, and a pause from outside doesn't count as a
// finish.
TEST_F(SoundAnimationTimingTest, RepeatCountsEndTheRunOnTheTickAfterTheLastFrame) {
    struct Case {
        int repeatCount;
        double endsAt; // seconds after play; 0: still playing after 3 s
        int shownFrames;
    } cases[] = {{1, 1.0, 10}, {2, 2.0, 20}, {0, 0, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeatCount);
        // The view and the owner are shared by the cases, so their records must be emptied between
        // them.
        view->shown.clear();
        owner->log.clear();
        owner->finished = 0;
        makeFrames("wave", 10);
        auto animation = SoundAnimation::initWithFolder<HookedAnimation>("wave", std::nullopt, true);
        animation->setDelegate(owner);
        animation->setRepeatCount(c.repeatCount);
        animation->play(view);
        if (c.endsAt > 0) {
            // Stopping 0.05 s early lands between the last frame and the ending tick, which proves
            // that the finish doesn't come with the last frame.
            runFor(c.endsAt - 0.05);
            EXPECT_EQ(owner->finished, 0);
            runFor(0.05);
            EXPECT_EQ(owner->finished, 1);
            EXPECT_TRUE(animation->animationPaused());
            EXPECT_EQ(owner->log, (std::vector<std::string>{"onAnimationFinished", "didFinish"}));
        } else {
            // The ticks up to 2.9 s have run by now, which makes 30 frames with the one shown by
            // play.
            runFor(2.95);
            EXPECT_EQ(owner->finished, 0);
            animation->setAnimationPaused(true);
            // Lets a tick pass after the pause, on which the timer goes away. The timer count at
            // the end of the loop relies on this.
            runFor(0.2);
            EXPECT_EQ(owner->finished, 0); // paused from outside: no finish messages
        }
        std::vector<int> expected;
        for (int i = 0; i < c.shownFrames; ++i)
            expected.push_back(i % 10);
        EXPECT_EQ(view->shown, expected);
        EXPECT_EQ(platform::RunLoop::main().scheduledTimerCount(), 0u);
    }
}

// Index 4 is shown at 0.4 s, and the tick at 0.5 s ends the run instead of showing 5. The current
// frame still moves to 5.
TEST_F(SoundAnimationTimingTest, StopAtFrameEndsWithoutTakingThatIndex) {
    auto animation = makeAnimation("wave", 10);
    animation->setStopAtFrame(5);
    animation->play(view);
    runFor(0.45);
    EXPECT_EQ(owner->finished, 0);
    runFor(0.05);
    EXPECT_EQ(owner->finished, 1);
    EXPECT_EQ(view->shown, range(0, 4));
    EXPECT_EQ(animation->currentFrame(), 5);
}

TEST_F(SoundAnimationTimingTest, EndlessMultiframeAnimationHoldsItsLastFrame) {
    auto animation = makeAnimation("listenloop", 4);
    animation->setRepeatCount(0);
    // With this flag the endless run stays on index 3 after the end of the list, where it would
    // otherwise start again from 0. Seven frames are due by 0.65 s.
    animation->setIsListeningAnimationMultiframe(true);
    animation->play(view);
    runFor(0.65);
    EXPECT_EQ(view->shown, (std::vector<int>{0, 1, 2, 3, 3, 3, 3}));
}

TEST_F(SoundAnimationTimingTest, OneFrameAnimationSetsItsImageOnce) {
    auto animation = makeAnimation("still", 1);
    animation->setRepeatCount(0);
    AnimRecording::sharedRecording()->startRecording();
    animation->play(view);
    runFor(1.0);
    EXPECT_EQ(view->shown, std::vector<int>{0});
    // The count goes on with the ticks, one from play and ten from the full second, while the
    // image is set and recorded just once.
    EXPECT_EQ(animation->animationFrameCount(), 11);
    EXPECT_EQ(recordedIndices(), std::vector<int>{0});
}

// Freezing stops the steps but not the time they are measured against. At the first tick after it,
// 3.4 s have passed and 35 steps are due. Four were taken, so 31 follow at once, and the view gets
// the last one, index 34 % 10 = 4.
TEST_F(SoundAnimationTimingTest, FrozenThreeSecondsCatchesUpInOneTickShowingOnce) {
    auto animation = makeAnimation("wave", 10);
    animation->setRepeatCount(0);
    animation->play(view);
    runFor(0.3);
    animation->setAnimationFrozen(true);
    runFor(3.0);
    EXPECT_EQ(animation->animationFrameCount(), 4);
    EXPECT_EQ(view->shown.size(), 4u);
    animation->setAnimationFrozen(false);
    runFor(0.1);
    EXPECT_EQ(animation->animationFrameCount(), 35); // 31 steps in one tick
    EXPECT_EQ(view->shown.size(), 5u);
    EXPECT_EQ(view->shown.back(), 34 % 10);
}

TEST_F(SoundAnimationTimingTest, WaitingForSoundSyncHoldsUntilTheSoundStarts) {
    auto animation = makeAnimation("wave", 10, SoundList{{"meow"}});
    animation->setWaitForSoundSync(true);
    animation->play(view);
    EXPECT_EQ(owner->sounds, std::vector<std::string>{"meow"});
    // The request for a sound turns the wish to wait into an actual wait: waitForSoundSync is
    // cleared and waitingForSoundSync set. Until the sound starts, no further step is taken, so
    // the count stays at 1.
    EXPECT_TRUE(animation->waitingForSoundSync());
    EXPECT_FALSE(animation->waitForSoundSync());
    runFor(0.5);
    EXPECT_EQ(animation->animationFrameCount(), 1);

    // The sound's output starts at the next tick (0.6 s); the animation is timed as if it had
    // started 0.1 s before it, so at that tick the steps up to index 1 are due.
    animation->doSoundSyncWithTimeInterval(clock().now() + 0.1);
    EXPECT_FALSE(animation->waitingForSoundSync());
    runFor(0.1);
    // The animation counts as started at 0.5 s, so at 0.6 s two steps are due and just index 1 is
    // new.
    EXPECT_EQ(animation->animationFrameCount(), 2);
    EXPECT_EQ(view->shown, (std::vector<int>{0, 1}));
    runFor(0.1);
    EXPECT_EQ(view->shown, (std::vector<int>{0, 1, 2}));
}

TEST_F(SoundAnimationTimingTest, SoundRequestsWithoutAPlayingOwnerAreDroppedAndTheWaitStays) {
    makeFrames("wave", 10);
    auto animation = SoundAnimation::initWithFolder("wave", SoundList{{"meow"}}, true);
    // A delegate that overrides nothing, so no one takes the sound request.
    struct Mute : platform::Object, SoundAnimationDelegate {};
    auto mute = std::make_shared<Mute>();
    animation->setDelegate(mute);
    animation->setWaitForSoundSync(true);
    animation->play(view);
    runFor(0.3);
    // Without an accepted request the wait isn't entered. The wish for it stays set, and the
    // frames run on at their normal pace.
    EXPECT_TRUE(animation->waitForSoundSync());
    EXPECT_FALSE(animation->waitingForSoundSync());
    EXPECT_EQ(view->shown, range(0, 3));
}

TEST_F(SoundAnimationTimingTest, SoundFrameStartMinusOneNeverStartsTheBaseSound) {
    auto animation = makeAnimation("wave", 10, SoundList{{"meow"}});
    animation->setSoundFrameStart(-1);
    animation->play(view);
    runFor(1.0);
    EXPECT_EQ(owner->finished, 1);
    EXPECT_TRUE(owner->sounds.empty());

    // The same animation is played again after its finish. As the first run left no sound, the
    // single entry below must come from this one.
    animation->setSoundFrameStart(3);
    animation->play(view);
    runFor(1.0);
    EXPECT_EQ(owner->sounds, std::vector<std::string>{"meow"});
}

// The steps are timed by a clock that setNow doesn't move. Neither the hour forward nor the two
// hours back changes the pace of one step per tick, from 4 to 5 to 6.
TEST_F(SoundAnimationTimingTest, SettingTheWallClockNeitherStallsNorBursts) {
    auto animation = makeAnimation("wave", 10);
    animation->setRepeatCount(0);
    animation->play(view);
    runFor(0.3);
    clock().setNow(clock().now() + 3600); // an hour forward
    runFor(0.1);
    EXPECT_EQ(animation->animationFrameCount(), 5);
    clock().setNow(clock().now() - 7200); // two hours back
    runFor(0.1);
    EXPECT_EQ(animation->animationFrameCount(), 6);
    EXPECT_EQ(view->shown, range(0, 5));
}

TEST_F(SoundAnimationTimingTest, EmptyFrameListEndsAtTheFirstDueTick) {
    for (int repeatCount : {1, 0}) {
        SCOPED_TRACE(repeatCount);
        owner->finished = 0;
        auto animation = SoundAnimation::initWithFolder("nothing-here", std::nullopt, true);
        animation->setDelegate(owner);
        animation->setRepeatCount(repeatCount);
        animation->play(view);
        // The animation is finished as soon as play returns, but the owner hears of it at the
        // first tick. This holds for the endless repeat count 0 as well.
        EXPECT_TRUE(animation->animationFinished());
        runFor(0.1);
        EXPECT_EQ(owner->finished, 1);
        EXPECT_TRUE(view->shown.empty());
    }
}

TEST_F(SoundAnimationTimingTest, ContinuingPastTheEndEndsInsteadOfReadingPastTheList) {
    auto animation = makeAnimation("wave", 10);
    animation->setRepeatCount(0);
    animation->setCurrentFrame(9);
    // Continuing starts one after the current frame, here at 10. Even an endless run doesn't wrap
    // around from there: it ends at the first tick with nothing shown.
    animation->setContinueFromCurrentFrame(true);
    animation->play(view); // index 10 does not exist
    runFor(0.1);
    EXPECT_EQ(owner->finished, 1);
    EXPECT_TRUE(view->shown.empty());
}

// A tick during a pause shows nothing but still moves the index, to 3 after the first pause and to
// 5 after the second. Continuing starts one later, at 4, whereas playing the current frame shows 5
// and stays on it.
TEST_F(SoundAnimationTimingTest, ContinueAndPlayCurrentFrameChooseWhereARunStarts) {
    auto animation = makeAnimation("wave", 10);
    animation->setStopAtFrame(6);
    animation->play(view);
    runFor(0.25); // 0 1 2
    animation->setAnimationPaused(true);
    runFor(0.1);
    animation->setContinueFromCurrentFrame(true);
    animation->play(view);
    EXPECT_EQ(view->shown.back(), 4);
    // The flag holds for one run: play uses it up.
    EXPECT_FALSE(animation->continueFromCurrentFrame());
    animation->setAnimationPaused(true);
    runFor(0.1);
    animation->setPlayCurrentFrame(true);
    animation->play(view);
    runFor(0.2);
    EXPECT_EQ(view->shown, (std::vector<int>{0, 1, 2, 4, 5, 5, 5})); // the same frame again and again
}

TEST_F(SoundAnimationTimingTest, WillPlayFrameIsToldAtItsIndex) {
    auto animation = makeAnimation("wave", 10);
    animation->setAnimationWillPlayFrameNumber(3);
    animation->play(view);
    // Ends after index 2, so the message can't have come early. It is due with index 3 at 0.3 s.
    runFor(0.25);
    EXPECT_TRUE(owner->log.empty());
    runFor(0.1);
    EXPECT_EQ(owner->log, std::vector<std::string>{"willPlayFrame"});
}

TEST_F(SoundAnimationTimingTest, ResetAnimationShowsFrameZeroOnTheViewOfTheLastRun) {
    auto animation = makeAnimation("talkish", 5);
    animation->play(view);
    runFor(0.3);
    animation->setAnimationPaused(true);
    runFor(0.1);
    // No view is passed here: the animation still knows the one from play and shows index 0 on it
    // without a new run.
    animation->resetAnimation();
    EXPECT_EQ(view->shown, (std::vector<int>{0, 1, 2, 3, 0}));
}

// The local pointer goes away at the end of the inner block, so during the run nothing in the test
// owns the animation. The frames at 0.1 and 0.2 s still appear, and the tick at 0.3 s ends the run
// and releases it.
TEST_F(SoundAnimationTimingTest, APlayingAnimationIsKeptAliveByItsTimer) {
    std::weak_ptr<SoundAnimation> weak;
    {
        auto animation = makeAnimation("wave", 3);
        animation->play(view);
        weak = animation;
    }
    runFor(0.2);
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(view->shown, range(0, 2));
    runFor(0.1);
    EXPECT_TRUE(weak.expired()); // ended: the timer let it go
}
