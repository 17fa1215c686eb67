#pragma once

// TalkAnimationFromBufferChatScript: a talk from a buffer whose mouth opens at quieter levels than
// the repeated voice's: closed below 500, then one frame wider per 4,000 (per 6,000 when
// maxTalkFrameMode is 2 to 6), at most frame 15.
//
// Main thread only.

#include "scene/voice/TalkAnimationFromBuffer.h"

#include <memory>
#include <string>

class TalkAnimationFromBufferChatScript : public TalkAnimationFromBuffer {
public:
    static constexpr int kLevelThreshold = 500;
    static constexpr int kLevelStep = 4000;
    static constexpr int kWideLevelStep = 6000;

    static std::shared_ptr<TalkAnimationFromBufferChatScript>
    init(std::shared_ptr<AQPlayerBuffer> playerBuffer = nullptr);
    static std::shared_ptr<TalkAnimationFromBufferChatScript>
    initWithImagesType(int imagesType, const std::string& folder,
                       std::shared_ptr<AQPlayerBuffer> playerBuffer, bool useDocs = false);

    int maxTalkFrameMode() const { return maxTalkFrameMode_; }
    void setMaxTalkFrameMode(int mode) { maxTalkFrameMode_ = mode; }

    // The mouth frame index of a level (either sign) under this animation's maxTalkFrameMode.
    int getTalkAnimIndexFromAudioVal(int level) const;

    std::string className() const override { return "TalkAnimationFromBufferChatScript"; }

protected:
    int talkAnimIndexForLevel(int level) override { return getTalkAnimIndexFromAudioVal(level); }

private:
    int maxTalkFrameMode_ = 0;
};
