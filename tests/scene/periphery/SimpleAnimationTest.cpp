/*
 * Exercises the lighter animation scene through a subclass that counts the calls made to its
 * hooks. The fixture puts a new scene in the window on each showSimple call, which loads its view
 * and starts the idle loop, and runFor then moves time. The tests follow that loop through
 * finished animations, pauses, changes in the application's activity and sounds that are still
 * playing. Others cover the audio queue, the line between a tap and a drag, and the hooks a
 * subclass has to supply.
 */
#include "SceneTestSupport.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/AQPlayerFile.h"
#include "scene/audio/AQSoundPlayer.h"
#include "scene/animation/SimpleAnimationViewController.h"

#include "platform/core/Error.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/input/TouchInjector.h"

#include <set>
#include <thread>

namespace scene_test {
namespace {

// A lighter scene whose hooks record what they are asked; a hook named in `missing` is left to
// the base, as a subclass that does not override it.
class TestSimpleScene : public SimpleAnimationViewController {
    using Base = SimpleAnimationViewController;

public:
    // When its name is in `missing`, the hook calls the base and returns before counting, so the
    // counter holds just the calls answered here. The other hooks that consult skip follow the
    // same pattern.
    void pauseCharacterAnimations() override {
        if (skip("pauseCharacterAnimations"))
            return Base::pauseCharacterAnimations();
        ++pauses;
    }
    void resumeCharacterAnimations() override {
        if (skip("resumeCharacterAnimations"))
            return Base::resumeCharacterAnimations();
        ++resumes;
    }
    void playCharacterRandomAnimation(bool elapsed) override {
        if (skip("playCharacterRandomAnimation:"))
            return Base::playCharacterRandomAnimation(elapsed);
        // The call is recorded before an animation may start, so the size of the list tells how
        // often the idle loop turned, even when nothing plays.
        randomCalls.push_back(platform::Clock::shared().now());
        if (playOnRandom)
            playAnimation(animations_.front());
    }
    // Hands back the animation it was given, so the one a test asks for is the one that plays.
    std::shared_ptr<SoundAnimation> playCharacterAnimation(const std::shared_ptr<SoundAnimation>& a) override {
        if (skip("playCharacterAnimation:"))
            return Base::playCharacterAnimation(a);
        return a;
    }
    // Counts animations that ran to their end; one dropped by a pause adds nothing.
    bool characterAnimationDidFinish(const std::shared_ptr<SoundAnimation>& a) override {
        if (skip("characterAnimationDidFinish:"))
            return Base::characterAnimationDidFinish(a);
        ++finished;
        return true;
    }
    // Loads a single animation, which is why the tests can use front(). They allow 0.6 s for it to
    // run through.
    void loadCharacterAnimations() override {
        if (skip("loadCharacterAnimations"))
            return Base::loadCharacterAnimations();
        animations_.push_back(SoundAnimation::initWithFolder("listen", std::nullopt, true));
    }
    bool canPlayCharacterAnimation(const std::shared_ptr<SoundAnimation>& a) override {
        if (skip("canPlayCharacterAnimation:"))
            return Base::canPlayCharacterAnimation(a);
        return true;
    }
    bool shouldResetIdleAnimationTimer(const std::shared_ptr<SoundAnimation>& a) override {
        if (skip("shouldResetIdleAnimationTimer:"))
            return Base::shouldResetIdleAnimationTimer(a);
        return false;
    }
    // Does nothing on purpose: overriding the hook is enough to keep the base from raising.
    void setStartImage() override {
        if (skip("setStartImage"))
            return Base::setStartImage();
    }
    void initCharacterViews() override {
        if (skip("initCharacterViews"))
            return Base::initCharacterViews();
    }
    void processCharacterTouchWithPoint(platform::Point point) override {
        if (skip("processCharacterTouchWithPoint:"))
            return Base::processCharacterTouchWithPoint(point);
        taps.push_back(point);
    }
    void touchesInCharacterMoved(const std::shared_ptr<platform::Touch>& touch, const std::shared_ptr<TouchS>& record,
                                 platform::Point point) override {
        if (skip("touchesInCharacterMoved:touchTs:point:"))
            return Base::touchesInCharacterMoved(touch, record, point);
        moves.push_back(point);
    }
    void touchesInCharacterEndedAfterMoved(const std::shared_ptr<platform::Touch>& touch,
                                           const std::shared_ptr<TouchS>& record, platform::Point point) override {
        if (skip("touchesInCharacterEndedAfterMoved:touchTs:point:"))
            return Base::touchesInCharacterEndedAfterMoved(touch, record, point);
        movesEnded.push_back(point);
    }
    // Has no skip check, so naming it in `missing` has no effect. Tests set the flag to false when
    // a sound has to outlast its animation.
    bool shouldStopPlayingAudioAfterAnimation(const std::shared_ptr<SoundAnimation>&) override {
        return stopAudioAfterAnimation;
    }

    // Holds hook names in selector form, with colons for arguments. The spelling must match the
    // string given to skip, and it is also the text the base puts in its exception.
    std::set<std::string> missing;
    bool playOnRandom = false;
    bool stopAudioAfterAnimation = true;
    int pauses = 0;
    int resumes = 0;
    int finished = 0;
    std::vector<double> randomCalls;
    std::vector<platform::Point> taps;
    std::vector<platform::Point> moves;
    std::vector<platform::Point> movesEnded;

private:
    bool skip(const char* hook) const { return missing.count(hook) != 0; }
};

class SimpleAnimationTest : public SceneTest {
protected:
    void TearDown() override {
        // The scene is released first, so it is not still held when the base fixture takes down
        // what it set up.
        simple.reset();
        SceneTest::TearDown();
    }
    std::shared_ptr<TestSimpleScene> showSimple(bool playOnRandom = false) {
        simple = SimpleAnimationViewController::create<TestSimpleScene>();
        // Must be set before the scene becomes the root controller: loading the view runs the idle
        // loop at once, and a later change would miss that first call.
        simple->playOnRandom = playOnRandom;
        window()->setRootViewController(simple);
        runFor(0.01);
        return simple;
    }
    std::string writeSound(const std::string& name, double seconds) {
        const auto path = scratch_.file(name);
        // The length in seconds becomes a sample count at 22050 samples per second, so 10 s gives
        // 220500 samples, all at the same level.
        std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 22050), 1000);
        EXPECT_EQ(platform::testing::writeWav16(path, samples, 22050), 0);
        return path;
    }
    static void post(const char* name) { platform::NotificationCenter::defaultCenter().post(name); }

    std::shared_ptr<TestSimpleScene> simple;
};

TEST_F(SimpleAnimationTest, LoadingTheViewBuildsTheSceneAndStartsTheIdleLoopAtOnce) {
    showSimple();
    ASSERT_NE(simple->myAnimatedView(), nullptr);
    ASSERT_NE(simple->audioController(), nullptr);
    EXPECT_FALSE(simple->animationsPaused());
    EXPECT_FALSE(simple->didViewUnload());
    EXPECT_EQ(simple->randomAnimationDelay(), 2.0f);
    EXPECT_GE(simple->idleNextInterval(), 10);
    EXPECT_LE(simple->idleNextInterval(), 24);
    EXPECT_EQ(simple->randomCalls.size(), 1u) << "the first resume runs the loop once";
    EXPECT_EQ(simple->animations().front()->delegate().get(), simple.get());

    // The loop turns 2 s after each finished animation.
    simple->playAnimation(simple->animations().front());
    // The animation takes 0.6 s and the delay is 2 s, so the loop is due at 2.6 s. This stops at
    // 2.55 s, when the animation has finished but the loop has not turned; the next 0.1 s goes
    // past it.
    runFor(0.6 + 2.0 - 0.05);
    EXPECT_EQ(simple->finished, 1);
    EXPECT_EQ(simple->randomCalls.size(), 1u);
    runFor(0.1);
    EXPECT_EQ(simple->randomCalls.size(), 2u);
}

TEST_F(SimpleAnimationTest, APauseDropsThePlayingAnimationAndAResumeAsksForARandomOneAtOnce) {
    // With true, the first turn of the idle loop starts an animation, so there is one playing to
    // be dropped.
    showSimple(true);
    auto playing = simple->currAnimation();
    ASSERT_NE(playing, nullptr);
    runFor(0.2);
    simple->pauseAnimations();
    EXPECT_EQ(simple->currAnimation(), nullptr);
    EXPECT_TRUE(playing->animationPaused());
    EXPECT_EQ(simple->pauses, 1);
    // Five seconds would cover the rest of the animation and the 2 s delay, so both a late finish
    // and another turn of the loop would show up.
    runFor(5);
    EXPECT_EQ(simple->randomCalls.size(), 1u) << "a paused scene runs no idle loop";
    EXPECT_EQ(simple->finished, 0) << "the dropped animation does not finish later";

    simple->resumeAnimations();
    EXPECT_EQ(simple->randomCalls.size(), 2u);
    // The first resume came from loading the view, so this one is the second.
    EXPECT_EQ(simple->resumes, 2);
}

// Becoming active must bring back the state wanted before or during the inactive time: a scene
// paused by hand stays paused, while a resume asked for in between is remembered and takes effect
// on activation.
TEST_F(SimpleAnimationTest, TheApplicationsActivityPausesAndResumesTheScene) {
    struct Case {
        const char* name;
        bool pausedBefore;
        bool resumeWhileInactive;
        bool runningAfterActive;
    };
    const Case cases[] = {
        {"running before", false, false, true},
        {"paused before", true, false, false},
        {"paused before, resumed while inactive", true, true, true},
    };
    for (const auto& c : cases) {
        showSimple();
        if (c.pausedBefore)
            simple->pauseAnimations();
        post(platform::kApplicationWillResignActiveNotification);
        EXPECT_TRUE(simple->animationsPaused()) << c.name;
        EXPECT_TRUE(simple->didAppResignActive()) << c.name;
        if (c.resumeWhileInactive) {
            simple->resumeAnimations();
            EXPECT_TRUE(simple->animationsPaused()) << c.name << ": waits for the application";
        }
        post(platform::kApplicationDidBecomeActiveNotification);
        EXPECT_EQ(!simple->animationsPaused(), c.runningAfterActive) << c.name;
        EXPECT_FALSE(simple->didAppResignActive()) << c.name;
    }
    // The last case leaves its scene running, so the pause seen here comes from the terminate
    // notification.
    post(platform::kApplicationWillTerminateNotification);
    EXPECT_TRUE(simple->animationsPaused());
}

TEST_F(SimpleAnimationTest, ARootSoundStillPlayingBlocksTheIdleLoopButAnUnopenableOneDoesNot) {
    struct Case {
        const char* name;
        bool openable;
        std::size_t randomAfter;
    };
    const Case cases[] = {{"playing", true, 1u}, {"unopenable", false, 2u}};
    for (const auto& c : cases) {
        showSimple();
        // Otherwise the sound would be stopped when the animation ends and could not hold the loop
        // back.
        simple->stopAudioAfterAnimation = false;
        simple->playAnimation(simple->animations().front());
        const auto path = c.openable ? writeSound("long.wav", 10) : scratch_.file("missing.wav");
        simple->animationPlaySound(path);
        // A root sound file is set in both cases, even for the path with no file, so the loop
        // cannot go by its presence alone.
        ASSERT_NE(simple->rootSoundFile(), nullptr) << c.name;
        // That is 2.7 s, just past the turn due at 2.6 s, while the 10 s sound is still playing.
        // The playable sound therefore keeps the count at 1, and the missing one lets it reach 2.
        runFor(0.6 + 2.1);
        EXPECT_EQ(simple->finished, 1) << c.name;
        EXPECT_EQ(simple->randomCalls.size(), c.randomAfter) << c.name;
    }
}

TEST_F(SimpleAnimationTest, ThePlayersStartTimeReachesTheAnimationOnTheMainLoop) {
    showSimple();
    auto animation = simple->animations().front();
    simple->playAnimation(animation);
    animation->setWaitingForSoundSync(true);
    const double started = platform::Clock::shared().now();
    // The thread is joined before the check, so the call has returned and the flag is still set:
    // the work was handed to the main loop, which does it during the short run below.
    std::thread player([this, started] { simple->playbackQueueStarted(started); });
    player.join();
    EXPECT_TRUE(animation->waitingForSoundSync()) << "nothing is done on the player's thread";
    runFor(0.01);
    EXPECT_FALSE(animation->waitingForSoundSync());
}

TEST_F(SimpleAnimationTest, StoppingTheAudioKeepsTheQueueForAdditionalSounds) {
    showSimple();
    auto player = simple->audioController()->player();
    auto extra = AQPlayerFile::create(writeSound("extra.wav", 5));
    simple->playAdditionalSound(extra);
    simple->animationPlaySound(writeSound("root.wav", 5));
    runFor(0.1);
    EXPECT_EQ(player->fileSourceCount(), 2u);
    EXPECT_EQ(extra->divAmplitudeFactor(), 1) << "half amplitude";
    EXPECT_TRUE(simple->rootSoundFile()->isRootSound());

    // Only the root sound leaves the queue, so the source count goes from 2 to 1.
    simple->stopPlayingAudio();
    EXPECT_EQ(simple->rootSoundFile(), nullptr);
    EXPECT_EQ(player->fileSourceCount(), 1u);
    EXPECT_TRUE(player->IsActive()) << "the additional sound keeps the queue running";

    // Once the additional sound has been given up, the same stop call empties the queue.
    simple->stopPlayingAdditionalSound(extra);
    simple->stopPlayingAudio();
    EXPECT_EQ(player->fileSourceCount(), 0u);
    // The player is given half a second to wind down, as it need not be inactive the moment its
    // last source goes.
    runFor(0.5);
    EXPECT_FALSE(player->IsActive());
}

TEST_F(SimpleAnimationTest, TouchesWithoutADelayedTapMoveAfterATenthAndMoreThanFivePoints) {
    struct Step {
        double at;
        platform::Point point;
    };
    struct Case {
        const char* name;
        std::vector<Step> moves;
        double upAt;
        std::size_t taps;
        std::size_t moved;
    };
    const platform::Point start{100, 200};
    // Distances are taken from where the finger went down. The move to {103, 204} is 3 across and
    // 4 down, exactly 5 points, so it is still a tap. In the last case the moves to 110 and 130
    // count, but 101 is only 1 point from the start and is not reported, giving 2.
    const Case cases[] = {
        {"still", {}, 0.3, 1, 0},
        {"5 points", {{0.2, {103, 204}}}, 0.3, 1, 0},
        {"early move, then still", {{0.05, {120, 200}}}, 0.5, 1, 0},
        {"6 points after a tenth", {{0.15, {106, 200}}}, 0.3, 0, 1},
        {"later moves repeat", {{0.15, {110, 200}}, {0.2, {130, 200}}, {0.25, {101, 200}}}, 0.3, 0, 2},
    };
    for (const auto& c : cases) {
        showSimple();
        platform::TouchInjector fingers(window());
        const auto id = fingers.nextFingerId();
        double now = 0;
        fingers.touchDown(id, start);
        platform::Point last = start;
        for (const auto& step : c.moves) {
            // Step times count from the touch down, so only the difference is run: moves at 0.15,
            // 0.2 and 0.25 wait 0.15, 0.05 and 0.05 s.
            runFor(step.at - now);
            now = step.at;
            fingers.touchMove(id, step.point);
            last = step.point;
        }
        runFor(c.upAt - now);
        fingers.touchUp(id, last);
        runFor(0.01);
        EXPECT_EQ(simple->taps.size(), c.taps) << c.name;
        EXPECT_EQ(simple->moves.size(), c.moved) << c.name;
        // However many moves were reported, a drag ends once, and a tap reports no end of a drag.
        EXPECT_EQ(simple->movesEnded.size(), c.moved ? 1u : 0u) << c.name;
        if (c.taps) {
            EXPECT_EQ(simple->taps.front(), last) << c.name << ": the tap is where the finger lifted";
        }
        // A record left behind after the finger lifts would make the scene believe a touch is
        // still down.
        EXPECT_TRUE(simple->touchesArray().empty()) << c.name;
    }
}

TEST_F(SimpleAnimationTest, AHookLeftOutRaisesTheFirstTimeItIsNeeded) {
    struct Case {
        const char* hook;
        bool atPause; // else when the view loads
    };
    const Case cases[] = {
        {"loadCharacterAnimations", false},
        {"setStartImage", false},
        {"initCharacterViews", false},
        {"resumeCharacterAnimations", false},
        {"playCharacterRandomAnimation:", false},
        {"pauseCharacterAnimations", true},
    };
    for (const auto& c : cases) {
        auto controller = SimpleAnimationViewController::create<TestSimpleScene>();
        // The hook has to be named before the view loads, since loading is what calls the first
        // five hooks.
        controller->missing.insert(c.hook);
        // For the pause hook the view is loaded outside the try block, so an exception from
        // loading cannot pass for the one expected from the pause.
        if (c.atPause)
            controller->view();
        try {
            if (c.atPause)
                controller->pauseAnimations();
            else
                controller->view();
            ADD_FAILURE() << c.hook << ": nothing raised";
        } catch (const platform::NamedException& e) {
            EXPECT_EQ(e.name(), platform::NamedException::kInternalInconsistency) << c.hook;
            EXPECT_EQ(e.reason(), std::string("You must override ") + c.hook + " in a subclass");
        }
        // Lets queued main-loop work run while the controller still exists, before the next case
        // creates its own.
        runFor(0.01);
    }
}

} // namespace
} // namespace scene_test
