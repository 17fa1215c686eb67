/*
 * Declares an animation whose repeats are driven from outside rather than by a count. The owner
 * sets frames and sounds once, starts the animation, and then raises a repeat request whenever
 * another round is wanted. A request is a flag that the next fitting step clears, so raising it
 * twice before that step still gives one jump.
 */
#pragma once

// RepeatedAnimation: jumps back to a repeat start when the owner asks (repeatAgain, or
// repeatAgainAfterEndFrame once past repeatEndFrame), with a sound before and one after the
// repeat. Replayed after an interruption inside its repeated part, it starts at that part again.

#include "scene/animation/SoundAnimation.h"

class RepeatedAnimation : public SoundAnimation {
public:
    static std::shared_ptr<RepeatedAnimation> initWithFolder(const std::string& folder, const SoundList& sounds);
    static std::shared_ptr<RepeatedAnimation> animationWithFolder(const std::string& folder, const SoundList& sounds) {
        return initWithFolder(folder, sounds);
    }

    using SoundAnimation::play;
    void play(const std::shared_ptr<AnimationImageTarget>& view) override;
    SoundEntry nextFramePath() override;
    void checkIfBetweenOtherAnimation(const std::shared_ptr<SoundAnimation>& other) override;
    // Already true on repeatEndFrame itself, one frame before a waiting repeatAgainAfterEndFrame
    // request can act.
    bool isPastRepeatEndingFrame() const { return currentFrame_ >= repeatEndFrame_; }

    bool repeatStartFrameMode() const { return repeatStartFrameMode_; }
    void setRepeatStartFrameMode(bool mode) { repeatStartFrameMode_ = mode; }
    int repeatStartFrame() const { return repeatStartFrame_; }
    void setRepeatStartFrame(int frame) { repeatStartFrame_ = frame; }
    int repeatSoundStartFrame() const { return repeatSoundStartFrame_; }
    void setRepeatSoundStartFrame(int frame) { repeatSoundStartFrame_ = frame; }
    bool repeatAgain() const { return repeatAgain_; }
    // Takes effect at the next step from whatever frame is current; play clears it, so set it
    // after play.
    void setRepeatAgain(bool again) { repeatAgain_ = again; }
    bool repeatAgainAfterEndFrame() const { return repeatAgainAfterEndFrame_; }
    // Waits until the frame number is greater than repeatEndFrame; also cleared by play.
    void setRepeatAgainAfterEndFrame(bool again) { repeatAgainAfterEndFrame_ = again; }
    int repeatEndFrame() const { return repeatEndFrame_; }
    void setRepeatEndFrame(int frame) { repeatEndFrame_ = frame; }
    int beforeRepeatSoundStart() const { return beforeRepeatSoundStart_; }
    void setBeforeRepeatSoundStart(int frame) { beforeRepeatSoundStart_ = frame; }
    int afterRepeatSoundStart() const { return afterRepeatSoundStart_; }
    void setAfterRepeatSoundStart(int frame) { afterRepeatSoundStart_ = frame; }
    const SoundEntry& beforeRepeatSoundPath() const { return beforeRepeatSoundPath_; }
    void setBeforeRepeatSoundPath(SoundEntry path) { beforeRepeatSoundPath_ = std::move(path); }
    const SoundEntry& afterRepeatSoundPath() const { return afterRepeatSoundPath_; }
    void setAfterRepeatSoundPath(SoundEntry path) { afterRepeatSoundPath_ = std::move(path); }

    std::string className() const override { return "RepeatedAnimation"; }

private:
    // Set by play when the last run stopped inside the repeat; the first step uses it up by
    // jumping to the repeat start.
    bool isRepeatedAnimation_ = false;
    bool repeatStartFrameMode_ = false;
    int repeatStartFrame_ = 0;
    // -1 matches no frame counted from 0, so this sound, like the two below with the same default,
    // stays silent until a frame is set.
    int repeatSoundStartFrame_ = -1;
    bool repeatAgain_ = false;
    bool repeatAgainAfterEndFrame_ = false;
    int repeatEndFrame_ = 0;
    int beforeRepeatSoundStart_ = -1;
    int afterRepeatSoundStart_ = -1;
    SoundEntry beforeRepeatSoundPath_;
    SoundEntry afterRepeatSoundPath_;
};
