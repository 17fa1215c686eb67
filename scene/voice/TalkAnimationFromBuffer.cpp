/*
 * Feeds the talk from a player buffer in place of a sound file, which is why the base is built
 * with an empty sound list. The inherited play calls calcAudioChunks for the mouth levels, and
 * playSound passes the same buffer on to be heard.
 */
#include "scene/voice/TalkAnimationFromBuffer.h"

#include "scene/audio/AQPlayerBuffer.h"
#include "scene/animation/SoundAnimationDelegate.h"

std::shared_ptr<TalkAnimationFromBuffer>
TalkAnimationFromBuffer::init(std::shared_ptr<AQPlayerBuffer> playerBuffer) {
    return initWithImagesType(0, kDefaultFolder, std::move(playerBuffer));
}

std::shared_ptr<TalkAnimationFromBuffer>
TalkAnimationFromBuffer::initWithImagesType(int imagesType, const std::string& folder,
                                            std::shared_ptr<AQPlayerBuffer> playerBuffer, bool useDocs) {
    auto talk = make<TalkAnimationFromBuffer>(imagesType, folder, {}, useDocs);
    talk->playerBuffer_ = std::move(playerBuffer);
    return talk;
}

// A missing or unready buffer does not clear the chunks, so levels computed earlier stay in use
// for the next play.
void TalkAnimationFromBuffer::calcAudioChunks() {
    // Only the main thread starts a conversion, so a ready buffer stays as it is while it is read.
    if (playerBuffer_ && playerBuffer_->isReady())
        calcAudioChunksFromBuffer(playerBuffer_->audioBuffer(), playerBuffer_->audioBufferLen());
}

void TalkAnimationFromBuffer::playSound() {
    audioQueuePlayAQPlayerFile(playerBuffer_);
}

void TalkAnimationFromBuffer::audioQueuePlayAQPlayerFile(const std::shared_ptr<AQPlayerFile>& file) {
    if (!file)
        return;
    sendSoundRequest(
        [&](SoundAnimationDelegate& delegate) { return delegate.animationPlayAQPlayerFile(file); });
}
