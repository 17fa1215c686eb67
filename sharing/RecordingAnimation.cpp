#include "sharing/RecordingAnimation.h"

#include "sharing/recording/AnimRecording.h"

#include "platform/device/DeviceProfile.h"

#include <cmath>

std::shared_ptr<RecordingAnimation>
RecordingAnimation::initWithRecording(const std::shared_ptr<AnimRecording>& recording) {
    auto animation = std::make_shared<RecordingAnimation>();
    animation->setImagesFolderName(kFolderName);
    animation->setRepeatCount(1);
    if (!recording)
        return animation;
    std::vector<std::pair<double, std::string>> base;
    for (const auto& entry : recording->timeline(AnimRecording::kBaseLayer)) {
        if (entry.path)
            base.emplace_back(entry.time, *entry.path);
    }
    animation->setImages(framesAtSteps(base, recording->recordingTime()));
    return animation;
}

std::vector<std::string>
RecordingAnimation::framesAtSteps(const std::vector<std::pair<double, std::string>>& baseFrames,
                                  double duration) {
    std::vector<std::string> frames;
    if (baseFrames.empty())
        return frames;
    const int steps = std::max(1, static_cast<int>(std::ceil(duration / kFrameInterval - 1e-9)));
    std::size_t next = 0;
    std::string shown = baseFrames.front().second;
    for (int step = 0; step < steps; ++step) {
        const double time = step * kFrameInterval + 1e-9;
        while (next < baseFrames.size() && baseFrames[next].first <= time)
            shown = baseFrames[next++].second;
        frames.push_back(shown);
    }
    return frames;
}

double RecordingAnimation::getSoundSyncFixedCorrection() {
    const double base = SoundAnimation::getSoundSyncFixedCorrection();
    return platform::DeviceProfile::current().kind() == platform::DeviceProfile::Kind::Phone
               ? base + kSlowDeviceSoundSyncCorrection
               : base;
}
