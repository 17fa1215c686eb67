/*
 * Keeps a recording's clock, timelines and sound buffer, and builds the output frames from them at
 * the stop. Recording time is the monotonic clock, or the stop mark, minus startTime_: cutting out
 * listening moves startTime_ forward, seeking moves it back. addImage stamps picture paths with
 * that time, while addAudio fills audioBuffer_ at currentAudioFrame_, which is realigned to the
 * same time. stopRecording then picks the entries in force at each tenth of a second. Methods call
 * one another with lock_ held, so it is recursive; strings_ is not, and must not be held across
 * such calls.
 */
#include "sharing/recording/AnimRecording.h"

#include "sharing/recording/AnimRecordingDelegate.h"
#include "sharing/recording/QZVideoConverter.h"

#include "scene/animation/SoundAnimation.h"
#include "shell/VessioAppDelegate.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/app/Application.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>

using platform::Clock;

namespace {

// These two stand only until a recorder is made, which overwrites both: with a maximum of 45 its
// count-down value becomes 36, not 35.
constexpr int kInitialMaxRecordingSeconds = 45;
constexpr int kInitialCountDownSeconds = 35;

// The sharing library's process-wide state.
struct SharingState {
    // Guards recording and applicationId. The two limits are atomics and are read without it.
    std::mutex mutex;
    std::shared_ptr<AnimRecording> recording;
    std::string applicationId;
    std::atomic<int> maxRecordingSeconds{kInitialMaxRecordingSeconds};
    std::atomic<int> recordingCountDownSeconds{kInitialCountDownSeconds};
};

SharingState& state() {
    static SharingState s;
    return s;
}

double clockTime() {
    return Clock::shared().monotonic();
}

std::shared_ptr<VessioAppDelegate> installedDelegate() {
    return std::dynamic_pointer_cast<VessioAppDelegate>(platform::Application::shared().delegate());
}

} // namespace

std::shared_ptr<AnimRecording> AnimRecording::sharedRecording() {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.recording)
            return s.recording;
    }
    // Made outside the lock: the new recorder reads the application id.
    auto made = std::make_shared<AnimRecording>();
    std::lock_guard lock(s.mutex);
    // Another thread may have stored its recorder while this one was being made. The stored one
    // wins, and the one made here is dropped without ever being registered as an observer.
    if (!s.recording) {
        made->observeApplicationTermination();
        s.recording = std::move(made);
    }
    return s.recording;
}

std::shared_ptr<AnimRecording> AnimRecording::sharedRecordingIfMade() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.recording;
}

void AnimRecording::installAsSceneRecorder() {
    SceneRecorder::install([]() -> std::shared_ptr<SceneRecorder> { return sharedRecording(); },
                           []() -> std::shared_ptr<SceneRecorder> { return sharedRecordingIfMade(); });
}

void AnimRecording::releaseSharedRecording() {
    // Declared outside the locked block, so that if this is the last holder the recorder is
    // destroyed after the mutex is free again.
    std::shared_ptr<AnimRecording> released;
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        released = std::move(s.recording);
    }
    // A recorder still in use elsewhere lives on with its last holder.
}

void AnimRecording::setApplicationId(std::string applicationId) {
    // The delegate is given the id before the string is moved into the shared state below; the
    // other order would hand it a moved-from string.
    if (auto delegate = installedDelegate())
        delegate->setCurrentAppID(applicationId);
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.applicationId = std::move(applicationId);
}

std::string AnimRecording::applicationId() {
    if (auto delegate = installedDelegate())
        return delegate->currentAppID();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.applicationId;
}

int AnimRecording::gMaxRecordingSeconds() {
    return state().maxRecordingSeconds;
}

int AnimRecording::gRecordingCountDownSeconds() {
    return state().recordingCountDownSeconds;
}

void AnimRecording::resetForTesting() {
    releaseSharedRecording();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.applicationId.clear();
    s.maxRecordingSeconds = kInitialMaxRecordingSeconds;
    s.recordingCountDownSeconds = kInitialCountDownSeconds;
}

// Called by sharedRecording and not by the constructor, because a weak pointer to the recorder can
// exist only once a shared_ptr owns it. The observer holds just that weak pointer and so does not
// keep a released recorder alive.
void AnimRecording::observeApplicationTermination() {
    // A program that quits during a conversion cancels it, so that the conversion no longer
    // waits for the main thread and ends as failed.
    std::weak_ptr<AnimRecording> weak = sharedAs<AnimRecording>();
    platform::NotificationCenter::defaultCenter().addObserver(
        weak, platform::kApplicationWillTerminateNotification, nullptr, [weak](const platform::Notification&) {
            if (auto recording = weak.lock(); recording && recording->videoConvertStatus() == kConvertRunning)
                recording->setCancelVideoConversion(true);
        });
}

AnimRecording::AnimRecording() : startTime_(clockTime()) {
    deleteLayersDir();
    isFFmpegVideo_ = QZVideoConverter::QZdeviceSupportsVideoEncoding();
    int max = 45;
    if (!isFFmpegVideo_)
        max = applicationId() == kShortLimitApplicationId ? 20 : 30;
    maxRecordingTime_ = max;
    // A maximum of 45, 30 or 20 s gives a count-down start of 36, 21 or 11 s.
    countDownStartTime_ = max - 9;
    state().maxRecordingSeconds = max;
    state().recordingCountDownSeconds = max - 9;
    // Silence until written; zeroing it here would touch megabytes at every start.
    audioBuffer_.resize(std::size_t(max + kAudioSpareSeconds) * kAudioRate);
    // For a 45 s maximum this is room for 528 frames; a recording stopped at exactly 45 s yields
    // 460, so the list need not grow.
    imagePaths_.reserve(std::size_t(11 * max + 33));
}

// ---- recording control

void AnimRecording::startRecording() {
    std::lock_guard lock(lock_);
    layerTotalListeningTime_.clear();
    replaying_ = false;
    const double now = clockTime();
    startTime_ = now;
    bool keepLayers = false;
    if (didAddSoundWhileNotRecording_) {
        const double elapsed = now - preRecSoundStartTime_;
        if (elapsed > 0) {
            // Of the sound handed over before the start, the part older than the start by more
            // than it lasts is dropped: the player primes ahead of the loudspeaker.
            int drop = int(elapsed * kAudioRate);
            // With this option the recording begins where the early sound began: time 0 moves back
            // to its first sample, nothing is dropped and the timelines survive the clearing
            // below.
            if (addFullPreRecordingSound_) {
                startTime_ = preRecSoundStartTime_;
                drop = 0;
                keepLayers = true;
            }
            // The newest samples are the ones kept. With 44,100 samples gathered and a start 0.25
            // s after the first of them, drop is 11,025 and the last 33,075 move to the front.
            // When drop reaches the whole amount, keep is 0 and the sound is discarded.
            const int keep = currentAudioFrame_ - std::min(drop, currentAudioFrame_);
            if (keep >= 1) {
                // The two ranges can overlap, which memmove allows and memcpy does not.
                std::memmove(audioBuffer_.data(), audioBuffer_.data() + (currentAudioFrame_ - keep),
                             std::size_t(keep) * sizeof(std::int16_t));
                currentAudioFrame_ = keep;
            } else {
                currentAudioFrame_ = 0;
            }
        } else {
            currentAudioFrame_ = 0;
        }
        didAddSoundWhileNotRecording_ = false;
    } else {
        currentAudioFrame_ = 0;
    }
    // The write index can later jump ahead over samples that were never written. Without this fill
    // such gaps would play sound left from an earlier recording.
    std::fill(audioBuffer_.begin() + currentAudioFrame_, audioBuffer_.end(), std::int16_t(0));
    recording_ = true;
    imagePaths_.clear();
    if (!keepLayers)
        timelines_.clear();
    lastBaseFrameTime_ = 0;
    startListeningTime_ = clockTime();
    startListeningAudioFrame_ = -1;
    didStartToListen_ = false;
    endTime_.reset();
    // markListeningStart does nothing while paused, so the pause is lifted for the call. It also
    // needs recording_, which is already set above.
    if (paused_) {
        paused_ = false;
        markListeningStart();
        paused_ = true;
    }
    // The base picture on screen at the start becomes the first base frame, once.
    if (const auto first = lastImageBeforeRecording()) {
        addImage(first);
        // Locked only now because addImage may take strings_ itself, and locking this mutex twice
        // on one thread is not allowed.
        std::lock_guard strings(strings_);
        lastImageBeforeRecording_.reset();
    }
}

void AnimRecording::stopRecording() {
    std::lock_guard lock(lock_);
    isVideoProcessed_ = false;
    recording_ = false;
    if (!endTime_)
        markRecordingStop();
    // Set before the frames are built, so from here on unforced audio calls are ignored;
    // processImagesWithTime therefore has to force its own.
    replaying_ = true;
    processImagesWithTime();
}

// Makes the clock run on and lets addAudio accept sound again. The old timelines and output frames
// stay until startRecording clears them.
void AnimRecording::reInitForNewRecording() {
    std::lock_guard lock(lock_);
    endTime_.reset();
    replaying_ = false;
}

void AnimRecording::setRecordingPaused(bool paused) {
    std::lock_guard lock(lock_);
    if (paused) {
        // The mark must come before the flag, since markListeningStart returns at once when
        // paused. For the same reason a second pause in a row leaves the first mark untouched.
        // Un-pausing clears the flag first, so that markListeningStop takes effect.
        markListeningStart();
        paused_ = true;
    } else {
        paused_ = false;
        markListeningStop();
    }
}

// Takes no lock itself; recordingTime and listeningTime call it with lock_ held.
double AnimRecording::clockOrEnd() const {
    return endTime_.value_or(clockTime());
}

double AnimRecording::recordingTime() const {
    std::lock_guard lock(lock_);
    return clockOrEnd() - startTime_;
}

double AnimRecording::listeningTime() const {
    std::lock_guard lock(lock_);
    return clockOrEnd() - startListeningTime_;
}

double AnimRecording::recordingTimeToTimeStamp(double monotonicTime) const {
    std::lock_guard lock(lock_);
    return monotonicTime - startTime_;
}

void AnimRecording::markRecordingStop() {
    std::lock_guard lock(lock_);
    // Set before the un-pausing, so that the paused time cut out of a running recording ends
    // exactly at the mark.
    endTime_ = clockTime();
    if (paused_)
        setRecordingPaused(false);
}

bool AnimRecording::isEndTimeSet() const {
    std::lock_guard lock(lock_);
    return endTime_.has_value();
}

void AnimRecording::seekRecordingOneFrameForward() {
    seekRecordingForward(1.0 / kFramesPerSecond);
}

// Entries already added keep their times, so only what follows is shifted. With the start at clock
// 100, a call at 104 for 0.1 s moves the start to 99.9 and the recording time from 4.0 to 4.1.
void AnimRecording::seekRecordingForward(double seconds) {
    std::lock_guard lock(lock_);
    startTime_ -= seconds;
}

void AnimRecording::markListeningStart() {
    std::lock_guard lock(lock_);
    if (paused_ || !recording_)
        return;
    didStartToListen_ = true;
    const double now = clockTime();
    startListeningTime_ = now;
    // The mark follows the timeline, not the write index: the player hands nothing over while
    // silent, so the index lags the timeline after a quiet moment.
    startListeningAudioFrame_ = int((now - startTime_) * kAudioRate);
}

void AnimRecording::markListeningStop() {
    std::lock_guard lock(lock_);
    if (paused_ || !recording_ || !didStartToListen_)
        return;
    didStartToListen_ = false;
    const double lt = listeningTime();
    if (lt > 0) {
        // Moving the start by the interval makes the recording time resume where listening began.
        // With the start at clock 100 and listening from 104 to 107, the start becomes 103, and at
        // 107 the recording time is 4 again.
        startTime_ += lt;
        // The cut is remembered per unlinked layer, and addImage adds it back to that layer's
        // later entries. Only layers that already have a timeline are counted.
        if (ffLayersTimeStampsWhenListening_) {
            for (const auto& key : getLayersKeys())
                if (!isLayerKeyLinkedToBaseLayer(key))
                    layerTotalListeningTime_[key] += lt;
        }
    }
}

// The open interval is forgotten without moving the start, so its time stays in the recording and
// a following markListeningStop does nothing.
void AnimRecording::markListeningCancelled() {
    std::lock_guard lock(lock_);
    didStartToListen_ = false;
}

bool AnimRecording::isListeningMarked() const {
    std::lock_guard lock(lock_);
    return didStartToListen_;
}

int AnimRecording::listeningStartAudioFrame() const {
    std::lock_guard lock(lock_);
    return startListeningAudioFrame_;
}

// ---- frames

void AnimRecording::addImage(const std::optional<std::string>& path) {
    addImage(path, 0.0);
}

void AnimRecording::addImage(const std::optional<std::string>& path, double timestampCorrection) {
    addImage(path, kBaseLayer, {0, 0}, 1.0, timestampCorrection);
}

void AnimRecording::addImage(const std::optional<std::string>& path, int layer, platform::Point position,
                             double opacity) {
    addImage(path, layer, position, opacity, 0.0);
}

void AnimRecording::addImage(const std::optional<std::string>& path, int layer, platform::Point position,
                             double opacity, double timestampCorrection) {
    const bool active = recording_ && !paused_;
    if (!active) {
        // An overlay frame that arrives while idle or paused is simply dropped; only the base
        // picture is remembered, and a missing path clears it.
        if (layer == kBaseLayer) {
            std::lock_guard strings(strings_);
            lastImageBeforeRecording_ = path;
        }
        return;
    }
    if (layer == kBaseLayer && !path)
        return;
    double time = 0;
    if (layer == kBaseLayer) {
        time = recordingTime() + timestampCorrection;
        lastBaseFrameTime_ = time;
    } else if (std::isnan(timestampCorrection)) {
        // Gives the overlay the very time of the latest base frame, so that both begin together in
        // the output.
        time = lastBaseFrameTime_;
    } else {
        time = recordingTime() + timestampCorrection;
    }
    const std::string key = getLayerKey(layer);
    if (ffLayersTimeStampsWhenListening_ && !isLayerLinkedToBaseLayer(layer))
        time += getLayerTotalListeningTime(key);
    // Hiding a layer ends its own clock. The marker itself still carries the accumulated time, but
    // the layer's next picture starts again from the plain recording time.
    if (!path && ffLayersTimeStampsWhenListening_)
        layerTotalListeningTime_.erase(key);
    append(path, time, layer, position, opacity);
}

void AnimRecording::append(const std::optional<std::string>& path, double time, int layer,
                           platform::Point position, double opacity) {
    // Creates the timeline on first use, so even a null marker for an overlay never shown before
    // gives that layer a timeline and a key.
    auto& timeline = timelines_[layer];
    if (timeline.capacity() == 0)
        timeline.reserve(100);
    timeline.push_back({path, time, layer, position, opacity});
}

// Has an effect only while recording and not paused, because addImage drops overlay entries
// otherwise. It must therefore run before the stop.
void AnimRecording::removeSublayersAtTheEnd() {
    std::vector<int> overlays;
    for (const auto& [layer, timeline] : timelines_)
        if (layer != kBaseLayer)
            overlays.push_back(layer);
    for (int layer : overlays)
        addImage(std::nullopt, layer, {0, 0}, 1.0);
}

void AnimRecording::removeAllFramesPastRecordingTime() {
    const double now = recordingTime();
    for (auto& [layer, timeline] : timelines_) {
        // The scan goes through the whole timeline and does not stop at the first entry in time,
        // because timestamp corrections can leave the entries out of time order.
        for (auto it = timeline.end(); it != timeline.begin();) {
            --it;
            if (it->time <= now)
                continue;
            // Erasing a base entry lets the previous picture carry on. A late overlay entry stays
            // in place as a null marker, so the overlay is hidden from that entry's time.
            if (layer == kBaseLayer)
                it = timeline.erase(it);
            else
                it->path.reset();
        }
    }
}

std::string AnimRecording::getLayerKey(int layer) {
    return std::to_string(layer);
}

std::vector<std::string> AnimRecording::getLayersKeys() const {
    // The map is ordered by the layer index, so the keys come out in numeric order.
    std::vector<std::string> keys;
    for (const auto& [layer, timeline] : timelines_)
        keys.push_back(getLayerKey(layer));
    return keys;
}

// For "/a/wave/0003.png" this answers "wave/0003.png". A bare file name has no parent folder and
// comes out with a leading slash.
std::string AnimRecording::getAnimFolderWithFileName(const std::optional<std::string>& path) {
    if (!path)
        return "NSNull";
    const std::filesystem::path p(*path);
    return p.parent_path().filename().string() + "/" + p.filename().string();
}

double AnimRecording::getLayerTotalListeningTime(const std::string& key) const {
    auto found = layerTotalListeningTime_.find(key);
    return found == layerTotalListeningTime_.end() ? 0 : found->second;
}

AnimRecording::Timeline AnimRecording::timeline(int layer) const {
    auto found = timelines_.find(layer);
    return found == timelines_.end() ? Timeline{} : found->second;
}

std::optional<std::string> AnimRecording::lastImageBeforeRecording() const {
    std::lock_guard strings(strings_);
    return lastImageBeforeRecording_;
}

// ---- output frames

const AnimRecordingImage* AnimRecording::getBestRecImageForFrame(int frame, const Timeline& layer) {
    // The order of adding decides, not the time: among entries that have begun, the last one added
    // wins even if an earlier one carries a later time. The answer points into the timeline and is
    // valid only until that timeline changes.
    for (auto it = layer.rbegin(); it != layer.rend(); ++it)
        if (it->frameForFPS(kFramesPerSecond) <= frame)
            return &*it;
    return nullptr;
}

AnimLayeredImage AnimRecording::genLayeredImageForBaseImage(const AnimRecordingImage* base,
                                                            const std::vector<std::string>& keys,
                                                            int frame) const {
    AnimLayeredImage image;
    if (base)
        image.setBaseImagePath(base->path);
    for (const auto& key : keys) {
        const int layer = std::stoi(key);
        if (layer == kBaseLayer)
            continue;
        auto found = timelines_.find(layer);
        if (found == timelines_.end())
            continue;
        // A null marker counts as a match and is added as well. An overlay that has not begun yet
        // adds nothing.
        if (const auto* best = getBestRecImageForFrame(frame, found->second))
            image.addLayeredImage(*best);
    }
    return image;
}

void AnimRecording::processImagesWithTime() {
    imagePaths_.clear();
    // Forced because the replay flag is already set. It erases sound handed over beyond the stop,
    // so the stretch up to the next whole second is silent.
    clearAudioBufferFromRecordingTime(true);
    // The recording time in whole tenths. 12.35 s gives s = 123 and n = 10 * (139 / 10) = 130
    // frames; s = 124 gives 140, because 130 would leave only 0.6 s. Even an empty recording gets
    // 10 frames.
    const int s = std::max(0, int(recordingTime() * kFramesPerSecond));
    // Whole seconds, with at least 0.7 s after the last captured tenth.
    int n = kFramesPerSecond * ((s + 7 + kFramesPerSecond - 1) / kFramesPerSecond);
    // Inserted talk frames or a recording held past its limit can carry the time beyond the
    // buffer: the soundtrack never runs past it.
    n = std::min(n, audioFrameCapacity() / kSamplesPerFrame);
    // Each output frame stands for 4,410 samples, so 130 frames make a soundtrack of 573,300
    // samples, the same 13 s.
    currentAudioFrame_ = n * kSamplesPerFrame;

    auto baseLayer = timelines_.find(kBaseLayer);
    if (baseLayer == timelines_.end() || baseLayer->second.empty()) {
        // addImage appends only while recording, so the flag is raised just for this one call. The
        // lookup is repeated afterwards because append may have created the base timeline.
        recording_ = true;
        addImage(SoundAnimation::animationStartImagePath());
        recording_ = false;
        baseLayer = timelines_.find(kBaseLayer);
    }
    const Timeline* base = baseLayer == timelines_.end() ? nullptr : &baseLayer->second;
    const auto keys = getLayersKeys();
    // Frames before the first base entry show that entry too: if it begins at frame 3, frames 0 to
    // 2 use it as well.
    const AnimRecordingImage* current = base && !base->empty() ? &base->front() : nullptr;
    imagePaths_.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        if (base)
            if (const auto* best = getBestRecImageForFrame(i, *base))
                current = best;
        imagePaths_.push_back(genLayeredImageForBaseImage(current, keys, i));
    }
}

// Waits while stopRecording holds the lock, so a caller never sees a half-built list.
std::vector<AnimLayeredImage> AnimRecording::imagePaths() const {
    std::lock_guard lock(lock_);
    return imagePaths_;
}

// ---- audio

int AnimRecording::addAudio(const std::int16_t* samples, int count) {
    return addAudio(samples, count, false);
}

int AnimRecording::addAudio(const std::int16_t* samples, int count, bool forceAdd) {
    std::lock_guard lock(lock_);
    if (!forceAdd && (replaying_ || endTime_))
        return 0;
    if (!recording_ && !didAddSoundWhileNotRecording_) {
        didAddSoundWhileNotRecording_ = true;
        preRecSoundStartTime_ = clockTime();
    }
    // Null samples or a negative count store nothing. With 100 samples of room left, a call with
    // 512 stores the first 100 and answers 100.
    const int n = samples ? std::clamp(count, 0, audioFrameCapacity() - currentAudioFrame_) : 0;
    if (n > 0)
        std::memcpy(audioBuffer_.data() + currentAudioFrame_, samples, std::size_t(n) * sizeof(std::int16_t));
    currentAudioFrame_ += n;
    return n;
}

void AnimRecording::clearAudioBufferFromRecordingTime(bool force) {
    std::lock_guard lock(lock_);
    if (!force && (replaying_ || endTime_))
        return;
    if (force || recording_) {
        // Remembered because the update may move the write index back. Everything between the new
        // and the old index is then erased.
        const int old = currentAudioFrame_;
        updateAudioBufferFromRecordingTime(true);
        // Sound handed over ahead of the loudspeaker and cut short was never heard: it is erased.
        if (old > currentAudioFrame_)
            std::fill(audioBuffer_.begin() + currentAudioFrame_, audioBuffer_.begin() + old, std::int16_t(0));
        return;
    }
    currentAudioFrame_ = 0;
    // Lets the next addAudio note a fresh start time, which startRecording uses to work out how
    // much to drop.
    didAddSoundWhileNotRecording_ = false;
    if (addFullPreRecordingSound_) {
        timelines_.clear();
        startTime_ = clockTime();
        endTime_.reset();
    }
}

void AnimRecording::updateAudioBufferFromRecordingTime(bool force) {
    std::lock_guard lock(lock_);
    // The clamp is applied before the conversion to int, so a negative or overlong time cannot put
    // the index outside the buffer. A time of 2.5 s gives 110,250.
    if (force || recording_)
        currentAudioFrame_ = int(std::clamp<double>(recordingTime() * kAudioRate, 0, audioFrameCapacity()));
}

int AnimRecording::readAudioFromBuffer(std::int16_t* destination, std::int64_t startIndex, int count) const {
    std::lock_guard lock(lock_);
    if (!destination || startIndex < 0 || startIndex >= currentAudioFrame_ || count <= 0)
        return 0;
    // With 1,000 samples held, a read of 512 from index 900 copies 100. The 64-bit minimum keeps
    // the result within count, so it fits an int.
    const int n = int(std::min<std::int64_t>(count, currentAudioFrame_ - startIndex));
    std::memcpy(destination, audioBuffer_.data() + startIndex, std::size_t(n) * sizeof(std::int16_t));
    return n;
}

int AnimRecording::audioFrameCount() const {
    std::lock_guard lock(lock_);
    return currentAudioFrame_;
}

// ---- retained strings

#define TUFTIN_STRING_PROPERTY(getter, setter, member)                                                           \
    std::optional<std::string> AnimRecording::getter() const {                                                  \
        std::lock_guard strings(strings_);                                                                       \
        return member;                                                                                           \
    }                                                                                                            \
    void AnimRecording::setter(std::optional<std::string> value) {                                               \
        std::lock_guard strings(strings_);                                                                       \
        member = std::move(value);                                                                               \
    }

// The getters answer copies made under strings_, so a value already read stays intact when another
// thread sets a new one.
TUFTIN_STRING_PROPERTY(processedVideoPath, setProcessedVideoPath, processedVideoPath_)
TUFTIN_STRING_PROPERTY(processedPosterImagePath, setProcessedPosterImagePath, processedPosterImagePath_)
TUFTIN_STRING_PROPERTY(videoEndingFrame, setVideoEndingFrame, videoEndingFrame_)
TUFTIN_STRING_PROPERTY(currentImagePath, setCurrentImagePath, currentImagePath_)
#undef TUFTIN_STRING_PROPERTY

std::vector<std::string> AnimRecording::imageFinalPaths() const {
    std::lock_guard strings(strings_);
    return imageFinalPaths_;
}

void AnimRecording::setImageFinalPaths(std::vector<std::string> paths) {
    std::lock_guard strings(strings_);
    imageFinalPaths_ = std::move(paths);
}

std::shared_ptr<AnimRecordingDelegate> AnimRecording::delegate() const {
    std::lock_guard strings(strings_);
    // Null once the delegate is gone, as the recorder holds it only weakly. Otherwise the caller's
    // pointer keeps it alive during use.
    return delegate_.lock();
}

void AnimRecording::setDelegate(const std::shared_ptr<AnimRecordingDelegate>& delegate) {
    std::lock_guard strings(strings_);
    delegate_ = delegate;
}
