#pragma once

// PettingAnimation: the petting stroke. A swipe loop whose loop request is dropped during the
// first nine frames after the loop start (the owner asks again later in the segment); every loop
// toggles the smile, which takes frames from imagesSimileRepeat from index 25 on. Start, repeat
// and end sounds at their frames.

#include "scene/gestures/SwipeLoopAnimation.h"

class PettingAnimation : public SwipeLoopAnimation {
public:
    static constexpr int kSmileFirstFrame = 25;
    static constexpr int kLoopRequestDeadFrames = 10;

    static std::shared_ptr<PettingAnimation> initWithFolder(const std::string& folder, const SoundList& startSounds,
                                                            const SoundList& repeatSounds,
                                                            const SoundList& endSounds);
    static std::shared_ptr<PettingAnimation> animationWithFolder(const std::string& folder,
                                                                 const SoundList& startSounds,
                                                                 const SoundList& repeatSounds,
                                                                 const SoundList& endSounds) {
        return initWithFolder(folder, startSounds, repeatSounds, endSounds);
    }

    using SwipeLoopAnimation::play;
    void play(const std::shared_ptr<AnimationImageTarget>& view) override;
    SoundEntry nextFramePath() override;
    void playSound() override;

    const std::vector<std::string>& imagesSimileRepeat() const { return imagesSimileRepeat_; }
    void setImagesSimileRepeat(std::vector<std::string> images) { imagesSimileRepeat_ = std::move(images); }
    bool smileMode() const { return smileMode_; }
    int repeatStartFrame() const { return repeatStartFrame_; }
    void setRepeatStartFrame(int frame) { repeatStartFrame_ = frame; }
    int repeatEndFrame() const { return repeatEndFrame_; }
    void setRepeatEndFrame(int frame) { repeatEndFrame_ = frame; }
    int repeateSoundFrameStart() const { return repeateSoundFrameStart_; }
    void setRepeateSoundFrameStart(int frame) { repeateSoundFrameStart_ = frame; }
    int endedSoundFrameStart() const { return endedSoundFrameStart_; }
    void setEndedSoundFrameStart(int frame) { endedSoundFrameStart_ = frame; }

    std::string className() const override { return "PettingAnimation"; }

private:
    std::vector<std::string> imagesSimileRepeat_;
    bool smileMode_ = false;
    std::vector<SoundEntry> repeatedSounds_;
    std::vector<SoundEntry> afterRepeatSounds_;
    // Only stored: the loop uses loopStartFrame and loopEndFrame.
    int repeatStartFrame_ = 0;
    int repeatEndFrame_ = 0;
    int repeateSoundFrameStart_ = 0;
    int endedSoundFrameStart_ = 0;
};
