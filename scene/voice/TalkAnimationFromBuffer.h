#pragma once

// TalkAnimationFromBuffer: a talk whose mouth levels come from an in-memory sound source. play()
// computes the chunks from the source's samples (when no voice conversion is running or was
// cancelled) and, at the sound frame, hands the source itself to the owner's player through
// SoundAnimationDelegate::animationPlayAQPlayerFile, so mouth and voice come from the same samples.
//
// Main thread only.

#include "scene/voice/TalkAnimationFromFile.h"

#include <memory>
#include <string>

class AQPlayerBuffer;
class AQPlayerFile;

class TalkAnimationFromBuffer : public TalkAnimationFromFile {
public:
    // The JPEG frames of the folder "talk", played once, over the buffer (retained).
    static std::shared_ptr<TalkAnimationFromBuffer>
    init(std::shared_ptr<AQPlayerBuffer> playerBuffer = nullptr);
    static std::shared_ptr<TalkAnimationFromBuffer>
    initWithImagesType(int imagesType, const std::string& folder,
                       std::shared_ptr<AQPlayerBuffer> playerBuffer, bool useDocs = false);

    const std::shared_ptr<AQPlayerBuffer>& playerBuffer() const { return playerBuffer_; }
    void setPlayerBuffer(std::shared_ptr<AQPlayerBuffer> playerBuffer) {
        playerBuffer_ = std::move(playerBuffer);
    }

    // From the buffer's samples when it isReady; otherwise the chunks stay as they are.
    void calcAudioChunks() override;
    // The buffer goes to the owner's player (nothing without a buffer).
    void playSound() override;
    // Asks the delegate to play the source, under the same waitForSoundSync rule as
    // audioQueuePlayFile.
    void audioQueuePlayAQPlayerFile(const std::shared_ptr<AQPlayerFile>& file);

    std::string className() const override { return "TalkAnimationFromBuffer"; }

private:
    std::shared_ptr<AQPlayerBuffer> playerBuffer_;
};
