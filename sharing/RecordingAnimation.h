#pragma once

// RecordingAnimation: the animation that replays a recorded performance on the scene: the
// recording's base-layer frames, one per 0.1 s step of the recording (a step shows the last
// frame added at or before its time), played once. While it plays the scene starts nothing else.

#include "scene/SoundAnimation.h"

#include <memory>

class AnimRecording;

class RecordingAnimation : public SoundAnimation {
public:
    static constexpr const char* kFolderName = "Oskel_Recording";
    static constexpr double kSlowDeviceSoundSyncCorrection = 0.2;

    static std::shared_ptr<RecordingAnimation>
    initWithRecording(const std::shared_ptr<AnimRecording>& recording);

    // The base correction, plus 0.2 s on the oldest devices (scale-1 phones).
    double getSoundSyncFixedCorrection() override;

    // The base-layer frame paths at 0.1 s steps over `duration` seconds of the timeline.
    static std::vector<std::string>
    framesAtSteps(const std::vector<std::pair<double, std::string>>& baseFrames, double duration);

    std::string className() const override { return "RecordingAnimation"; }
};
