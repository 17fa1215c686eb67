#pragma once

// TalkAnimationFromFile: a talk whose mouth levels come from a sound file instead of the voice
// processor. play() reads the first of its sounds (up to 15 s, mono at the record rate), cuts it
// into 0.1 s chunks and plays the talk once alongside that sound, as any animation asks its owner
// to play one; the run ends when the chunks are used up. Kinds take their samples from elsewhere
// by overriding calcAudioChunks().
//
//   auto talk = TalkAnimationFromFile::init(SoundList{{"greeting"}});
//   talk->setDelegate(scene);
//   talk->play(imageView);
//
// Main thread only.

#include "scene/voice/TalkAnimation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TalkAnimationFromFile : public TalkAnimation {
public:
    static constexpr const char* kDefaultFolder = "talk";
    static constexpr int kMaxSeconds = 15;
    // Closed-mouth chunks after the sound's own, so the mouth shuts before the run ends.
    static constexpr int kClosingChunks = 3;

    // The JPEG frames of the folder "talk", played once; sound names resolve as for every
    // animation (SoundAnimation::getSoundPathsFromNames).
    static std::shared_ptr<TalkAnimationFromFile> init(const SoundList& sounds = {});
    // imagesType 0: "jpg" frames, otherwise "png".
    static std::shared_ptr<TalkAnimationFromFile> initWithImagesType(int imagesType,
                                                                     const std::string& folder,
                                                                     const SoundList& sounds = {},
                                                                     bool useDocs = false);

    // Computes the chunks, then plays from the first.
    using TalkAnimation::play;
    void play(const std::shared_ptr<AnimationImageTarget>& view) override;
    // Nothing once the chunks are used up (which ends the run), else the next chunk's mouth frame.
    // The frame index stays at 1, so the sound starts only at the first step.
    SoundEntry nextFramePath() override;

    // The chunk list of this animation's samples.
    virtual void calcAudioChunks() { calcAudioChunksFromFile(); }
    // From the first of the sounds; no sound, or one that cannot be read, leaves no chunks.
    void calcAudioChunksFromFile();
    // The levels of every whole 0.1 s of the samples, then kClosingChunks closed-mouth chunks.
    // A count of 0 or less (a failed read answers -1) leaves no chunks, so the talk ends at its
    // first step instead of moving the mouth to an earlier sound.
    void calcAudioChunksFromBuffer(const std::int16_t* samples, int count);
    // Reads up to 15 s of the file, mono at the record rate, into buffer (sized to what was read);
    // answers the frames read, or -1 (buffer empty) when it cannot be opened or read.
    static int readAudioFromFile(const std::string& path, std::vector<std::int16_t>& buffer);

    // One level per whole chunk of rate / 10 samples: the highest of 32 bins of |x| / 1024 that
    // holds more than rate / 500 samples, times 1024 (0 when none does).
    static std::vector<int> chunkLevels(const std::int16_t* samples, int count, int recordRate);

    std::string className() const override { return "TalkAnimationFromFile"; }

protected:
    // The talk set-up of every kind made here: frames of the folder, the sounds, played once.
    template <class T>
    static std::shared_ptr<T> make(int imagesType, const std::string& folder, const SoundList& sounds,
                                   bool useDocs) {
        auto talk = std::make_shared<T>();
        talk->useDocsFolder_ = useDocs;
        talk->setUpWithFolder(folder, sounds, imagesType != 0, true, {});
        talk->repeatCount_ = 1;
        return talk;
    }
};
