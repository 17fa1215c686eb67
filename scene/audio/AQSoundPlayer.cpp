/*
 * Plays sound files through one AQPlayer and keeps the audio session in step with it. Starting
 * playback activates the session if needed, starts the player's queue and posts a notification
 * when that worked. Two flags remember why playback halted: one makes the next toggle resume after
 * a pause, the other restarts the queue when an interruption ends.
 */
#include "scene/audio/AQSoundPlayer.h"

#include "scene/audio/AQPlayer.h"
#include "scene/SceneConstants.h"

#include "platform/audio/AudioSession.h"
#include "platform/audio/AudioSystem.h"
#include "platform/foundation/NotificationCenter.h"

#include <cstdio>

using platform::AudioSystem;
using platform::NotificationCenter;

// Two steps, because initAudio hands out weak and shared references to this object, which need a
// shared_ptr that already owns it.
std::shared_ptr<AQSoundPlayer> AQSoundPlayer::create() {
    auto player = std::make_shared<AQSoundPlayer>();
    player->initAudio();
    return player;
}

AQSoundPlayer::AQSoundPlayer() = default;

AQSoundPlayer::~AQSoundPlayer() {
    // The player is let go before the session it plays through is deactivated.
    player_.reset();
    if (audioSessionActive_)
        AudioSystem::session().setActive(false);
}

void AQSoundPlayer::initAudio() {
    audioSessionActive_ = false;
    player_ = std::make_shared<AQPlayer>();
    player_->SetDataFormat(AQPlayer::SetupPlaybackFormat());
    AudioSessionListener::setCorrectSessionType(false);
    AudioSessionListener::fixAudioRouteIfNeeded();
    activateAudioSession(true);
    playbackWasInterrupted_ = false;
    playbackWasPaused_ = false;
}

void AQSoundPlayer::activateAudioSession(bool active) {
    if (active)
        AudioSessionListener::setDelegate(weakAs<AQSoundPlayer>());
    else
        AudioSessionListener::setDelegate({});
    if (AudioSystem::session().setActive(active) != platform::kAudioNoError) {
        // A failed call is taken to leave the session as it was: after a failed activation the
        // flag is false, so the next startPlayQueue tries again.
        audioSessionActive_ = !active;
        return;
    }
    audioSessionActive_ = active;
    if (active)
        NotificationCenter::defaultCenter().post(kAQInterruptionListenerChangedNotification,
                                                 shared_from_this());
}

void AQSoundPlayer::stopPlayQueue() {
    if (player_->IsRunning())
        player_->StopQueue();
    // Torn down whether or not it was running; clearing the pause flag then makes the next toggle
    // start afresh.
    player_->TearDownQueue(true);
    playbackWasPaused_ = false;
}

void AQSoundPlayer::startPlayQueue(bool resume) {
    if (!audioSessionActive_)
        activateAudioSession(true);
    // Any nonzero status counts as failure and returns before the notification, so observers hear
    // only of starts that worked.
    if (const platform::OSStatus status = player_->StartQueue(resume)) {
        std::fprintf(stderr, "ERROR STARTING AUDIO QUEUE! %d\n", int(status));
        return;
    }
    NotificationCenter::defaultCenter().post(kPlaybackQueueResumedNotification, shared_from_this());
}

void AQSoundPlayer::pausePlayQueue() {
    player_->PauseQueue();
    playbackWasPaused_ = true;
}

void AQSoundPlayer::playToggle() {
    if (player_->IsRunning())
        stopPlayQueue();
    else
        startPlayQueue(playbackWasPaused_);
}

void AQSoundPlayer::setQueueVolume(float volume) {
    player_->SetVolume(volume);
}

void AQSoundPlayer::playSoundFromFile(const std::string& path, float volume) {
    if (player_->IsRunning())
        player_->StopQueue();
    // The old queue goes before the new file is opened, so queueReady below answers for the new
    // file.
    player_->TearDownQueue(true);
    player_->OpenSoundFile(path);
    if (!player_->queueReady())
        return; // the failure was printed where the file was opened
    player_->SetVolume(volume);
    startPlayQueue(false);
}

void AQSoundPlayer::asInterruptionListener(std::uint32_t state) {
    if (state == platform::kAudioSessionBeginInterruption) {
        // Only playback that was running is marked, so a player that was idle stays silent when
        // the interruption ends.
        if (player_->IsRunning()) {
            NotificationCenter::defaultCenter().post(kPlaybackQueueStoppedNotification, shared_from_this());
            playbackWasInterrupted_ = true;
        }
        return;
    }
    if (state == platform::kAudioSessionEndInterruption && playbackWasInterrupted_) {
        player_->StartQueue(true);
        playbackWasInterrupted_ = false;
    }
}
