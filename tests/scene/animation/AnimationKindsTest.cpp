// The animation kinds as one table: (kind, settings, owner actions before step n) -> the frame
// indices shown and the sounds asked for, on punctual ticks.

#include "AnimationTestSupport.h"

#include "scene/gestures/FaceStretchAnimation.h"
#include "scene/animation/InfiniteAnimation.h"
#include "scene/animation/InfiniteRepeatedAnimation.h"
#include "scene/gestures/PettingAnimation.h"
#include "scene/animation/RandomRepeatedAnimation.h"
#include "scene/animation/RepeatedAnimation.h"
#include "scene/animation/RepeatedAnimationUntillSoundEnds.h"
#include "scene/animation/SoundsAnimation.h"
#include "scene/gestures/SwipeLoopAnimation.h"
#include "scene/gestures/ToothbrushAnimation.h"
#include "scene/gestures/UpgradeSoundAnimation.h"

#include <functional>
#include <set>
#include <sstream>

using namespace animation_test;

namespace {

using Indices = std::vector<int>;

// Plays each kind of sound animation on a manual clock and compares the frame indices the view
// receives, the sounds asked of the owner and whether the animation finished. Most of the work is
// a table: a row builds an animation, may act on it before chosen steps, and is run by check,
// which first clears the view and owner that the rows share. The tests after the table cover
// resuming, repeating on request, sounds per frame and frames given as named files. Frame files
// and the delegate have to be in place before play, because play shows the first frame at once.
Indices concat(std::initializer_list<Indices> parts) {
    Indices all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Both ends are included, so run(3, 6) gives 3, 4, 5, 6. When to is below from the result is
// empty.
Indices run(int from, int to) {
    Indices r;
    for (int i = from; i <= to; ++i)
        r.push_back(i);
    return r;
}

class AnimationKindsTest : public AnimationTest {
public: // the table's makers reach the helpers through the fixture
    // One row of the table. Play takes step 0 and each tick one more, so a row shows at most ticks
    // + 1 frames. Rows that finish have at least as many ticks as frames, which leaves a tick for
    // the finish after the last frame: "random repeat once" shows 10 frames and runs 11 ticks.
    struct Case {
        std::string name;
        std::function<std::shared_ptr<SoundAnimation>(AnimationKindsTest&)> make;
        // Owner actions before step n (step 0 is taken by play); may be empty.
        std::function<void(SoundAnimation&, Owner&, int n)> act;
        int ticks;
        Indices shown;
        // Each entry is a sound name, or names separated by "|" of which one is expected.
        std::vector<std::string> sounds;
        // Means finished within the given ticks. It is false for a loop that is merely cut off
        // when the ticks run out, and for a face that stays on one frame.
        bool finishes;
    };

    void check(const Case& c) {
        SCOPED_TRACE(c.name);
        // Rows of one test share the view and the owner, so what the row before left behind has to
        // go before this one plays.
        view->shown.clear();
        owner->sounds.clear();
        owner->finished = 0;
        auto animation = c.make(*this);
        animation->setDelegate(owner);
        // Step 0 happens inside this call, without a tick. The owner must already be set, since a
        // sound can be asked for on frame 0.
        animation->play(view);
        for (int n = 1; n <= c.ticks; ++n) {
            // Rows without actions carry an empty function, and calling one would throw
            // std::bad_function_call.
            if (c.act)
                c.act(*animation, *owner, n);
            // The action runs before the tick, so it already affects step n: a request at n == 9
            // comes when steps 0 to 8 have been shown.
            runFor(0.1);
        }
        EXPECT_EQ(view->shown, c.shown);
        // On a different count the assertion returns from check, so the loop below cannot index
        // past the end of owner->sounds. This form of assertion needs check to return void.
        ASSERT_EQ(owner->sounds.size(), c.sounds.size()) << joined(owner->sounds);
        for (std::size_t i = 0; i < c.sounds.size(); ++i) {
            std::istringstream choices(c.sounds[i]);
            // An entry such as "a|b|c" becomes the set a, b, c, which allows for a random pick. A
            // plain name gives a set of one.
            std::set<std::string> allowed;
            for (std::string s; std::getline(choices, s, '|');)
                allowed.insert(s);
            EXPECT_TRUE(allowed.count(owner->sounds[i])) << "sound " << i << ": " << joined(owner->sounds);
        }
        EXPECT_EQ(owner->finished > 0, c.finishes);
        // A looping animation would otherwise go on feeding the shared view while the next row
        // plays. The extra interval lets a step that was already due pass before the next row
        // starts.
        animation->setAnimationPaused(true);
        runFor(0.1);
    }

    static std::string joined(const std::vector<std::string>& names) {
        std::string text;
        for (const auto& n : names)
            text += n + " ";
        return text;
    }

    // Frames 0 to 9 with the part 3 to 6 repeated. Both ends of the part are shown, so two passes
    // give 0..6 and then 3..9. The variable count of 1 adds no chance: the passes equal minRepeat.
    // "r" is asked for at frame 3 of each pass and "e" once at frame 7, after the part is left.
    std::shared_ptr<RandomRepeatedAnimation> randomRepeated(int minRepeat, int variable) {
        makeFrames("shower", 10, "jpg");
        auto a = RandomRepeatedAnimation::initWithFolder("shower", SoundList{{"start"}}, SoundList{{"r"}},
                                                         SoundList{{"e"}});
        a->setRepeatStartFrame(3);
        a->setRepeatEndFrame(6);
        a->setRepeateSoundFrameStart(3);
        a->setEndedSoundFrameStart(7);
        a->setMinRepeatCount(minRepeat);
        a->setVariableRepeatCount(variable);
        return a;
    }

    // Frames 0 to 30 with a loop from 2 to 28. The loop end is not shown before the jump back: a
    // looped run goes 0..27, then 2..30. "r" comes at frame 10 of each pass and "e" at frame 30.
    // When the loop is requested matters: a request before step 5 has no effect by the time frame
    // 28 is reached, while one before step 12 or 20 still holds.
    std::shared_ptr<PettingAnimation> petting() {
        makeFrames("pet", 31, "jpg");
        auto a = PettingAnimation::initWithFolder("pet", SoundList{{"s"}}, SoundList{{"r"}}, SoundList{{"e"}});
        a->setLoopStartFrame(2);
        a->setLoopEndFrame(28);
        a->setRepeateSoundFrameStart(10);
        a->setEndedSoundFrameStart(30);
        return a;
    }

    // Six png frames, of which frame 2 is the extreme: a held face runs 0, 1, 2 and stays there.
    // Release plays on to frame 5 and asks for the second sound, if the list has one. An early
    // release skips ahead: after frame 0 it goes on at 2, after frame 1 at 3. If the pull stops
    // without a release, the frames go back to 0 and stay there, and the animation does not
    // finish.
    std::shared_ptr<FaceStretchAnimation> face(const SoundList& sounds = SoundList{{"stretch", "snap"}}) {
        makeFrames("face", 6);
        return SoundAnimation::initWithFolder<FaceStretchAnimation>("face", sounds, true);
    }

    // Eight frames with a loop from 2 to 5, where 5 is not shown until the loop is left: 0..4,
    // then 2, 3, 4 again. Once the owner reports no audio, the animation ends on the spot when
    // continueWhenEnded is false. When it is true, it plays on from the current frame through 7
    // and asks for "bye".
    std::shared_ptr<RepeatedAnimationUntillSoundEnds> untilSoundEnds(bool continueWhenEnded) {
        makeFrames("song", 8, "jpg");
        auto a = RepeatedAnimationUntillSoundEnds::initWithFolder("song", SoundList{{"song"}}, SoundList{{"bye"}});
        a->setLoopStartFrame(2);
        a->setLoopEndFrame(5);
        a->setContinueAnimationWhenSoundEnds(continueWhenEnded);
        owner->audioPlaying = true; // the owner's player starts the sound at once
        return a;
    }

    // Same frames and repeated part as randomRepeated, but without sounds, and the part repeats
    // until setStopLooping. A stop lets the current pass run to its end: asked before step 9, in
    // the second pass, it gives 0..6 and then 3..9.
    std::shared_ptr<InfiniteRepeatedAnimation> infiniteRepeated() {
        makeFrames("dryer", 10, "jpg");
        auto a = InfiniteRepeatedAnimation::animationWithFolder("dryer", std::nullopt, std::nullopt, std::nullopt);
        a->setRepeatStartFrame(3);
        a->setRepeatEndFrame(6);
        a->setMinRepeatCount(1);
        a->setVariableRepeatCount(1);
        return a;
    }
};

// Lets an action reach the setters of the concrete kind. A reference cast to the wrong class
// throws std::bad_cast, so a row that pairs a maker with the wrong action fails instead of calling
// into the wrong object.
template <class T>
T& as(SoundAnimation& a) {
    return dynamic_cast<T&>(a);
}

} // namespace

TEST_F(AnimationKindsTest, KindsTakeTheirFramesAndSounds) {
    // 28 frames of the first pass and 29 of the second make 57, shown in steps 0 to 56, so the
    // petting rows that loop run 58 ticks.
    const Indices loopedPet = concat({run(0, 27), run(2, 30)});
    const Case cases[] = {
        {"random repeat twice", [](auto& t) { return t.randomRepeated(2, 1); }, {}, 15,
         concat({run(0, 6), run(3, 9)}), {"r", "r", "e"}, true},
        {"random repeat once", [](auto& t) { return t.randomRepeated(1, 1); }, {}, 11, run(0, 9), {"r", "e"}, true},
        {"random repeat, variable count 0 taken as 1", [](auto& t) { return t.randomRepeated(2, 0); }, {}, 15,
         concat({run(0, 6), run(3, 9)}), {"r", "r", "e"}, true},

        {"petting loop asked at frame 20", [](auto& t) { return t.petting(); },
         [](SoundAnimation& a, Owner&, int n) { if (n == 20) as<SwipeLoopAnimation>(a).setShouldLoop(true); },
         58, loopedPet, {"r", "r", "e"}, true},
        {"petting loop asked at frame 5 is dropped", [](auto& t) { return t.petting(); },
         [](SoundAnimation& a, Owner&, int n) { if (n == 5) as<SwipeLoopAnimation>(a).setShouldLoop(true); },
         32, run(0, 30), {"r", "e"}, true},
        {"petting loop asked at frame 12 holds", [](auto& t) { return t.petting(); },
         [](SoundAnimation& a, Owner&, int n) { if (n == 12) as<SwipeLoopAnimation>(a).setShouldLoop(true); },
         58, loopedPet, {"r", "r", "e"}, true},

        {"swipe halves by pass",
         [](auto& t) {
             t.makeFrames("swipe", 5, "jpg");
             auto a = SwipeLoopAnimation::initWithFolder("swipe", SoundList{{"a", "b", "c", "d", "e", "f"}});
             // The loop end is left out of the looped passes, as in petting, so a pass is 0, 1, 2.
             // The loop request is renewed before each step up to 17, which makes six passes in
             // steps 0 to 17. With the request withdrawn at step 18, frames 3 and 4 follow.
             a->setLoopEndFrame(3);
             // The six passes ask for only three sounds: two from the first half of the six names,
             // then one from the second half.
             a->setRepeatSoundStartFrame(1);
             return a;
         },
         [](SoundAnimation& a, Owner&, int n) { as<SwipeLoopAnimation>(a).setShouldLoop(n < 18); }, 23,
         concat({run(0, 2), run(0, 2), run(0, 2), run(0, 2), run(0, 2), run(0, 2), {3, 4}}),
         {"a|b|c", "a|b|c", "d|e|f"}, true},

        {"infinite restarts at frame 4",
         [](auto& t) {
             t.makeFrames("idle", 8);
             auto a = SoundAnimation::initWithFolder<InfiniteAnimation>("idle", std::nullopt, true);
             // Only the first pass starts at 0. Later ones run 4..7, so 15 ticks show 8 + 4 + 4 =
             // 16 frames, and the animation is still going.
             a->setRepeatFrameRestart(4);
             return a;
         },
         {}, 15, concat({run(0, 7), run(4, 7), run(4, 7)}), {}, false},

        {"toothbrush follows the target mode",
         [](auto& t) {
             // The modes use frames up to index 42, so 43 files are needed. Play starts at frame 1
             // and cycles 1, 2, 3, 0. The change to mode 3 shows the transition frame 38 once,
             // then the cycle 12 to 15, entered at 14.
             t.makeFrames("brush", 43, "jpg");
             return ToothbrushAnimation::animationWithFolder("brush", SoundList{{"brush"}});
         },
         [](SoundAnimation& a, Owner&, int n) { if (n == 5) as<ToothbrushAnimation>(a).setTargetMode(3); }, 9,
         {1, 2, 3, 0, 1, 38, 14, 15, 12, 13}, {"brush"}, false},
        {"toothbrush folder without its transition frames ends",
         [](auto& t) {
             // With 20 files the last index is 19, so transition frame 38, which the row above
             // shows for the same change, does not exist. The animation finishes instead of
             // showing a wrong frame.
             t.makeFrames("shortbrush", 20, "jpg");
             return ToothbrushAnimation::animationWithFolder("shortbrush", std::nullopt);
         },
         [](SoundAnimation& a, Owner&, int n) { if (n == 4) as<ToothbrushAnimation>(a).setTargetMode(3); }, 5,
         {1, 2, 3, 0}, {}, true},

        {"face held", [](auto& t) { return t.face(); }, {}, 5, {0, 1, 2, 2, 2, 2}, {"stretch"}, false},
        {"face released at the extreme", [](auto& t) { return t.face(); },
         [](SoundAnimation& a, Owner&, int n) { if (n == 4) as<FaceStretchAnimation>(a).setPlayoutAnimationFromExtremePos(true); },
         8, {0, 1, 2, 2, 2, 3, 4, 5}, {"stretch", "snap"}, true},
        {"face released after frame 0", [](auto& t) { return t.face(); },
         [](SoundAnimation& a, Owner&, int n) { if (n == 1) as<FaceStretchAnimation>(a).setPlayoutAnimationFromExtremePos(true); },
         5, {0, 2, 3, 4, 5}, {"stretch", "snap"}, true},
        {"face released after frame 1", [](auto& t) { return t.face(); },
         [](SoundAnimation& a, Owner&, int n) { if (n == 2) as<FaceStretchAnimation>(a).setPlayoutAnimationFromExtremePos(true); },
         5, {0, 1, 3, 4, 5}, {"stretch", "snap"}, true},
        {"face pull stopped without release", [](auto& t) { return t.face(); },
         [](SoundAnimation& a, Owner&, int n) { if (n == 4) as<FaceStretchAnimation>(a).setGoToExtremePos(false); },
         7, {0, 1, 2, 2, 1, 0, 0, 0}, {"stretch"}, false},
        {"face with one sound has no snap-back sound", [](auto& t) { return t.face(SoundList{{"stretch"}}); },
         [](SoundAnimation& a, Owner&, int n) { if (n == 3) as<FaceStretchAnimation>(a).setPlayoutAnimationFromExtremePos(true); },
         7, {0, 1, 2, 2, 3, 4, 5}, {"stretch"}, true},

        {"until the sound ends", [](auto& t) { return t.untilSoundEnds(false); },
         [](SoundAnimation&, Owner& o, int n) { o.audioPlaying = n < 9; }, 10,
         {0, 1, 2, 3, 4, 2, 3, 4, 2}, {"song"}, true},
        {"until the sound ends, then on to the end", [](auto& t) { return t.untilSoundEnds(true); },
         [](SoundAnimation&, Owner& o, int n) { o.audioPlaying = n < 9; }, 14,
         {0, 1, 2, 3, 4, 2, 3, 4, 2, 3, 4, 5, 6, 7}, {"song", "bye"}, true},

        {"infinite loop stopped mid-pass finishes the pass", [](auto& t) { return t.infiniteRepeated(); },
         [](SoundAnimation& a, Owner&, int n) { if (n == 9) as<InfiniteRepeatedAnimation>(a).setStopLooping(true); },
         14, concat({run(0, 6), run(3, 9)}), {}, true},
        {"infinite loop stopped at once still plays its first pass", [](auto& t) { return t.infiniteRepeated(); },
         [](SoundAnimation& a, Owner&, int n) { if (n == 1) as<InfiniteRepeatedAnimation>(a).setStopLooping(true); },
         10, run(0, 9), {}, true},
        {"one more without stop changes nothing", [](auto& t) { return t.infiniteRepeated(); },
         [](SoundAnimation& a, Owner&, int n) { if (n == 2) as<InfiniteRepeatedAnimation>(a).setDoOneMore(true); },
         14, concat({run(0, 6), run(3, 6), run(3, 6)}), {}, false},
        {"one more with stop adds one pass", [](auto& t) { return t.infiniteRepeated(); },
         [](SoundAnimation& a, Owner&, int n) {
             // Both flags are set during the first pass. The stop alone would give 0..9 as in the
             // row above that stops at step 1; the request for one more adds one pass over 3 to 6
             // before frames 7 to 9.
             if (n == 2) {
                 as<InfiniteRepeatedAnimation>(a).setStopLooping(true);
                 as<InfiniteRepeatedAnimation>(a).setDoOneMore(true);
             }
         },
         14, concat({run(0, 6), run(3, 9)}), {}, true},
        {"infinite loop skipped to the segment's end", [](auto& t) { return t.infiniteRepeated(); },
         [](SoundAnimation& a, Owner&, int n) {
             // Skipping goes straight from frame 0 to frame 6, the last of the repeated part, and
             // the stop then lets frames 7 to 9 follow.
             if (n == 1) {
                 as<InfiniteRepeatedAnimation>(a).setStopLooping(true);
                 as<InfiniteRepeatedAnimation>(a).setSkipLoop(true);
             }
         },
         5, {0, 6, 7, 8, 9}, {}, true},
    };
    for (const auto& c : cases)
        check(c);
}

// The pause comes with frame 5 on show, which lies past the repeat start, so the next play goes
// back to frame 3 rather than to 5 or 0.
TEST_F(AnimationKindsTest, RepeatedAnimationResumesInsideItsRepeatedPart) {
    makeFrames("hiccup", 8, "jpg");
    auto a = RepeatedAnimation::animationWithFolder("hiccup", std::nullopt);
    a->setRepeatStartFrame(3);
    a->setDelegate(owner);
    a->play(view);
    runFor(0.55); // 0..5, interrupted
    a->setAnimationPaused(true);
    runFor(0.1);
    a->play(view);
    // The second play shows frame 3 itself, and the four ticks in 0.45 seconds show 4 to 7. The
    // finish needs the further tick below.
    runFor(0.45);
    EXPECT_EQ(view->shown, concat({run(0, 5), run(3, 7)}));
    runFor(0.1);
    EXPECT_EQ(owner->finished, 1);
    a->play(view); // after it finished: from the beginning
    EXPECT_EQ(view->shown.back(), 0);
    // A group member being played resets the others.
    a->setCurrentFrame(6);
    // Passing the animation itself leaves its frame alone. A different one sets it back to 0, and
    // that one needs no frames of its own.
    a->checkIfBetweenOtherAnimation(a);
    EXPECT_EQ(a->currentFrame(), 6);
    a->checkIfBetweenOtherAnimation(SoundAnimation::initWithFolder("other", std::nullopt));
    EXPECT_EQ(a->currentFrame(), 0);
}

// A repeat request is used up by one jump: the first time past frame 4 goes back to 2, the second
// goes on to 5.
TEST_F(AnimationKindsTest, RepeatedAnimationRepeatsOnRequestWithItsSounds) {
    makeFrames("hiccup", 8, "jpg");
    auto a = RepeatedAnimation::initWithFolder("hiccup", SoundList{{"start"}});
    a->setRepeatStartFrame(2);
    a->setRepeatEndFrame(4);
    a->setRepeatSoundStartFrame(0);
    a->setBeforeRepeatSoundStart(2);
    // These two sounds are set as full paths, unlike the names in a SoundList. The owner keeps
    // just the file stem, so both kinds compare as plain names.
    a->setBeforeRepeatSoundPath(SoundAnimation::getSoundPath("before"));
    a->setAfterRepeatSoundStart(5);
    a->setAfterRepeatSoundPath(SoundAnimation::getSoundPath("after"));
    a->setDelegate(owner);
    a->play(view);
    runFor(0.3); // 0 1 2 3
    // Has to be set before the step that follows frame 4. Frame 3 is on show here, so the request
    // is in time.
    a->setRepeatAgainAfterEndFrame(true);
    runFor(0.5); // 4, then back to 2: 2 3 4, then 5
    EXPECT_EQ(view->shown, (Indices{0, 1, 2, 3, 4, 2, 3, 4, 5}));
    // "start" belongs to frame 0, "before" to frame 2 on each of its two showings, and "after" to
    // frame 5.
    EXPECT_EQ(owner->sounds, (std::vector<std::string>{"start", "before", "before", "after"}));
    EXPECT_TRUE(a->isPastRepeatEndingFrame());
}

TEST_F(AnimationKindsTest, ToothbrushReplayedToContinueKeepsItsModeAndFrame) {
    makeFrames("brush", 43, "jpg");
    auto brush = ToothbrushAnimation::animationWithFolder("brush", SoundList{{"brush"}});
    EXPECT_EQ(brush->imageCount(), 44); // the last frame twice
    brush->setDelegate(owner);
    brush->play(view);
    // Set after play has shown frame 1, so the next tick shows transition frame 35 and the ones
    // after it 6 and 7.
    brush->setTargetMode(ToothbrushAnimation::kRight);
    runFor(0.3); // 35, then the right range
    brush->setAnimationPaused(true);
    runFor(0.1);
    // Must come before play. The replay then carries on with frame 4, the one after 7 in the range
    // 4 to 7, and does not return to frame 1. The sound is asked for again all the same.
    brush->setContinueAnimationOnResume(true);
    brush->play(view);
    runFor(0.1);
    EXPECT_EQ(view->shown, (Indices{1, 35, 6, 7, 4, 5}));
    EXPECT_EQ(owner->sounds, (std::vector<std::string>{"brush", "brush"}));
    EXPECT_EQ(brush->currentMode(), ToothbrushAnimation::kRight);
    EXPECT_EQ(ToothbrushAnimation::transitionFrame(1, 2), 0);
    EXPECT_EQ(ToothbrushAnimation::transitionFrame(4, 2), 42);
    // Staying in the same mode has no transition frame.
    EXPECT_FALSE(ToothbrushAnimation::transitionFrame(2, 2));
}

TEST_F(AnimationKindsTest, SoundsAnimationPlaysEachFramesOwnSounds) {
    makeFrames("chat", 4, "jpg");
    auto a = SoundsAnimation::initWithFolder("chat");
    a->setSoundsForFrame(1, SoundList{{"one"}}, false);
    a->setSoundsForFrame(2, SoundList{{"x", "y"}}, true);
    a->setSoundsForFrame(3, SoundList{{"gone"}}, false);
    a->setSoundsForFrame(3, SoundList{std::vector<SoundEntry>{}}, false); // removes frame 3's sounds
    a->setDelegate(owner);
    a->play(view);
    // Long enough for all four frames, so a sound still attached to frame 3 would be heard and
    // make the count 3.
    runFor(0.35);
    ASSERT_EQ(owner->sounds.size(), 2u);
    EXPECT_EQ(owner->sounds[0], "one");
    EXPECT_TRUE(owner->sounds[1] == "x" || owner->sounds[1] == "y");
}

// No files are made here: the names are joined to the animations folder in the given order. The
// folder name is the fixed word "upgrade", not the "up" in the paths.
TEST_F(AnimationKindsTest, UpgradeFramesAreNamedFiles) {
    const std::string folder = SoundAnimation::getAnimationsFolderFullPath();
    auto a = UpgradeSoundAnimation::animationWithFrames({"up/a.png", "up/b.png"}, SoundList{{"ding"}});
    EXPECT_EQ(a->images(), (std::vector<std::string>{folder + "up/a.png", folder + "up/b.png"}));
    EXPECT_EQ(a->imagesFolderName(), "upgrade");
    EXPECT_EQ(a->soundIDs(), (std::vector<SoundEntry>{SoundAnimation::getSoundPath("ding")}));
    EXPECT_EQ(a->className(), "UpgradeSoundAnimation");
}
