#pragma once

// SoundAnimationDelegate: what an animation's owner may do for it. Every message is optional: the
// default bodies answer "not implemented" (false, or an empty optional), and the animation acts
// on that answer exactly where its behaviour depends on whether the owner implements a message.
// An owner that implements a message returns true (or a value). Called on the main thread, from
// inside the frame step; the animation does not retain its delegate.

#include "scene/animation/RectCoord.h"

#include <memory>
#include <optional>
#include <string>

class AQPlayerFile;
class SoundAnimation;

class SoundAnimationDelegate {
public:
    virtual ~SoundAnimationDelegate() = default;

    // A sound is due: start the WAVE file at path.
    virtual bool animationPlaySound(const std::string& path) { (void)path; return false; }
    // The step takes the frame whose index is the animation's animationWillPlayFrameNumber.
    virtual bool animationWillPlayFrame(const std::shared_ptr<SoundAnimation>& animation) {
        (void)animation;
        return false;
    }
    // Every frame step while the class-wide call-will-play-next-frame flag is set.
    virtual bool animationWillPlayNextFrame(const std::shared_ptr<SoundAnimation>& animation) {
        (void)animation;
        return false;
    }
    // A sound source is due (a talk from a buffer hands over its samples this way): add it to the
    // owner's player.
    virtual bool animationPlayAQPlayerFile(const std::shared_ptr<AQPlayerFile>& file) {
        (void)file;
        return false;
    }
    // Whether the owner's sound still plays: true stands for a non-nil answer, false for nil.
    virtual std::optional<bool> animationIsAudioPlaying() { return std::nullopt; }
    virtual std::optional<bool> animationIsAudioFinishingStage() { return std::nullopt; }
    // The animation has ended.
    virtual bool animationDidFinish(const std::shared_ptr<SoundAnimation>& animation) {
        (void)animation;
        return false;
    }
    // A coordinated animation's frame rectangle; nothing when its table has no line for the frame.
    virtual bool updateFrame(const std::optional<RectCoord>& rect) { (void)rect; return false; }
};
