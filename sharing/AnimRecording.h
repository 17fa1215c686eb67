#pragma once

// AnimRecording: the shared performance recorder. While a recording runs, every frame the scene
// shows is added to a timeline per layer (layer 0 the base picture, higher layers overlays), with
// its time on the recording's clock, so a video can later be made of exactly what was seen.
// Times come from Clock::monotonic(): setting the wall clock does not move a recording.
//
// This is the part the scene engine calls; the video writers, audio and listening marks grow
// the class in place. Main thread.
//
//   auto rec = AnimRecording::sharedRecording();
//   rec->startRecording();
//   rec->addImage("…/wave/0003.png");                   // base layer, now
//   rec->addImage(path, 1, {10, 20}, 1.0, -0.05);      // overlay, 50 ms earlier

#include "platform/core/Object.h"
#include "platform/graphics/Geometry.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AnimRecording : public platform::Object {
public:
    static constexpr int kBaseLayer = 0;
    static constexpr const char* kShortLimitApplicationId = "NivelTuftin";

    // One entry of a layer's timeline: from `time` on, the layer shows `path`; no path (the null
    // marker) means the layer shows nothing from then on.
    struct TimelineEntry {
        std::optional<std::string> path;
        double time = 0;
        int layer = 0;
        platform::Point position;
        double opacity = 1;
        friend bool operator==(const TimelineEntry&, const TimelineEntry&) = default;
    };
    using Timeline = std::vector<TimelineEntry>;

    // The shared recorder, made on first use (which reads the length limits from the device).
    static std::shared_ptr<AnimRecording> sharedRecording();
    // The next sharedRecording() makes a new one.
    static void releaseSharedRecording();
    // The id of the running application; the recorder made after it is set uses it for its limits.
    static void setApplicationId(std::string applicationId);
    static std::string applicationId();
    // Test-only: no shared recorder, no application id.
    static void resetForTesting();

    AnimRecording();

    // Length limits in seconds: 45 when the device can encode H.264, else 30; 20 for the
    // application id "NivelTuftin". The count-down starts 9 s before the maximum.
    double maxRecordingTime() const { return maxRecordingTime_; }
    double countDownStartTime() const { return countDownStartTime_; }

    // A new recording from now: timelines cleared, the stop mark and the replay state reset; the
    // base picture shown last before the start opens the base timeline at time 0.
    void startRecording();
    // Ends the recording (marking the stop now when no mark is set) and switches to replay.
    void stopRecording();
    // Clears the stop mark and the replay state.
    void reInitForNewRecording();

    bool isRecording() const { return recording_; }
    bool isReplaying() const { return replaying_; }
    bool recordingPaused() const { return paused_; }
    void setRecordingPaused(bool paused) { paused_ = paused; }

    // Seconds from the start to now, or to the stop mark once one is set.
    double recordingTime() const;
    // Sets the stop mark now and un-pauses a paused recording.
    void markRecordingStop();
    bool isEndTimeSet() const { return endTime_.has_value(); }
    // The recording time moves 0.1 s forward (the start moves back).
    void seekRecordingOneFrameForward();

    // A frame on the base layer at position (0, 0), opacity 1.
    void addImage(const std::optional<std::string>& path);
    void addImage(const std::optional<std::string>& path, double timestampCorrection);
    void addImage(const std::optional<std::string>& path, int layer, platform::Point position, double opacity);
    // While recording and not paused: appends {path or the null marker, recording time +
    // correction, layer, position, opacity} to the layer's timeline. On the base layer a missing
    // path is ignored and the time is kept as the last base-frame time; on an overlay a
    // correction that is not a number takes the last base-frame time. While not recording only a
    // base-layer path is kept, as the picture shown before the next recording.
    void addImage(const std::optional<std::string>& path, int layer, platform::Point position, double opacity,
                  double timestampCorrection);

    const std::optional<std::string>& videoEndingFrame() const { return videoEndingFrame_; }
    void setVideoEndingFrame(std::optional<std::string> path) { videoEndingFrame_ = std::move(path); }
    // Ends every overlay layer with the null marker at the current recording time.
    void removeSublayersAtTheEnd();

    // Read-only views for tests and tools.
    const std::map<int, Timeline>& timelines() const { return timelines_; }
    Timeline timeline(int layer) const;
    const std::optional<std::string>& lastImageBeforeRecording() const { return lastImageBeforeRecording_; }
    double lastBaseFrameTime() const { return lastBaseFrameTime_; }

    std::string className() const override { return "AnimRecording"; }

private:
    void append(const std::optional<std::string>& path, double time, int layer, platform::Point position,
                double opacity);

    double maxRecordingTime_ = 30;
    double countDownStartTime_ = 21;
    bool recording_ = false;
    bool replaying_ = false;
    bool paused_ = false;
    double startTime_ = 0;             // monotonic
    std::optional<double> endTime_;    // monotonic; the stop mark
    std::map<int, Timeline> timelines_;
    double lastBaseFrameTime_ = 0;
    std::optional<std::string> lastImageBeforeRecording_;
    std::optional<std::string> videoEndingFrame_;
};
