#pragma once

// RepeatedAnimationWithIntro: the toilet game kitten's follow animation. It plays its intro once
// and then loops from repeatStartFrame; replayed while it was already inside the loop (or with
// skipIntro set) it continues at repeatStartFrame instead of the intro. Another animation played
// in between sends it back to its start.
//
// Main thread for playing; the three settings are atomic so the screen may set them any time.

#include "scene/animation/CoordinatedAnimation.h"

#include <atomic>

class RepeatedAnimationWithIntro : public CoordinatedAnimation {
public:
    static std::shared_ptr<RepeatedAnimationWithIntro> animationWithFolder(const std::string& folder,
                                                                           const SoundList& sounds, bool pngs = true) {
        return SoundAnimation::initWithFolder<RepeatedAnimationWithIntro>(folder, sounds, pngs);
    }

    std::string className() const override { return "RepeatedAnimationWithIntro"; }

    int repeatStartFrame() const { return repeatStartFrame_; }
    void setRepeatStartFrame(int frame) { repeatStartFrame_ = frame; }
    bool skipIntro() const { return skipIntro_; }
    void setSkipIntro(bool skip) { skipIntro_ = skip; }
    // True: the loop starts at repeatStartFrame itself; false: only past it.
    bool repeatStartFrameMode() const { return repeatStartFrameMode_; }
    void setRepeatStartFrameMode(bool mode) { repeatStartFrameMode_ = mode; }

    using SoundAnimation::play;
    void play(const std::shared_ptr<AnimationImageTarget>& view) override;
    void resetCurrentFrame() override;
    SoundEntry nextFramePath() override;
    void checkIfBetweenOtherAnimation(const std::shared_ptr<SoundAnimation>& other) override;

private:
    std::atomic<int> repeatStartFrame_{0};
    std::atomic<bool> skipIntro_{false};
    std::atomic<bool> repeatStartFrameMode_{false};
    bool isRepeatedAnimation_ = false;
};
