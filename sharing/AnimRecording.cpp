#include "sharing/AnimRecording.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Clock.h"

#include <cmath>
#include <mutex>

using platform::Clock;
using platform::DeviceProfile;

namespace {

// The sharing library's process-wide state.
struct SharingState {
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
    std::lock_guard lock(s.mutex);
    if (!s.recording)
        s.recording = std::move(made);
    return s.recording;
}

void AnimRecording::releaseSharedRecording() {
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
    countDownStartTime_ = maxRecordingTime_ - 9;
}

void AnimRecording::startRecording() {
    recording_ = true;
    replaying_ = false;
    paused_ = false;
    endTime_.reset();
    timelines_.clear();
    lastBaseFrameTime_ = 0;
    startTime_ = clockTime();
    if (lastImageBeforeRecording_)
        append(lastImageBeforeRecording_, 0, kBaseLayer, {}, 1);
}

void AnimRecording::stopRecording() {
    if (!endTime_)
        markRecordingStop();
    recording_ = false;
    replaying_ = true;
}

void AnimRecording::reInitForNewRecording() {
    endTime_.reset();
    replaying_ = false;
}

double AnimRecording::recordingTime() const {
    return endTime_.value_or(clockTime()) - startTime_;
}

void AnimRecording::markRecordingStop() {
    endTime_ = clockTime();
    paused_ = false;
}

void AnimRecording::seekRecordingOneFrameForward() {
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
        lastBaseFrameTime_ = time;
        append(path, time, layer, position, opacity);
        return;
    }
    const double time =
        std::isnan(timestampCorrection) ? lastBaseFrameTime_ : recordingTime() + timestampCorrection;
    append(path, time, layer, position, opacity);
}

void AnimRecording::removeSublayersAtTheEnd() {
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
