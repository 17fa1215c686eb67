#pragma once

// AnimRecording: the shared performance recorder. While a recording runs, every frame the scene
// shows is added to a timeline per layer (layer 0 the base picture, higher layers overlays), with
// its time on the recording's clock, so a video can later be made of exactly what was seen.
// Times come from Clock::monotonic(): setting the wall clock does not move a recording.
//
// Audio: the player hands over everything it plays (44,100 Hz mono 16-bit) on its queue thread;
// while a recording runs it becomes the soundtrack at the write index, while idle it gathers as
// the sound played before the next recording. The sample buffer is made once, for the longest
// recording plus 11 seconds, and never grows; what does not fit is dropped.
//
// This is the part the scene engine calls; the video writers and listening marks grow the class
// in place. Main thread, except the audio entries, which any thread may call: they and the
// recording state they read are guarded by the recorder's own lock.
//
//   auto rec = AnimRecording::sharedRecording();
//   rec->startRecording();
//   rec->addImage("…/wave/0003.png");                   // base layer, now
//   rec->addImage(path, 1, {10, 20}, 1.0, -0.05);      // overlay, 50 ms earlier

#include "platform/core/Object.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class SoundProcessing;

class AnimRecording : public platform::Object {
public:
    static constexpr int kBaseLayer = 0;
    static constexpr int kAudioRate = 44100;
    // Room in the sample buffer beyond the longest recording.
    static constexpr int kAudioSpareSeconds = 11;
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
    // The shared recorder when one was made, else null; never makes one (the player's queue
    // thread asks this, so a recorder is never built there).
    static std::shared_ptr<AnimRecording> sharedRecordingIfMade();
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
    bool isAnimationReplay() const { return replaying_; }
    bool recordingPaused() const { return paused_; }
    void setRecordingPaused(bool paused);

    // Seconds from the start to now, or to the stop mark once one is set.
    double recordingTime() const;
    // Sets the stop mark now and un-pauses a paused recording.
    void markRecordingStop();
    bool isEndTimeSet() const { return endTime_.has_value(); }
    // The recording time moves 0.1 s forward (the start moves back).
    void seekRecordingOneFrameForward();

    // Listening marks: the time the user spends speaking before the character repeats is cut out
    // of the recording. While recording and not paused, markListeningStart remembers when (and at
    // which sample of the soundtrack) listening began; markListeningStop, once listening began,
    // moves the recording's start forward by the listening time and forgets the mark.
    void markListeningStart();
    void markListeningStop();
    bool isListeningMarked() const;
    // Copies the processor's processed voice into the soundtrack from the sample at which
    // listening began, each sample repeated by the engine's upsample factor when it is 2 or more,
    // as far as the buffer holds. Answers the samples written; 0 when this recording has no
    // listening start.
    int addAudioFromSoundProcessingBufferToSoundStartMark(const SoundProcessing& processor);
    // The soundtrack sample at which listening began (44,100 Hz).
    int listeningStartAudioFrame() const;

    // A frame on the base layer at position (0, 0), opacity 1.
    void addImage(const std::optional<std::string>& path);
    void addImage(const std::optional<std::string>& path, double timestampCorrection);
    void addImage(const std::optional<std::string>& path, int layer, platform::Point position,
                  double opacity);
    // While recording and not paused: appends {path or the null marker, recording time +
    // correction, layer, position, opacity} to the layer's timeline. On the base layer a missing
    // path is ignored and the time is kept as the last base-frame time; on an overlay a
    // correction that is not a number takes the last base-frame time. While not recording only a
    // base-layer path is kept, as the picture shown before the next recording.
    void addImage(const std::optional<std::string>& path, int layer, platform::Point position, double opacity,
                  double timestampCorrection);

    // Appends what the player has just played (as addAudio(samples, count, false)).
    int addAudio(const std::int16_t* samples, int count);
    // Unless forced: nothing (0) during a replay or after the stop mark. While idle the first call
    // notes the time as the start of the pre-recording sound. Stores at most the free room and
    // answers the samples stored.
    int addAudio(const std::int16_t* samples, int count, bool forceAdd);
    // Sent (unforced) when the player starts a sound. Unless forced, nothing during a replay or
    // after the stop mark. While recording (or forced) the write index moves to the current
    // recording time, and the samples handed over ahead of it are zeroed; while idle the
    // pre-recording sound is emptied, so it always begins with the latest sound.
    void clearAudioBufferFromRecordingTime(bool force);
    // Copies recorded samples from `startIndex`, at most up to the last recorded one, and answers
    // how many; 0 when the start is at or past the end.
    int readAudioFromBuffer(std::int16_t* destination, std::int64_t startIndex, int count) const;
    // Samples held (the write index) and the buffer's capacity.
    int audioFrameCount() const;
    int audioFrameCapacity() const { return int(audioBuffer_.size()); }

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

    // Lock order: taken alone; nothing is called out while it is held.
    mutable std::recursive_mutex lock_;

    double maxRecordingTime_ = 30;
    double countDownStartTime_ = 21;
    bool recording_ = false;
    bool replaying_ = false;
    bool paused_ = false;
    double startTime_ = 0;          // monotonic
    std::optional<double> listeningStart_; // monotonic; the listening mark
    int listeningStartAudioFrame_ = 0;
    bool hasListeningStartAudioFrame_ = false; // a listening start was marked in this recording
    std::optional<double> endTime_; // monotonic; the stop mark
    std::map<int, Timeline> timelines_;
    double lastBaseFrameTime_ = 0;
    std::optional<std::string> lastImageBeforeRecording_;
    std::optional<std::string> videoEndingFrame_;

    std::vector<std::int16_t> audioBuffer_; // made once: the longest recording plus the spare seconds
    int currentAudioFrame_ = 0;             // the write index: samples held
    bool didAddSoundWhileNotRecording_ = false;
    double preRecSoundStartTime_ = 0; // monotonic
};
