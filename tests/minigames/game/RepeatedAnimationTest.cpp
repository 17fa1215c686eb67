// The follow animation's intro and loop as a replay after an interruption sees them.

#include "../MinigamesHomeTest.h"

#include "minigames/toilet/RepeatedAnimationWithIntro.h"

#include "platform/ui/views/ImageView.h"

namespace {

class RepeatedAnimationTest : public MinigamesHomeTest {
protected:
    std::shared_ptr<RepeatedAnimationWithIntro> follow(bool mode) {
        auto animation = RepeatedAnimationWithIntro::animationWithFolder("noSuchFolder", {});
        animation->setImages({"f0.png", "f1.png", "f2.png", "f3.png", "f4.png", "f5.png", "f6.png"});
        animation->setRepeatStartFrame(4);
        animation->setRepeatStartFrameMode(mode);
        return animation;
    }
    // The frame the next step takes after play() set the animation up at `frame`.
    static int replayFrom(RepeatedAnimationWithIntro& animation, int frame, const std::shared_ptr<platform::ImageView>& view) {
        animation.setAnimationPaused(true);
        animation.setCurrentFrame(frame);
        animation.play(view);
        animation.setAnimationPaused(true);
        return animation.currentFrame() - 1;
    }
    std::shared_ptr<platform::ImageView> view_ = platform::ImageView::create(platform::Rect::make(0, 0, 10, 10));
};

TEST_F(RepeatedAnimationTest, AReplayInsideTheLoopContinuesAtTheLoopStart) {
    const struct {
        bool mode;
        bool skipIntro;
        int pausedAt;
        int firstFrame;
    } cases[] = {
        {true, false, 0, 0},  // a fresh start plays the intro
        {true, false, 2, 0},  // paused in the intro: the intro again
        {true, false, 4, 4},  // at the loop start, inclusive mode
        {false, false, 4, 0}, // at the loop start, strict mode
        {false, false, 6, 4}, // past it
        {true, false, 7, 0},  // finished (past the last frame): from the start
        {true, true, 7, 4},   // skipIntro: the loop at once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " skip " << c.skipIntro << " at " << c.pausedAt);
        auto animation = follow(c.mode);
        animation->setSkipIntro(c.skipIntro);
        EXPECT_EQ(replayFrom(*animation, c.pausedAt, view_), c.firstFrame);
    }
}

TEST_F(RepeatedAnimationTest, AnotherAnimationInBetweenSendsItBackToTheIntro) {
    auto animation = follow(true);
    auto other = RepeatedAnimationWithIntro::animationWithFolder("otherFolder", {});
    animation->setCurrentFrame(5);
    animation->checkIfBetweenOtherAnimation(animation);
    EXPECT_EQ(animation->currentFrame(), 5);
    animation->checkIfBetweenOtherAnimation(other);
    EXPECT_EQ(animation->currentFrame(), 0);
    animation->setSkipIntro(true);
    animation->setCurrentFrame(6);
    animation->checkIfBetweenOtherAnimation(other);
    EXPECT_EQ(animation->currentFrame(), 4);
}

} // namespace
