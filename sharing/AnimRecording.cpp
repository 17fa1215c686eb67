/*
 * Keeps a performance as one image timeline per layer plus a sample buffer of fixed size, all
 * measured from startTime_. Cutting out listening time and seeking work by shifting startTime_, so
 * later stamps change while entries already stored keep their times. A new recording resets the
 * run but carries over the last base picture shown while idle and the tail of the sound played
 * just before. The audio methods share one write index, which addAudio() advances and
 * clearAudioBufferFromRecordingTime() ties back to the clock.
 */
#include "sharing/AnimRecording.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

using platform::Clock;
using platform::DeviceProfile;

namespace {

// The sharing library's process-wide state.
struct SharingState {
    // Not recursive, and the AnimRecording constructor takes it through applicationId(), so a
    // recorder must not be built while it is held.
    std::mutex mutex;
    std::shared_ptr<AnimRecording> recording;
    std::string applicationId;
};

SharingState& state() {
    static SharingState s;
    return s;
}

double clockTime() {
    return Clock::shared().monotonic();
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
    // Two threads may both have found no recorder and built one; this second check keeps whichever
    // was stored first, and the other is dropped.
    std::lock_guard lock(s.mutex);
    if (!s.recording)
        s.recording = std::move(made);
    return s.recording;
}

std::shared_ptr<AnimRecording> AnimRecording::sharedRecordingIfMade() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.recording;
}

void AnimRecording::releaseSharedRecording() {
    // Declared before the lock so that it is destroyed after the mutex is released: if this is the
    // last reference, the recorder is torn down outside the lock.
    std::shared_ptr<AnimRecording> released;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    released = std::move(s.recording);
}

void AnimRecording::setApplicationId(std::string applicationId) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.applicationId = std::move(applicationId);
}

std::string AnimRecording::applicationId() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.applicationId;
}

void AnimRecording::resetForTesting() {
    releaseSharedRecording();
    setApplicationId({});
}

AnimRecording::AnimRecording() : startTime_(clockTime()) {
    maxRecordingTime_ = DeviceProfile::current().offers(DeviceProfile::kH264Encoding) ? 45 : 30;
    if (applicationId() == kShortLimitApplicationId)
        maxRecordingTime_ = 20;
    // Limits of 45, 30 and 20 s put the count-down at 36, 21 and 11 s.
    countDownStartTime_ = maxRecordingTime_ - 9;
    // For a 45 s limit this is 56 s of sound, or 2,469,600 samples.
    audioBuffer_.assign(std::size_t(maxRecordingTime_ + kAudioSpareSeconds) * kAudioRate, 0);
}

void AnimRecording::startRecording() {
    std::lock_guard lock(lock_);
    const double now = clockTime();
    // The sound played shortly before the start opens the soundtrack: of what was handed over,
    // the part older than the start by more than it lasts is dropped.
    int keep = 0;
    if (didAddSoundWhileNotRecording_) {
        const double elapsed = now - preRecSoundStartTime_;
        if (elapsed > 0) {
            // With 44,100 samples gathered and the first handed over 0.25 s ago, 11,025 have
            // already been heard and are dropped; the other 33,075 move to the front. When more
            // time has passed than the sound lasts, the cap drops it all.
            const int drop = int(std::min<double>(elapsed * kAudioRate, currentAudioFrame_));
            keep = currentAudioFrame_ - drop;
            if (keep > 0)
                std::memmove(audioBuffer_.data(), audioBuffer_.data() + drop,
                             std::size_t(keep) * sizeof(std::int16_t));
        }
        didAddSoundWhileNotRecording_ = false;
    }
    currentAudioFrame_ = std::max(keep, 0);
    // Silence past the write index matters because clearAudioBufferFromRecordingTime() can move
    // the index forward over samples nobody wrote.
    std::fill(audioBuffer_.begin() + currentAudioFrame_, audioBuffer_.end(), std::int16_t(0));
    recording_ = true;
    replaying_ = false;
    paused_ = false;
    endTime_.reset();
    timelines_.clear();
    lastBaseFrameTime_ = 0;
    startTime_ = now;
    listeningStart_.reset();
    hasListeningStartAudioFrame_ = false;
    if (lastImageBeforeRecording_)
        append(lastImageBeforeRecording_, 0, kBaseLayer, {}, 1);
}

void AnimRecording::markListeningStart() {
    std::lock_guard lock(lock_);
    if (!recording_ || paused_)
        return;
    listeningStart_ = clockTime();
    // This index stays valid after markListeningStop(), so the processed voice can still be copied
    // in at this point later.
    listeningStartAudioFrame_ = currentAudioFrame_;
    hasListeningStartAudioFrame_ = true;
}

void AnimRecording::markListeningStop() {
    std::lock_guard lock(lock_);
    if (!recording_ || paused_ || !listeningStart_)
        return;
    // Listening from 5 s to 8 s moves the start 3 s forward, so recordingTime() reads 5 again and
    // the next frame follows the last one without a gap.
    startTime_ += std::max(0.0, clockTime() - *listeningStart_);
    listeningStart_.reset();
}

bool AnimRecording::isListeningMarked() const {
    std::lock_guard lock(lock_);
    return listeningStart_.has_value();
}

int AnimRecording::listeningStartAudioFrame() const {
    std::lock_guard lock(lock_);
    return listeningStartAudioFrame_;
}

void AnimRecording::stopRecording() {
    std::lock_guard lock(lock_);
    // A stop mark set earlier is kept, so the recording's length does not grow between the mark
    // and this call. markRecordingStop() takes lock_ again, which works because it is recursive.
    if (!endTime_)
        markRecordingStop();
    recording_ = false;
    replaying_ = true;
}

void AnimRecording::reInitForNewRecording() {
    std::lock_guard lock(lock_);
    endTime_.reset();
    replaying_ = false;
}

void AnimRecording::setRecordingPaused(bool paused) {
    std::lock_guard lock(lock_);
    paused_ = paused;
}

double AnimRecording::recordingTime() const {
    std::lock_guard lock(lock_);
    return endTime_.value_or(clockTime()) - startTime_;
}

void AnimRecording::markRecordingStop() {
    std::lock_guard lock(lock_);
    endTime_ = clockTime();
    paused_ = false;
}

void AnimRecording::seekRecordingOneFrameForward() {
    std::lock_guard lock(lock_);
    startTime_ -= 0.1;
}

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
    // An idle overlay frame is lost; only the base picture is remembered, for startRecording() to
    // place at time 0.
    if (!recording_) {
        if (layer == kBaseLayer && path)
            lastImageBeforeRecording_ = path;
        return;
    }
    if (paused_)
        return;
    if (layer == kBaseLayer) {
        if (!path)
            return;
        const double time = recordingTime() + timestampCorrection;
        // Stored with its correction included, so an overlay that asks for the base frame's time
        // matches the entry exactly.
        lastBaseFrameTime_ = time;
        append(path, time, layer, position, opacity);
        return;
    }
    const double time =
        std::isnan(timestampCorrection) ? lastBaseFrameTime_ : recordingTime() + timestampCorrection;
    append(path, time, layer, position, opacity);
}

void AnimRecording::removeSublayersAtTheEnd() {
    // Read once so that every overlay ends at the same moment; after a stop mark this is the
    // marked time, however late the call comes.
    const double now = recordingTime();
    for (auto& [layer, timeline] : timelines_) {
        if (layer != kBaseLayer)
            timeline.push_back({std::nullopt, now, layer, {}, 1});
    }
}

AnimRecording::Timeline AnimRecording::timeline(int layer) const {
    auto found = timelines_.find(layer);
    return found == timelines_.end() ? Timeline{} : found->second;
}

void AnimRecording::append(const std::optional<std::string>& path, double time, int layer,
                           platform::Point position, double opacity) {
    timelines_[layer].push_back({path, time, layer, position, opacity});
}

int AnimRecording::addAudio(const std::int16_t* samples, int count) {
    return addAudio(samples, count, false);
}

int AnimRecording::addAudio(const std::int16_t* samples, int count, bool forceAdd) {
    std::lock_guard lock(lock_);
    if (!forceAdd && (replaying_ || endTime_))
        return 0;
    // Only the first idle call sets the time. Later chunks extend the same sound, and
    // startRecording() measures how much was heard from that first call.
    if (!recording_ && !didAddSoundWhileNotRecording_) {
        didAddSoundWhileNotRecording_ = true;
        preRecSoundStartTime_ = clockTime();
    }
    // The write index never passes the capacity, so the free room is never negative; a full buffer
    // or null samples store nothing.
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
    if (!force && !recording_) {
        currentAudioFrame_ = 0;
        didAddSoundWhileNotRecording_ = false;
        return;
    }
    const int old = currentAudioFrame_;
    // At 1.5 s the index becomes 66,150. If 88,200 samples had been handed over, the last 22,050
    // are erased; if fewer than 66,150, the gap stays as it is and the next sound still starts on
    // time.
    const int now = int(std::clamp<double>(recordingTime() * kAudioRate, 0, audioFrameCapacity()));
    // Sound handed over ahead of the loudspeaker and cut short was never heard: it is erased.
    if (old > now)
        std::fill(audioBuffer_.begin() + now, audioBuffer_.begin() + old, std::int16_t(0));
    currentAudioFrame_ = now;
}

int AnimRecording::readAudioFromBuffer(std::int16_t* destination, std::int64_t startIndex, int count) const {
    std::lock_guard lock(lock_);
    if (!destination || startIndex < 0 || startIndex >= currentAudioFrame_ || count <= 0)
        return 0;
    // The checks above leave at least one sample to read, and the minimum is taken in 64 bits
    // before narrowing, so a short tail gives a short count.
    const int n = int(std::min<std::int64_t>(count, currentAudioFrame_ - startIndex));
    std::memcpy(destination, audioBuffer_.data() + startIndex, std::size_t(n) * sizeof(std::int16_t));
    return n;
}

int AnimRecording::audioFrameCount() const {
    std::lock_guard lock(lock_);
    return currentAudioFrame_;
}
