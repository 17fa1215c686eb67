// The sounds the kitten's animations play (the root sound, looping while a finger holds a care
// task) and the toy codes sent before their frames.

#include "character/MirrowViewController.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/AQPlayerFile.h"
#include "scene/audio/CAXException.h"
#include "scene/animation/InfiniteRepeatedAnimation.h"
#include "scene/gestures/PettingAnimation.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/voice/SpeakHereController.h"
#include "scene/voice/TalkAnimation.h"
#include "scene/gestures/ToothbrushAnimation.h"

#include "platform/core/Random.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/ui/views/Button.h"

#include <array>
#include <string_view>

namespace {

// Chooses and plays the kitten's one root sound, and sends the toy codes that go with the
// animation frames. A path whose file name is in the loop table gets loop points before it becomes
// the root sound; starting a new root sound first takes the old one out of the player. Lifting the
// finger turns looping off and a new touch turns it on again. Separately, the frame callbacks
// compare the running animation with the scene's own, send the matching code and share one frame
// counter and one beep latch.
struct NamedLoop {
    std::string_view file;
    MirrowViewController::SoundLoop loop;
};

constexpr std::array<NamedLoop, 4> kSoundLoops = {{
    {"toothbrush_loop3.wav", {0, 8820}},
    {"blowdry_sync_1.wav", {22050, 35278}},
    {"shower_loop.wav", {12859, 23883}},
    {"tb_timer_loop.wav", {0, 1411199}},
}};

// Returns a view into the argument, so the path must outlive the result. "sounds/shower_loop.wav"
// gives "shower_loop.wav"; a path without a slash comes back whole.
std::string_view lastComponent(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::optional<MirrowViewController::SoundLoop>
MirrowViewController::loopForSound(const std::string& fileName) {
    for (const auto& named : kSoundLoops) {
        if (named.file == lastComponent(fileName))
            return named.loop;
    }
    // No entry means the file plays without loop points; the match is exact, including case and
    // extension.
    return std::nullopt;
}

bool MirrowViewController::animationPlaySound(const std::string& path) {
    auto file = AQPlayerFile::create(path);
    if (auto loop = loopForSound(path)) {
        file->setLoopingStartSample(loop->start);
        file->setLoopingEndSample(loop->end);
        file->setLoopingStartEndEnabled(true);
    }
    animationPlayAQPlayerFile(file);
    return true;
}

bool MirrowViewController::animationPlayAQPlayerFile(const std::shared_ptr<AQPlayerFile>& file) {
    // Comes before the player check, so the talk animation pauses even when there is nothing to
    // play the sound on.
    if (talkAnimation_)
        talkAnimation_->setAnimationPaused(true);
    if (!audioController_ || !audioController_->player())
        return true;
    // Must run before the member is overwritten: it removes the old root sound from the player
    // through that same pointer.
    stopPlayingAudio();
    rootSoundFile_ = file;
    file->setIsRootSound(true);
    file->setDivAmplitudeFactor(1);
    try {
        audioController_->player()->AddSoundFile(file);
    } catch (const CAXException& error) {
        error.Print();
    }
    return true;
}

void MirrowViewController::stopPlayingAudio() {
    auto player = audioController_ ? audioController_->player() : nullptr;
    if (rootSoundFile_) {
        if (player)
            player->RemoveSoundFile(rootSoundFile_);
        // Dropped even without a player, so no stale root sound is left for the touch handlers to
        // act on.
        rootSoundFile_.reset();
    }
    // A toy code or a button's ting still plays: the queue goes on for it.
    if (player && player->fileSourceCount() > 0)
        return;
    VessioViewController::stopPlayingAudio();
}

void MirrowViewController::touchUp() {
    // The file stays in the player; only its looping ends.
    if (rootSoundFile_)
        rootSoundFile_->setLoopingStartEndEnabled(false);
}

void MirrowViewController::touchDownRestartSoundLoop() {
    auto current = currAnimation();
    const bool careLoop = current && (current == animShower_ || current == animHairdryer_);
    // A care sound that has finished, or was never set, is started again from the animation's
    // first sound. A paused animation or one without sounds is left alone.
    if (careLoop && !current->animationPaused() && (!rootSoundFile_ || rootSoundFile_->isDone()) &&
        !current->soundIDs().empty())
        current->audioQueuePlayFile(current->soundIDs().front());
    if (rootSoundFile_) {
        // Undoes what touchUp did, for a sound that is still playing as well as for one just
        // restarted.
        rootSoundFile_->setLoopingStartEndEnabled(true);
        rootSoundFile_->setLoopingGoToStartLoop(true);
    }
}

void MirrowViewController::toothBrushLoopBeep() {
    playVorlixWithAVPlayer(kToyCodeTimerBeep);
}

bool MirrowViewController::animationWillPlayNextFrame(const std::shared_ptr<SoundAnimation>& animation) {
    sendToyCode(animation);
    checkVorlixBeepDidEnd();
    return true;
}

// Animations are told apart by pointer, and the first matching branch wins. A null or unlisted
// animation falls to the last branch, which sends the stop code on every call, not just on the
// first frame.
void MirrowViewController::sendToyCode(const std::shared_ptr<SoundAnimation>& a) {
    const bool firstFrame = a && a->currentFrame() == 0;
    if (a && a == animHairdryer_) {
        if (firstFrame) {
            playVorlixSoundWithNumber(kToyCodeDryer);
            toothBrushFrame_ = 0;
        }
    } else if (a && a == animShower_) {
        if (firstFrame) {
            playVorlixSoundWithNumber(kToyCodeShower);
            toothBrushFrame_ = 0;
        }
    } else if (a && a == animToothbrush_) {
        // The latch, not the frame number, limits the brush code to one sending. It opens again on
        // the first frame of the head fall or blink, or when the store button is touched.
        if (!dontPlayBeep_) {
            playVorlixSoundWithNumber(kToyCodeBrush);
            dontPlayBeep_ = true;
            toothBrushFrame_ = 0;
        }
    } else if (a && a == animToothbrushAutoMode_) {
        // Beeps on the first call at counter 0, then once every kTimerBeepFrames calls: the
        // counter climbs from 1 to kTimerBeepFrames, beeps there and starts over from 0.
        if (toothBrushFrame_ % kTimerBeepFrames == 0) {
            toothBrushLoopBeep();
            toothBrushFrame_ = 0;
        }
        ++toothBrushFrame_;
    } else if (a && a == animLOL_) {
        if (firstFrame) {
            playVorlixSoundWithNumber(platform::Random::shared().uniform(2) == 0 ? 101 : 1);
            toothBrushFrame_ = 0;
        }
    } else if (a && a == animSwipe_) {
        if (firstFrame) {
            playVorlixSoundWithNumber(kToyCodeSwipe);
            toothBrushFrame_ = 0;
        }
    } else if (a && (a == animHeadFall_ || a == animBlink_)) {
        if (firstFrame) {
            playVorlixSoundWithNumber(kToyCodeStart);
            dontPlayBeep_ = false;
            toothBrushFrame_ = 0;
        }
    } else {
        playVorlixSoundWithNumber(kToyCodeStop);
        toothBrushFrame_ = 0;
    }
}

bool MirrowViewController::animationWillPlayFrame(const std::shared_ptr<SoundAnimation>& animation) {
    // The marker frame after the repeated segment: the finger has let go and the loop is over.
    if (isDryerAnimation(animation)) {
        // The timer is stopped before its pointer is dropped, and the null check lets this marker
        // frame come more than once.
        if (dryerProgressTimer_) {
            dryerProgressTimer_->invalidate();
            dryerProgressTimer_.reset();
        }
        if (btnHairdryerZone_)
            btnHairdryerZone_->setEnabled(false);
    } else if (animation && animation == animShower_) {
        if (showerProgressTimer_) {
            showerProgressTimer_->invalidate();
            showerProgressTimer_.reset();
        }
    }
    return true;
}
