#pragma once

// TalkAnimation: the mouth that follows the repeated voice. The voice is cut into 0.1 s chunks,
// one level each; every frame step shows the mouth frame of the next chunk's level (frame 0
// closed, up to 15 wide open) and, once the chunks are used up, the closed mouth until the owner
// pauses it. It runs endlessly (repeat count 0) and has no sounds.
//
// The chunk list is replaced by the voice processor on the recorder's audio thread while the
// frame timer reads it on the main thread: both sides hold talkLock() (recursive; the recorder
// also holds it around processing a buffer). Everything else is main thread only.

#include "scene/animation/SoundAnimation.h"
#include "scene/voice/TalkChunkSink.h"

#include <mutex>
#include <vector>

class TalkAnimation : public SoundAnimation, public TalkChunkSink {
public:
    static constexpr int kLevelThreshold = 900;
    static constexpr int kLevelStep = 1720;
    static constexpr int kWidestMouth = 15;

    // JPEG frames of the folder "talk".
    static std::shared_ptr<TalkAnimation> init();
    static std::shared_ptr<TalkAnimation> initWithImagesType(int imagesType);
    // imagesType 0: "jpg" frames, otherwise "png".
    static std::shared_ptr<TalkAnimation> initWithImagesType(int imagesType, const std::string& folder,
                                                             bool useDocs = false);

    // The mouth frame index of a level: below 900 (either sign) closed, then one frame wider per
    // further 1720, at most 15.
    static int getTalkAnimIndexFromAudioVal(int level);

    bool isTalkAnimationOutOfSoundBins();
    SoundEntry getImageAtIndex(int index) const { return frameAt(index); }
    SoundEntry nextFramePath() override;
    using SoundAnimation::play;
    // Restarts at the first chunk.
    void play(const std::shared_ptr<AnimationImageTarget>& view) override;
    void resetTalkAnimation();
    int totalFramesPlayed();

    // TalkChunkSink: the levels of a take, then the last k of them once more (at most all n).
    // A count below 1 is taken as 1.
    std::recursive_mutex& talkLock() override { return talkLock_; }
    void setAudioChunks(const int* chunks, int count, int chunksToRepeatAtEnd) override;

    std::vector<int> audioChunks();
    void setAudioChunks(std::vector<int> chunks);

    std::string className() const override { return "TalkAnimation"; }

protected:
    // The frame nextFramePath shows for a level; kinds with their own level mapping override it.
    virtual int talkAnimIndexForLevel(int level) { return getTalkAnimIndexFromAudioVal(level); }

private:
    std::recursive_mutex talkLock_; // guards mAudioChunks_ and totalFramesPlayed_
    std::vector<int> mAudioChunks_;
    int totalFramesPlayed_ = 0;
};
