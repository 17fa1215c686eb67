/*
 * Synthesizes a toy code into a sample buffer, plays it through a new queue player and, when that
 * player reports its end, starts the follow-up code. The static calls go to one lazily made
 * instance kept in the scene's toy state, which also holds the two follow-up numbers. vorlixSound_
 * and currentBeep_ are cleared together, and the end handler reads both to tell whose end it is
 * and what comes next.
 */
#include "scene/audio/VorlixSoundPlayer.h"

#include "scene/audio/CAXException.h"
#include "scene/SceneGlobals.h"
#include "scene/toys/ToyCodes.h"
#include "scene/detail/ToyState.h"

#include <cstring>
#include <vector>

namespace {

ToyState& toys() {
    return SceneGlobals::shared().toys();
}

} // namespace

std::shared_ptr<VorlixSoundPlayer> VorlixSoundPlayer::sharedPlayer() {
    auto& player = toys().soundPlayer;
    if (!player)
        player = std::make_shared<VorlixSoundPlayer>();
    return player;
}

void VorlixSoundPlayer::playSound(int n, std::optional<platform::AudioTimeStamp> startTime) {
    sharedPlayer()->playSoundWithNumber(n, startTime);
}

void VorlixSoundPlayer::stopSound() {
    sharedPlayer()->stopCurrentSound();
}

bool VorlixSoundPlayer::isPlaying() {
    return sharedPlayer()->isSoundPlaying();
}

int VorlixSoundPlayer::getCurrentBeep() {
    return sharedPlayer()->currentBeep();
}

void VorlixSoundPlayer::setVorlixBeepAfterInitOnStartup(int n) {
    toys().beepAfterInitOnStartup = n;
}

int VorlixSoundPlayer::getVorlixBeepAfterInitOnStartup() {
    return toys().beepAfterInitOnStartup;
}

void VorlixSoundPlayer::setVorlixNextBeep(int n) {
    toys().nextBeep = n;
}

void VorlixSoundPlayer::playSoundWithNumber(int n, std::optional<platform::AudioTimeStamp> startTime) {
    if (isSoundPlaying())
        return;
    stopCurrentSound();
    auto data = getVorlixFileData(n == kStartUpRequest ? kStartUpCode : n);
    if (!data)
        return;
    // Keeps the number as asked, so -42 is stored although code 218 was synthesized;
    // aqPlayerDidFinish needs it to recognise a start-up. It is set before playing because a
    // failed start clears it again.
    currentBeep_ = n;
    playVorlixSound(std::move(*data), startTime);
}

void VorlixSoundPlayer::stopCurrentSound() {
    vorlixSound_.reset();
    currentBeep_ = -1;
}

bool VorlixSoundPlayer::isSoundPlaying() const {
    return vorlixSound_ && vorlixSound_->IsRunning();
}

std::optional<platform::Data> VorlixSoundPlayer::getVorlixFileData(int n) {
    std::vector<std::int16_t> samples(kSoundBytes / 2, 0);
    if (SynthesizeToyCode(n, samples.data(), int(samples.size()), kToyCodeRate) == 0)
        return std::nullopt;
    platform::Data data(kSoundBytes, 0);
    std::memcpy(data.data(), samples.data(), kSoundBytes);
    return data;
}

void VorlixSoundPlayer::playVorlixSound(platform::Data data,
                                        std::optional<platform::AudioTimeStamp> startTime) {
    vorlixSound_ = std::make_shared<AQPlayerFromBuffer>(
        std::weak_ptr<AQPlayerFromBufferDelegate>(sharedAs<VorlixSoundPlayer>()));
    try {
        if (vorlixSound_->Play(std::move(data), playbackRate_, startTime) == platform::kAudioNoError)
            return;
    } catch (const CAXException& e) {
        e.Print();
    }
    stopCurrentSound();
}

bool VorlixSoundPlayer::aqPlayerDidFinish(const std::shared_ptr<AQPlayerFromBuffer>& player, bool finished) {
    if (!player || player != vorlixSound_)
        return true;
    // stopCurrentSound sets currentBeep_ to -1, so the number is saved first. The stop must come
    // before chaining, or a queue still running would make playSoundWithNumber drop the follow-up.
    const int finishedBeep = currentBeep_;
    stopCurrentSound();
    if (!finished)
        return true;
    ToyState& state = toys();
    if (finishedBeep == kStartUpRequest && state.beepAfterInitOnStartup >= 0) {
        playSoundWithNumber(state.beepAfterInitOnStartup);
    } else if (state.nextBeep >= 0) {
        // Cleared before it plays, so the beep is used once even if its number is refused or its
        // queue fails.
        const int next = state.nextBeep;
        state.nextBeep = -1;
        playSoundWithNumber(next);
    }
    return true;
}
