/*
 * Plays a folder of images as an animation at ten frames a second, sending its sounds to a
 * delegate and its frames to the scene recorder. Starting a run resets the counters and schedules
 * a repeating timer; a tick compares the frames already taken with the number due by the monotonic
 * clock, so speed follows the clock and not the tick rate. One step may request a sound, takes the
 * image path at currentFrame_, moves the index and decides whether the run goes on. A sound
 * request can hold the frames until the player's start time arrives and the animation's start is
 * moved to match it.
 */
#include "scene/animation/SoundAnimation.h"

#include "marketing/analytics/QZAnalitics.h"
#include "scene/animation/AnimationImageTarget.h"
#include "scene/voice/SceneRecorder.h"
#include "scene/animation/SoundAnimationDelegate.h"
#include "scene/detail/ImageViewTarget.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/graphics/Image.h"

#include <cmath>

using platform::Clock;
using platform::DeviceProfile;
using platform::RunLoop;
using platform::Timer;

namespace {

constexpr const char* kListenFolder = "listen";
constexpr double kTallPhoneHeight = 568;
constexpr double kOverlayPhoneShift = 32;

} // namespace

SoundAnimation::SoundAnimation() = default;

SoundAnimation::~SoundAnimation() {
    if (timer_)
        timer_->invalidate();
}

std::shared_ptr<SoundAnimation> SoundAnimation::animationWithFolder(const std::string& folder,
                                                                    const SoundList& sounds) {
    return initWithFolder<SoundAnimation>(folder, sounds);
}

std::shared_ptr<SoundAnimation> SoundAnimation::animationWithFolderAndSound(const std::string& folder,
                                                                            const std::optional<std::string>& sound) {
    return initWithFolderAndSound<SoundAnimation>(folder, sound);
}

std::shared_ptr<SoundAnimation> SoundAnimation::animationWithFolder(const std::string& folder, int fromFrame,
                                                                    int toFrame, const SoundList& sounds) {
    return initWithFolder<SoundAnimation>(folder, fromFrame, toFrame, sounds);
}

void SoundAnimation::setUpWithFolder(const std::string& folder, const SoundList& sounds, bool pngs,
                                     bool loadImagesPaths, const std::string& appId) {
    // Must be set before the images are listed, because getImagesFromFolder picks the png or jpg
    // extension from it.
    loadPngImages_ = pngs;
    images_ = loadImagesPaths ? getImagesFromFolder(folder, appId) : std::vector<std::string>{};
    soundFilenames_ = sounds;
    soundIDs_ = getSoundPathsFromNames(sounds, appId).value_or(std::vector<SoundEntry>{});
    imagesFolderName_ = folder;
}

// Keeps the listed frames in the order given, repeats included. The base is the number of the
// first image: with base 1 and four images, 1, 3, 9 becomes 0, 2, 8, so the first two are taken
// and the third is logged and dropped. Afterwards frame indices count within the shortened list.
void SoundAnimation::selectFrames(const std::vector<int>& indices, int base) {
    std::vector<std::string> selected;
    selected.reserve(indices.size());
    for (int index : indices) {
        const int i = index - base;
        if (i >= 0 && i < imageCount()) {
            selected.push_back(images_[static_cast<std::size_t>(i)]);
            continue;
        }
        platform::Log::warning(platform::format("animation %@: no frame %d among %d, skipped",
                                                platform::Value(imagesFolderName_), index, imageCount()));
    }
    images_ = std::move(selected);
}

// Both ends are inclusive and zero-based: 3..20 of ten images is limited to 3..9 and leaves seven.
// A range whose start lies after its end leaves an empty list.
void SoundAnimation::selectFrameRange(int fromFrame, int toFrame) {
    const int first = std::max(fromFrame, 0);
    const int last = std::min(toFrame, imageCount() - 1);
    if (first != fromFrame || last != toFrame) {
        platform::Log::warning(platform::format("animation %@: frames %d..%d limited to the %d there are",
                                                platform::Value(imagesFolderName_), fromFrame, toFrame,
                                                imageCount()));
    }
    std::vector<std::string> selected;
    for (int i = first; i <= last; ++i)
        selected.push_back(images_[static_cast<std::size_t>(i)]);
    images_ = std::move(selected);
}

std::vector<std::string> SoundAnimation::getImagesFromFolder(const std::string& folder, const std::string& appId) {
    return getImagesFromFolderAndImageType(folder, loadPngImages_ ? "png" : "jpg", appId, useDocsFolder_);
}

// ---- playing

void SoundAnimation::play(const std::shared_ptr<AnimationImageTarget>& view) {
    // Stopping an earlier timer can release the closure that holds the last reference to this
    // object, so one is held for the whole call.
    auto keepAlive = self();
    layerView_ = view;
    repeatCountCurrent_ = repeatCount_;
    resetCurrentFrame();
    animationPaused_ = false;
    animationStart_ = true;
    animationFinished_ = false;
    waitingForSoundSync_ = false;
    animationStartTime_ = Clock::shared().monotonic();
    animationFrameCount_ = 0;
    // A run still going must lose its timer before timer_ is overwritten, or the old one would
    // keep ticking with nothing left here to invalidate it.
    stopTimer();
    // The run loop keeps the timer, and the timer keeps the animation and its view (the timer's
    // user info) alive until it is invalidated: a playing animation needs no other owner.
    timer_ = RunLoop::main().scheduleTimer(kFrameInterval, Timer::Repeats::Yes,
                                           [keepAlive, view](Timer&) { keepAlive->playNextFrame(view); });
    // Takes the first step now; waiting for the timer would show it one interval late.
    playNextFrame(view);
    QZAnalitics::animStartEvent(imagesFolderName_);
}

void SoundAnimation::play(const std::shared_ptr<platform::ImageView>& view) {
    // layerView_ is only a weak reference, so the adapter is kept in a member; resetAnimation can
    // then still reach the view after the timer has let go of it.
    if (!imageViewTarget_ || !imageViewTarget_->isFor(view.get()))
        imageViewTarget_ = std::make_shared<ImageViewTarget>(view);
    play(std::static_pointer_cast<AnimationImageTarget>(imageViewTarget_));
}

void SoundAnimation::playNextFrame(const std::shared_ptr<AnimationImageTarget>& view) {
    auto keepAlive = self();
    // A late tick catches up in a loop, not by recursion: after a long freeze one tick may take
    // hundreds of steps.
    while (takeFrameStep(view)) {
    }
}

// Takes at most one frame and returns true only when more are due. With one frame taken and four
// due, the second and third are passed over with true, and the fourth is shown and returns false.
bool SoundAnimation::takeFrameStep(const std::shared_ptr<AnimationImageTarget>& view) {
    if (animationPaused_) {
        stopTimer();
        return false;
    }
    // The timer keeps ticking here, so the run resumes by itself once the flag clears. The clock
    // runs on too: unless animationStartTime_ is moved, the steps missed meanwhile are caught up
    // afterwards.
    if (animationFrozen_ || waitingForSoundSync_)
        return false;
    const int due = animationTimeFrameNumber();
    if (animationFrameCount_ >= due)
        return false;
    // The end is noticed one step after the last frame was taken, which leaves that frame on
    // screen for its full tenth of a second. The frame numbered stopAtFrame_ is itself not shown,
    // and values below 1 turn that limit off.
    if (animationFinished_ || (stopAtFrame_ >= 1 && currentFrame_ == stopAtFrame_)) {
        finishAnimation();
        return false;
    }
    if (currentFrame_ == soundFrameStart_)
        playSound();
    // The path is read before the index moves, and the delegate is told while currentFrame_ still
    // names this frame. shouldPlayNextFrame, in contrast, needs the index already moved.
    const SoundEntry path = nextFramePath();
    shouldCallWillPlayFrame();
    setNextFrameIndex();
    const bool more = shouldPlayNextFrame(path);
    ++animationFrameCount_;
    // A single image is put on the view only in the first step, since later steps would set the
    // same picture again.
    const bool show = path && (animationStart_ || images_.size() != 1);
    if (!more)
        animationFinished_ = true;
    animationStart_ = false;
    if (animationFrameCount_ < due) {
        // Skipped on screen: never decoded, but the recorder still gets it.
        if (path)
            addNewAnimationRecordingImage(*path);
        return true;
    }
    if (show) {
        auto image = loadImageWithPath(*path);
        if (view)
            view->setAnimationImage(std::move(image));
        addNewAnimationRecordingImage(*path);
    }
    return false;
}

void SoundAnimation::finishAnimation() {
    auto keepAlive = self();
    stopTimer();
    // Set before the callbacks, because a delegate may start the animation again from
    // animationDidFinish; setting it afterwards would pause the new run.
    animationPaused_ = true;
    QZAnalitics::animFinishedEvent(imagesFolderName_);
    onAnimationFinished();
    if (auto delegate = delegate_.lock())
        delegate->animationDidFinish(keepAlive);
}

void SoundAnimation::stopTimer() {
    // Moving the pointer out empties timer_ first, so a repeated call does nothing and no member
    // is touched after invalidate, which may release this object's last owner.
    if (auto timer = std::move(timer_))
        timer->invalidate();
}

// Number of frames that should have been taken by now, the first being due at once. Rounding makes
// a frame due up to half a frame early: 0.26 s gives lround(2.6) + 1 = 4.
int SoundAnimation::animationTimeFrameNumber() {
    const double elapsed = Clock::shared().monotonic() - animationStartTime_;
    return static_cast<int>(std::lround(elapsed * 10)) + 1;
}

// Seconds from now to the moment the latest frame was due, negative when it is late. The third
// frame belongs at 0.2 s; taken at 0.26 s it gives (3 - 3.6) / 10 = -0.06.
double SoundAnimation::getTimestampCorrection() {
    const double elapsed = Clock::shared().monotonic() - animationStartTime_;
    return (animationFrameCount_ - (elapsed * 10 + 1)) / 10;
}

SoundEntry SoundAnimation::frameAt(int index) const {
    if (index < 0 || index >= imageCount())
        return std::nullopt;
    return images_[static_cast<std::size_t>(index)];
}

SoundEntry SoundAnimation::nextFramePath() {
    // An index outside the list (an empty list, a continued run pushed past the end) answers
    // nothing, which ends the animation, instead of reading past the list.
    return frameAt(currentFrame_);
}

void SoundAnimation::shouldCallWillPlayFrame() {
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    if (animationWillPlayFrameNumber_ >= 1 && animationWillPlayFrameNumber_ == currentFrame_)
        delegate->animationWillPlayFrame(self());
    if (callWillPlayNextFrame())
        delegate->animationWillPlayNextFrame(self());
}

// With playCurrentFrame_ set the index stays put, so a valid frame repeats without ever reaching
// the end of the list; such a run has to be ended by a pause or stopAtFrame_.
void SoundAnimation::setNextFrameIndex() {
    if (!playCurrentFrame_)
        ++currentFrame_;
}

bool SoundAnimation::shouldPlayNextFrame(const SoundEntry& path) {
    // Nothing taken ends the run, endless ones included: looping over a frame that does not
    // exist would keep a dead animation ticking.
    if (!path)
        return false;
    const int count = imageCount();
    if (currentFrame_ != count)
        return true;
    // Zero repeats without end. Otherwise it counts passes: 3 goes to 2 and 1, restarting each
    // time, and ends at 0 after the third pass. Restarts begin at index 0 whatever
    // animationStartFrame_ is.
    if (repeatCount_ != 0) {
        --repeatCountCurrent_;
        if (repeatCountCurrent_ >= 1) {
            currentFrame_ = 0;
            return true;
        }
        return false;
    }
    // A multiframe listening animation plays through once and then holds its last image: with five
    // images the index returns to 4.
    currentFrame_ = isListeningAnimationMultiframe_ ? count - 1 : 0;
    return true;
}

// Continuing is a one-time request: it is cleared here and steps past the current frame, so the
// following play begins at animationStartFrame_ again unless playCurrentFrame_ holds the index.
void SoundAnimation::resetCurrentFrame() {
    if (continueFromCurrentFrame_) {
        continueFromCurrentFrame_ = false;
        ++currentFrame_;
    } else if (!playCurrentFrame_) {
        currentFrame_ = animationStartFrame_;
    }
}

double SoundAnimation::getSoundSyncFixedCorrection() {
    // The single-precision 0.1 the player's start time was always corrected by, widened.
    return static_cast<double>(0.1f);
}

void SoundAnimation::doSoundSyncWithTimeInterval(double referenceDateSeconds) {
    // The player posts wall-clock (reference-date) seconds; frames are timed on the monotonic base.
    auto& clock = Clock::shared();
    // The difference between the two clocks carries the time over. For a sound started at 1000.0,
    // with the wall clock at 1000.3 and the monotonic at 50.3, this gives 50.0, and the animation
    // start becomes 49.9.
    const double monotonicStart = referenceDateSeconds + (clock.monotonic() - clock.now());
    animationStartTime_ = monotonicStart - getSoundSyncFixedCorrection();
    waitingForSoundSync_ = false;
}

// ---- sounds

SoundEntry SoundAnimation::getNextSoundPath() {
    if (soundIDs_.empty())
        return std::nullopt;
    if (usePermutationForSounds_) {
        if (!permutationForSounds_)
            permutationForSounds_ = PermutationGenerator<SoundEntry>::create(soundIDs_);
        // The generator's answer is an optional around an entry that may itself be empty; both
        // cases become no sound.
        return permutationForSounds_->nextObject().value_or(std::nullopt);
    }
    return soundIDs_[platform::Random::shared().uniform(soundIDs_.size())];
}

void SoundAnimation::playSound() {
    if (soundFilenames_)
        audioQueuePlayFile(getNextSoundPath());
}

void SoundAnimation::playRandomSound(const std::vector<SoundEntry>& sounds) {
    if (sounds.empty())
        return;
    audioQueuePlayFile(sounds[platform::Random::shared().uniform(sounds.size())]);
}

// At most one sound per call, tested in this order: if two of the frames coincide, the earlier
// test wins. Other frames stay silent.
void SoundAnimation::playSegmentSound(const std::vector<SoundEntry>& repeated, int repeatedFrame,
                                      const std::vector<SoundEntry>& ended, int endedFrame) {
    if (currentFrame_ == soundFrameStart_)
        playRandomSound(soundIDs_);
    else if (currentFrame_ == repeatedFrame)
        playRandomSound(repeated);
    else if (currentFrame_ == endedFrame)
        playRandomSound(ended);
}

std::vector<SoundEntry> SoundAnimation::soundPathList(const SoundList& names) {
    return getSoundPathsFromNames(names).value_or(std::vector<SoundEntry>{});
}

void SoundAnimation::audioQueuePlayFile(const SoundEntry& path) {
    if (!path)
        return;
    sendSoundRequest([&](SoundAnimationDelegate& delegate) { return delegate.animationPlaySound(*path); });
}

void SoundAnimation::sendSoundRequest(const std::function<bool(SoundAnimationDelegate&)>& send) {
    auto delegate = delegate_.lock();
    // Leaves before the flags change, since with nobody to play the sound the frames would wait
    // for a start that never comes.
    if (!delegate)
        return;
    const bool waitFor = waitForSoundSync_;
    const bool waiting = waitingForSoundSync_;
    // The wait is used up by one accepted request. The flags change before sending, so that a
    // start time reported during the call is not overwritten by a late waitingForSoundSync_ =
    // true.
    if (waitForSoundSync_) {
        waitForSoundSync_ = false;
        waitingForSoundSync_ = true;
    }
    if (!send(*delegate)) {
        // The owner does not take the request: it is dropped and a pending wait stays pending.
        waitForSoundSync_ = waitFor;
        waitingForSoundSync_ = waiting;
    }
}

// ---- frames and the recorder

std::shared_ptr<platform::Image> SoundAnimation::loadImageWithPath(const std::string& path) {
    return isCachedAnimation_ ? loadCachedImageWithPath(path) : loadImageFromPathRetina(path);
}

void SoundAnimation::addNewAnimationRecordingImage(const std::string& path) {
    if (imagesFolderName_ == kListenFolder || doNotRecord_)
        return;
    const double correction = getTimestampCorrection();
    auto recording = SceneRecorder::shared();
    // The base layer is recorded without a position; other layers also need the place of their
    // view.
    if (layerIndex_ == SceneRecorder::kBaseLayer) {
        recording->addImage(path, correction);
        return;
    }
    platform::Point position;
    if (auto view = layerView_.lock())
        position = view->animationFrameOrigin();
    const auto device = DeviceProfile::current();
    if (device.userInterfaceIdiom() == DeviceProfile::Idiom::Phone) {
        // The video frame of a phone is placed differently from its screen.
        if (device.screenSize().height == kTallPhoneHeight)
            position.y -= kOverlayPhoneShift;
        else if (device.scale() == 2)
            position.y += kOverlayPhoneShift;
    }
    recording->addImage(path, layerIndex_, position, 1.0, correction);
}

// Puts the first image back on the last view played on, if that still exists. The index and timer
// are left alone.
void SoundAnimation::resetAnimation() {
    auto view = layerView_.lock();
    auto path = frameAt(0);
    if (view && path)
        view->setAnimationImage(loadImageWithPath(*path));
}

void SoundAnimation::loadAllImagesIntoCacheNow() {
    if (!isCachedAnimation_)
        return;
    for (const auto& path : images_)
        loadCachedImageWithPath(path);
}

// After a step currentFrame_ already names the frame to be taken next, and that is the one
// recorded; past the end nothing is.
void SoundAnimation::addCurrentFrameToRecording() {
    if (auto path = nextFramePath())
        addNewAnimationRecordingImage(*path);
}
