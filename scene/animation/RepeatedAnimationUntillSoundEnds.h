/*
 * Declares an animation whose length follows a sound instead of a frame count. The loop bounds and
 * the choice to continue are set by the owner, which must also be the delegate answering whether
 * audio plays. Without such answers the loop has no signal to stop.
 */
#pragma once

// RepeatedAnimationUntillSoundEnds: loops loopStartFrame..loopEndFrame while the owner answers
// that its sound still plays (animationIsAudioPlaying); once the sound has ended, the animation
// ends at the next step, or with continueAnimationWhenSoundEnds runs on to its last frame.

#include "scene/animation/SoundAnimation.h"

class RepeatedAnimationUntillSoundEnds : public SoundAnimation {
public:
    static std::shared_ptr<RepeatedAnimationUntillSoundEnds> initWithFolder(const std::string& folder,
                                                                            const SoundList& sounds,
                                                                            const SoundList& endSounds);
    static std::shared_ptr<RepeatedAnimationUntillSoundEnds> animationWithFolder(const std::string& folder,
                                                                                 const SoundList& sounds,
                                                                                 const SoundList& endSounds) {
        return initWithFolder(folder, sounds, endSounds);
    }
    static std::shared_ptr<RepeatedAnimationUntillSoundEnds> animationWithFolder(const std::string& folder,
                                                                                 const SoundList& sounds) {
        // Without end sounds, the run after the loop passes loopEndFrame with nothing of its own
        // to play.
        return initWithFolder(folder, sounds, std::nullopt);
    }

    using SoundAnimation::play;
    void play(const std::shared_ptr<AnimationImageTarget>& view) override;
    SoundEntry nextFramePath() override;
    void playSound() override;
    void checkIfBetweenOtherAnimation(const std::shared_ptr<SoundAnimation>& other) override;

    int loopStartFrame() const { return loopStartFrame_; }
    void setLoopStartFrame(int frame) { loopStartFrame_ = frame; }
    int loopEndFrame() const { return loopEndFrame_; }
    void setLoopEndFrame(int frame) { loopEndFrame_ = frame; }
    int repeatStartFrame() const { return repeatStartFrame_; }
    void setRepeatStartFrame(int frame) { repeatStartFrame_ = frame; }
    bool continueAnimationWhenSoundEnds() const { return continueAnimationWhenSoundEnds_; }
    void setContinueAnimationWhenSoundEnds(bool c) { continueAnimationWhenSoundEnds_ = c; }
    // True once the owner has reported a playing sound in this run, not as soon as one was
    // requested.
    bool didStartPlayingAudio() const { return didStartPlayingAudio_; }

    std::string className() const override { return "RepeatedAnimationUntillSoundEnds"; }

private:
    bool didStartPlayingAudio_ = false;
    int loopStartFrame_ = 0;
    int loopEndFrame_ = 0;
    // Where a replay begins when the last run stopped beyond this frame; independent of
    // loopStartFrame_.
    int repeatStartFrame_ = 0;
    // Worked out by play and used up by the first step, so the jump happens once per run.
    bool isRepeatedAnimation_ = false;
    // False ends the animation by returning no frame at the first step after the sound.
    bool continueAnimationWhenSoundEnds_ = false;
    std::vector<SoundEntry> afterRepeatSounds_;
};
