#pragma once

// AQPlayerFile: a sound file mixed into the player's output. It reads packets from the file,
// honours loop points that a finger on the screen holds and releases, scales the samples down
// when asked, repeats each to upsample its own rate to the 44,100 Hz output, and mixes itself in.
//
// Threads: readSamples() runs on the player's queue thread under the player's source lock; the
// loop and amplitude properties are set from the main thread while it runs (atomics, so a change
// is seen at the next buffer at the latest).
//
// Failure: a file that cannot be opened, whose data is not 16-bit mono PCM, or whose read fails
// makes the source done: it answers 0 and the player drops it, so a broken sound never plays
// silence forever.

#include "scene/audio/AQPlayerSource.h"

#include "platform/audio/AudioStreamFormat.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class AudioFile;
}
class LoopedRead;

class AQPlayerFile : public AQPlayerSource {
public:
    // Opens the file at `path` (see openFilePath).
    static std::shared_ptr<AQPlayerFile> create(const std::string& path);

    AQPlayerFile();
    ~AQPlayerFile() override;

    // Keeps the path, opens the file and reads its format; a file above 500 Hz gets the upsample
    // factor 44,100 / its rate, truncated (2 for 22,050 Hz). A failure leaves the source done.
    void openFilePath(const std::string& path);

    // Mixes `packetsToRead` output samples' worth of the file (that many divided by the upsample
    // factor in packets) into `buffer`, following the loop rules; answers the output samples mixed.
    int readSamples(std::int16_t* buffer, int packetsToRead) override;

    // Each of the `count` samples is mixed (MixSamples) into the next max(upsample factor, 1)
    // samples of `output`.
    void mixTwoBuffers(std::int16_t* output, const std::int16_t* samples, int count) const;

    // Closes the file; the source is done.
    void closeFile() override;

    const std::string& filePath() const { return mFilePath_; }
    // The read position, in packets of the file.
    std::int64_t currentPacket() const { return mCurrentPacket_; }

    // Loop points in packets and the loop flags that the care scenes drive with a finger.
    int loopingStartSample() const { return loopingStartSample_; }
    void setLoopingStartSample(int packet) { loopingStartSample_ = packet; }
    int loopingEndSample() const { return loopingEndSample_; }
    void setLoopingEndSample(int packet) { loopingEndSample_ = packet; }
    bool loopingStartEndEnabled() const { return loopingStartEndEnabled_; }
    void setLoopingStartEndEnabled(bool on) { loopingStartEndEnabled_ = on; }
    bool loopingDoOneMoreLoop() const { return loopingDoOneMoreLoop_; }
    void setLoopingDoOneMoreLoop(bool on) { loopingDoOneMoreLoop_ = on; }
    bool loopingTouchUpTooEarly() const { return loopingTouchUpTooEarly_; }
    void setLoopingTouchUpTooEarly(bool on) { loopingTouchUpTooEarly_ = on; }
    // Jump back to the loop start at the next buffer when the position is past it.
    bool loopingGoToStartLoop() const { return loopingGoToStartLoop_; }
    void setLoopingGoToStartLoop(bool on) { loopingGoToStartLoop_ = on; }

    // Marks the scene's main sound; nothing here reads it.
    bool isRootSound() const { return isRootSound_; }
    void setIsRootSound(bool on) { isRootSound_ = on; }
    // Samples are shifted right by 2 more (a quarter of the amplitude).
    bool reduceLoudness() const { return reduceLoudness_; }
    void setReduceLoudness(bool on) { reduceLoudness_ = on; }
    // Output samples per file packet; 0 (or less) mixes the packets as they are.
    int upsampleFactor() const { return upsampleFactor_; }
    void setUpsampleFactor(int factor) { upsampleFactor_ = factor; }
    // Samples are shifted right by this many bits (1: half amplitude); 0 leaves them.
    int divAmplitudeFactor() const { return divAmplitudeFactor_; }
    void setDivAmplitudeFactor(int factor) { divAmplitudeFactor_ = factor; }

protected:
    std::int64_t mCurrentPacket_ = 0;

    // Mixes with an upsample factor read once per buffer, so a change from another thread
    // cannot make one buffer's mixing outgrow what its read was sized for.
    static void mixInto(std::int16_t* output, const std::int16_t* samples, int count, int factor);

private:
    bool anyLoopFlag() const;
    bool readLooping(LoopedRead& read, int packets, std::int64_t loopStart, std::int64_t loopEnd);
    void scaleAmplitude(int count);

    std::unique_ptr<platform::AudioFile> mAudioFile_;
    std::string mFilePath_;
    platform::AudioStreamFormat mDataFormat_;
    std::vector<std::int16_t> readBuffer_; // sized when opened; grows only for an unusual request

    std::atomic<int> loopingStartSample_{0};
    std::atomic<int> loopingEndSample_{0};
    std::atomic<bool> loopingStartEndEnabled_{false};
    std::atomic<bool> loopingDoOneMoreLoop_{false};
    std::atomic<bool> loopingTouchUpTooEarly_{false};
    std::atomic<bool> loopingGoToStartLoop_{false};
    std::atomic<bool> isRootSound_{false};
    std::atomic<bool> reduceLoudness_{false};
    std::atomic<int> upsampleFactor_{0};
    std::atomic<int> divAmplitudeFactor_{0};
};
