/*
 * Replaces the level-to-frame mapping of a buffer talk; nextFramePath reaches it through the
 * talkAnimIndexForLevel override, because the function below only hides the static one of the same
 * name.
 */
#include "scene/voice/TalkAnimationFromBufferChatScript.h"

#include "scene/audio/AQPlayerBuffer.h"

#include <algorithm>
#include <cstdlib>

std::shared_ptr<TalkAnimationFromBufferChatScript>
TalkAnimationFromBufferChatScript::init(std::shared_ptr<AQPlayerBuffer> playerBuffer) {
    return initWithImagesType(0, kDefaultFolder, std::move(playerBuffer));
}

std::shared_ptr<TalkAnimationFromBufferChatScript> TalkAnimationFromBufferChatScript::initWithImagesType(
    int imagesType, const std::string& folder, std::shared_ptr<AQPlayerBuffer> playerBuffer, bool useDocs) {
    auto talk = make<TalkAnimationFromBufferChatScript>(imagesType, folder, {}, useDocs);
    talk->setPlayerBuffer(std::move(playerBuffer));
    return talk;
}

// Level 4500 gives 1 + 4000 / 4000 = 2 in mode 0, but 1 + 4000 / 6000 = 1 in mode 3. Level 500
// already gives 1.
int TalkAnimationFromBufferChatScript::getTalkAnimIndexFromAudioVal(int level) const {
    // In 64 bits: the magnitude of the smallest int does not fit an int.
    const long long v = std::llabs(static_cast<long long>(level));
    if (v < kLevelThreshold)
        return 0;
    const long long step = maxTalkFrameMode_ >= 2 && maxTalkFrameMode_ <= 6 ? kWideLevelStep : kLevelStep;
    return static_cast<int>(std::min<long long>(1 + (v - kLevelThreshold) / step, kWidestMouth));
}
