/*
 * Adds a randomly repeated middle segment to a sound animation. Build the object through the
 * folder factories, which also convert the repeat and end sound lists, then set the segment's
 * frames and counts before play draws the number of repeats. Each step afterwards uses up that
 * number, and setters called during a run change the bounds but not the number already drawn.
 */
#pragma once

// RandomRepeatedAnimation: the segment repeatStartFrame..repeatEndFrame plays minRepeatCount + r
// times (r uniform in 0..variableRepeatCount-1), then the frames after it once; start, repeat and
// end sounds at their frames. The base repeat count plays no part.

#include "scene/animation/SoundAnimation.h"

class RandomRepeatedAnimation : public SoundAnimation {
public:
    // T lets a subclass be built by the same steps; it must derive from this class, because
    // setUpSounds is called on it.
    template <class T = RandomRepeatedAnimation>
    static std::shared_ptr<T> initWithFolder(const std::string& folder, const SoundList& startSounds,
                                             const SoundList& repeatSounds, const SoundList& endSounds) {
        auto animation = SoundAnimation::initWithFolder<T>(folder, startSounds);
        animation->setUpSounds(repeatSounds, endSounds);
        return animation;
    }
    static std::shared_ptr<RandomRepeatedAnimation> animationWithFolder(const std::string& folder,
                                                                        const SoundList& startSounds,
                                                                        const SoundList& repeatSounds,
                                                                        const SoundList& endSounds) {
        return initWithFolder(folder, startSounds, repeatSounds, endSounds);
    }

    // A variableRepeatCount below 1 is taken as 1.
    void recalcRandomRepeats();

    using SoundAnimation::play;
    // Draws the repeat count before handing over to the base, so two plays of one object may
    // differ in length.
    void play(const std::shared_ptr<AnimationImageTarget>& view) override;
    SoundEntry nextFramePath() override;
    bool shouldPlayNextFrame(const SoundEntry& path) override;
    void playSound() override;

    int repeatStartFrame() const { return repeatStartFrame_; }
    void setRepeatStartFrame(int frame) { repeatStartFrame_ = frame; }
    int repeatEndFrame() const { return repeatEndFrame_; }
    void setRepeatEndFrame(int frame) { repeatEndFrame_ = frame; }
    int repeateSoundFrameStart() const { return repeateSoundFrameStart_; }
    void setRepeateSoundFrameStart(int frame) { repeateSoundFrameStart_ = frame; }
    int endedSoundFrameStart() const { return endedSoundFrameStart_; }
    void setEndedSoundFrameStart(int frame) { endedSoundFrameStart_ = frame; }
    int minRepeatCount() const { return minRepeatCount_; }
    void setMinRepeatCount(int count) { minRepeatCount_ = count; }
    int variableRepeatCount() const { return variableRepeatCount_; }
    void setVariableRepeatCount(int count) { variableRepeatCount_ = count; }
    // Jumps back still to make in this run, not the total number of passes.
    int randomRepeatCount() const { return randomRepeatCount_; }

    std::string className() const override { return "RandomRepeatedAnimation"; }

protected:
    void setUpSounds(const SoundList& repeatSounds, const SoundList& endSounds);
    // The sound of the segment's edges, at the step that reaches them.
    void playEdgeSound();

    std::vector<SoundEntry> repeatedSounds_;
    std::vector<SoundEntry> afterRepeatSounds_;
    int repeatStartFrame_ = 0;
    // Belongs to the segment: the jump back comes only once the frame number is greater than this.
    int repeatEndFrame_ = 0;
    // 0 is a real frame, so the edge check matches there until another frame is set.
    int repeateSoundFrameStart_ = 0;
    int endedSoundFrameStart_ = 0;
    int randomRepeatCount_ = 0;
    int minRepeatCount_ = 0;
    // Width of the random part: 3 adds 0, 1 or 2 passes to the minimum.
    int variableRepeatCount_ = 0;
};
