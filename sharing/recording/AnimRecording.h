#pragma once

// AnimRecording: the shared performance recorder. While a recording runs, every frame the scene
// shows is added to a timeline per layer (layer 0 the base picture, higher layers overlays), with
// its time on the recording's clock, and every sample the player plays goes into the soundtrack.
// The stop turns them into output frames at 10 per second and a soundtrack of the same whole
// seconds, which the replay and the video writers consume. Times come from Clock::monotonic():
// setting the wall clock does not move a recording.
//
// The recording's timeline is not wall-clock time: the time the character listens (and a pause)
// is cut out, and the scene may move it one frame period forward at once.
//
// Audio: the player hands over everything it plays (44,100 Hz mono 16-bit) on its queue thread;
// while a recording runs it becomes the soundtrack at the write index, while idle it gathers as
// the sound played before the next recording. The sample buffer is made once, for the longest
// recording plus 11 seconds, and never grows; what does not fit is dropped.
//
// Threads: the control, timeline, mark and frame entries run on the main thread; addAudio and
// readAudioFromBuffer on the player's thread; the conversion thread reads the output frames,
// the soundtrack and the flags. The recursive lock is held by start, stop (the whole frame
// build), pause, clear and append; the flags read across threads are atomic, the strings sit
// under a small mutex of their own. The player keeps the recorder alive per callback through
// sharedRecordingIfMade(), so releasing the shared recorder never frees one in use.
//
//   auto rec = AnimRecording::sharedRecording();
//   rec->startRecording();
//   rec->addImage("…/wave/0003.png");                   // base layer, now
//   rec->addImage(path, 1, {10, 20}, 1.0, -0.05);      // overlay, 50 ms earlier
//   rec->stopRecording();                              // rec->imagePaths(): the output frames

#include "scene/voice/SceneRecorder.h"
#include "sharing/recording/AnimLayeredImage.h"
#include "sharing/recording/AnimRecordingImage.h"
#include "sharing/recording/AviWriter.h"

#include "platform/audio/AudioStreamFormat.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/core/ZeroPagesAllocator.h"
#include "platform/graphics/Geometry.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class SoundProcessing;
class AnimRecordingDelegate;
class VideoFrameComposer;
namespace platform {
class Image;
}

class AnimRecording : public platform::Object, public SceneRecorder {
public:
    static constexpr int kBaseLayer = SceneRecorder::kBaseLayer;
    static constexpr int kAudioRate = 44100;
    static constexpr int kFramesPerSecond = 10;
    static constexpr int kSamplesPerFrame = kAudioRate / kFramesPerSecond;
    // Room in the sample buffer beyond the longest recording.
    static constexpr int kAudioSpareSeconds = 11;
    static constexpr const char* kShortLimitApplicationId = "NivelTuftin";
    // Overlay layers from this index on run on their own clock (see ffLayersTimeStampsWhenListening).
    static constexpr int kFirstUnlinkedLayer = 1000;

    using TimelineEntry = AnimRecordingImage;
    using Timeline = std::vector<TimelineEntry>;

    // Video conversion states (videoConvertStatus).
    enum ConvertStatus { kConvertNever = 0, kConvertRunning = 1, kConvertDone = 2, kConvertFailed = 3 };

    // The shared recorder, made on first use (which reads the length limits from the device).
    static std::shared_ptr<AnimRecording> sharedRecording();
    // The shared recorder when one was made, else null; never makes one (the player's queue
    // thread asks this, so a recorder is never built there).
    static std::shared_ptr<AnimRecording> sharedRecordingIfMade();
    // The next sharedRecording() makes a new one.
    static void releaseSharedRecording();
    // The id of the running application: the application delegate's currentAppID() when one is
    // installed (setting it here sets the delegate's), else the id set here for tests.
    static void setApplicationId(std::string applicationId);
    static std::string applicationId();
    // The limits the scene's recording loop reads: 45 and 35 before the first recorder, then
    // set by each new one.
    static int gMaxRecordingSeconds();
    static int gRecordingCountDownSeconds();
    // Test-only: no shared recorder, no application id, the limits back to 45 and 35.
    static void resetForTesting();
    // The scene engine feeds this shared recorder (sharedRecording, sharedRecordingIfMade).
    static void installAsSceneRecorder();

    AnimRecording();

    // Length limits in seconds: 45 when the device can encode video, else 30, or 20 for the
    // application id "NivelTuftin". The count-down starts 9 s before the maximum.
    double maxRecordingTime() const override { return maxRecordingTime_; }
    double countDownStartTime() const override { return countDownStartTime_; }
    // Videos are H.264 MP4 (true) or MJPEG AVI; chosen once, at creation.
    bool isFFmpegVideo() const { return isFFmpegVideo_; }

    // ---- recording control and timeline (main thread)
    // A new recording from now (the pre-recording sound trimmed to the start, timelines and
    // output frames cleared); the base picture shown last before the start opens the base
    // timeline. A paused start opens a listening interval at once.
    void startRecording() override;
    // Ends the recording (marking the stop now when no mark is set), switches to replay and
    // builds the output frames and the soundtrack's length.
    void stopRecording() override;
    // Clears the stop mark and the replay state.
    void reInitForNewRecording() override;

    bool isRecording() const override { return recording_; }
    bool isReplaying() const { return replaying_; }
    bool isAnimationReplay() const { return replaying_; }
    bool recordingPaused() const override { return paused_; }
    // A pause is cut out of the timeline like a listening interval.
    void setRecordingPaused(bool paused);

    // Seconds from the start to now, or to the stop mark once one is set.
    double recordingTime() const override;
    // Seconds from the last listening start to now, or to the stop mark.
    double listeningTime() const;
    double recordingTimeToTimeStamp(double monotonicTime) const;
    // Sets the stop mark now and un-pauses a paused recording.
    void markRecordingStop() override;
    bool isEndTimeSet() const override;
    // The recording time moves 0.1 s (or the given seconds) forward: the start moves back.
    void seekRecordingOneFrameForward() override;
    void seekRecordingForward(double seconds);

    // Listening marks: the time the user speaks before the character repeats is cut out of the
    // recording. markListeningStart (recording, not paused) notes the time and the sound start
    // mark (the recording time in samples); markListeningStop moves the start forward by the
    // listening time.
    void markListeningStart() override;
    void markListeningStop() override;
    void markListeningCancelled();
    bool isListeningMarked() const;
    // Copies the processor's processed voice into the soundtrack at the sound start mark, each
    // sample repeated by the engine's upsample factor when it is 2 or more, as far as the buffer
    // holds. Answers the samples written; 0 without a mark. The write index stays (the stop sets
    // the soundtrack's length).
    int addAudioFromSoundProcessingBufferToSoundStartMark(const SoundProcessing& processor) override;
    // The sound start mark (44,100 Hz samples); -1 when none.
    int listeningStartAudioFrame() const;

    // ---- frames (main thread)
    // A frame on the base layer at position (0, 0), opacity 1.
    void addImage(const std::optional<std::string>& path) override;
    void addImage(const std::optional<std::string>& path, double timestampCorrection) override;
    void addImage(const std::optional<std::string>& path, int layer, platform::Point position,
                  double opacity) override;
    // While recording and not paused: appends {path or the null marker, recording time +
    // correction, layer, position, opacity} to the layer's timeline. On the base layer a missing
    // path is ignored and the time is kept as the last base-frame time; on an overlay a
    // correction that is not a number takes the last base-frame time. While not recording a
    // base-layer path (none included) is kept as the picture shown before the next recording.
    void addImage(const std::optional<std::string>& path, int layer, platform::Point position, double opacity,
                  double timestampCorrection) override;
    void addCurrentImage() {}
    // Ends every overlay layer with the null marker at the current recording time.
    void removeSublayersAtTheEnd();
    // Drops base entries later than the recording time and hides later overlay entries.
    void removeAllFramesPastRecordingTime();

    static std::string getLayerKey(int layer);
    static bool isLayerLinkedToBaseLayer(int layer) { return layer < kFirstUnlinkedLayer; }
    static bool isLayerKeyLinkedToBaseLayer(const std::string& key) { return key.size() < 4; }
    static bool isLayerSemiLinkedToBaseLayer(int layer) { return layer > 9999; }
    // Layer keys in numeric order.
    std::vector<std::string> getLayersKeys() const;
    // "<parent folder>/<file name>"; "NSNull" for no path.
    static std::string getAnimFolderWithFileName(const std::optional<std::string>& path);
    double getLayerTotalListeningTime(const std::string& key) const;

    // The most recently added entry whose frame period has begun by frame i; none when no entry.
    static const AnimRecordingImage* getBestRecImageForFrame(int frame, const Timeline& layer);
    // Output frame i of the base entry and every overlay's best entry (keys in order).
    AnimLayeredImage genLayeredImageForBaseImage(const AnimRecordingImage* base,
                                                 const std::vector<std::string>& keys, int frame) const;
    // The output frames of the finished recording (a copy; any thread).
    std::vector<AnimLayeredImage> imagePaths() const;

    // ---- audio
    // Appends what the player has just played (as addAudio(samples, count, false)).
    int addAudio(const std::int16_t* samples, int count) override;
    // Unless forced: nothing (0) during a replay or after the stop mark. While idle the first call
    // notes the time as the start of the pre-recording sound. Stores at most the free room and
    // answers the samples stored.
    int addAudio(const std::int16_t* samples, int count, bool forceAdd);
    // Sent (unforced) when the player starts a sound. Unless forced, nothing during a replay or
    // after the stop mark. While recording (or forced) the write index moves to the current
    // recording time, and the samples handed over ahead of it are zeroed; while idle the
    // pre-recording sound is emptied, so it always begins with the latest sound.
    void clearAudioBufferFromRecordingTime(bool force) override;
    // While recording (or forced): the write index = the recording time in samples.
    void updateAudioBufferFromRecordingTime(bool force);
    // Copies recorded samples from `startIndex`, at most up to the last recorded one, and answers
    // how many; 0 when the start is at or past the end.
    int readAudioFromBuffer(std::int16_t* destination, std::int64_t startIndex, int count) const override;
    // Samples held (the write index) and the buffer's capacity.
    int audioFrameCount() const;
    int audioFrameCapacity() const { return int(audioBuffer_.size()); }

    // ---- files (Caches/"qzarc", "qzarl")
    static std::string documentsPathAR(const std::optional<std::string>& name = std::nullopt);
    static std::string layersPathAR(const std::optional<std::string>& name = std::nullopt);
    static std::string documentsPathAR_old(const std::optional<std::string>& name = std::nullopt);
    // "AR_Video.mp4" or "AR_Video.avi" in Caches/"qzarc".
    std::string videoRecordingPath() const;
    // The soundtrack as a WAVE file, written under a temporary name and renamed when whole.
    // Throws CAXException ("AudioFileCreateWithURL failed" / "AudioFileWrite failed").
    void writeSoundToWAVFileMono(const std::string& path, const platform::AudioStreamFormat& format) const;
    // The same with every sample twice, as a two-channel file.
    void writeSoundToWAVFile(const std::string& path, const platform::AudioStreamFormat& format) const;
    // Caches/"qzarc" made anew with "AR_Audio.wav", optionally its AAC copy "AR_Audio.caf" and
    // the "AR_%04d.jpg" links to the conversion's frames. False on any failure (logged).
    bool writeFilesForVideoEncodingFFMPEG(bool frames, bool aac);
    static void deleteLayersDir();
    static void deleteFilesForVideoEncoding();

    // ---- video conversion (on a thread of the caller's; see AnimRecordingConversion.cpp)
    static constexpr const char* kConvertVideoStart = "kConvertVideoStart";
    static constexpr const char* kConvertVideoProgress = "kConvertVideoProgress";
    static constexpr const char* kConvertVideoProgressVal = "kConvertVideoProgressVal";
    // Renders the finished recording into videoRecordingPath(): status 1 while it runs, then 2
    // (isVideoProcessed, processedVideoPath) or 3 (failed or cancelled). Returns at once while
    // the video is processed or another conversion runs. Progress goes to the delegate on the
    // main thread (the conversion waits), then as "kConvertVideoProgress"; never call it on the
    // main thread of a running loop that must stay responsive.
    void writeFilesForVideoEncoding(const std::shared_ptr<AnimRecordingDelegate>& delegate);
    // The output frame size in pixels for this device and path.
    platform::Size videoFrameSize() const;
    // Reports progress for `frame` frames written: base + factor x frame / frame count, at most 1.
    void updateProgress(int frame);
    static void postNotificationOnMainThread(const std::string& name, platform::Dictionary userInfo = {});
    static void postNotification(const std::string& name, platform::Dictionary userInfo = {});
    // One second of soundtrack per ten frames from sample `index`, only while that much remains:
    // answers the samples added (0 when too few remain).
    int addAudioToMJPEG(int index, avi_writer* avi, const avi_audio_format& format, int imgFramesCount) const;

    // ---- frame rendering (any thread)
    // The frame's base image (in points, scale 1) with the back image centred under it and the
    // overlays over it; null when the base image cannot be loaded.
    static std::shared_ptr<platform::Image> mergeLayers(const AnimLayeredImage& frame);
    static std::shared_ptr<platform::Image> mergeLayers(const AnimLayeredImage& frame,
                                                        const std::shared_ptr<platform::Image>& backImage);
    // JPEG of the image at exactly size pixels (quality 0.7 for H.264, 0.4 for AVI).
    platform::Data resizeAndRecompressImageFrame(const platform::Image& image, platform::Size size) const;
    // Renders the frame to a JPEG in Caches/"qzarl": "VideoFrame%03d.jpg" with overlays, else a
    // resized base image reused by later frames. The path, and its data in `outData`; none when
    // an image cannot be loaded.
    std::optional<std::string> getJpgDataForLayeredImage(const AnimLayeredImage& frame, platform::Size size,
                                                         int frameNumber, platform::Data* outData) const;
    static std::shared_ptr<platform::Image> imageByCropping(const platform::Image& image, const platform::Rect& rect);

    // ---- conversion state (read and written across threads)
    bool isVideoProcessed() const { return isVideoProcessed_; }
    void setIsVideoProcessed(bool processed) { isVideoProcessed_ = processed; }
    std::optional<std::string> processedVideoPath() const;
    void setProcessedVideoPath(std::optional<std::string> path);
    std::optional<std::string> processedPosterImagePath() const;
    void setProcessedPosterImagePath(std::optional<std::string> path);
    bool cancelVideoConversion() const { return cancelVideoConversion_; }
    void setCancelVideoConversion(bool cancel) { cancelVideoConversion_ = cancel; }
    int videoConvertStatus() const { return videoConvertStatus_; }
    void setVideoConvertStatus(int status) { videoConvertStatus_ = status; }
    std::shared_ptr<AnimRecordingDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<AnimRecordingDelegate>& delegate);
    float progressBarBase() const { return progressBarBase_; }
    float progressBarCurrentFactor() const { return progressBarCurrentFactor_; }
    void setProgressBar(float base, float factor) {
        progressBarBase_ = base;
        progressBarCurrentFactor_ = factor;
    }
    int recordingTransform() const { return recordingTransform_; }
    void setRecordingTransform(int transform) { recordingTransform_ = transform; }
    int recordingAspectRatio() const { return recordingAspectRatio_; }
    void setRecordingAspectRatio(int ratio) { recordingAspectRatio_ = ratio; }
    // The frame list of a running conversion (the output frames, plus its end card).
    std::vector<std::string> imageFinalPaths() const;
    void setImageFinalPaths(std::vector<std::string> paths);

    std::optional<std::string> videoEndingFrame() const;
    void setVideoEndingFrame(std::optional<std::string> path) override;
    std::optional<std::string> currentImagePath() const;
    void setCurrentImagePath(std::optional<std::string> path);

    // ---- options (off by default; nothing in the product turns them on)
    // The whole pre-recording sound and its frames open the recording.
    bool addFullPreRecordingSound() const { return addFullPreRecordingSound_; }
    void setAddFullPreRecordingSound(bool on) { addFullPreRecordingSound_ = on; }
    // Unlinked overlay layers (index 1000 and up) keep their own time through listening.
    bool ffLayersTimeStampsWhenListening() const { return ffLayersTimeStampsWhenListening_; }
    void setFfLayersTimeStampsWhenListening(bool on) { ffLayersTimeStampsWhenListening_ = on; }

    // Read-only views for tests and tools.
    const std::map<int, Timeline>& timelines() const { return timelines_; }
    Timeline timeline(int layer) const;
    std::optional<std::string> lastImageBeforeRecording() const;
    double lastBaseFrameTime() const { return lastBaseFrameTime_; }

    std::string className() const override { return "AnimRecording"; }

private:
    void append(const std::optional<std::string>& path, double time, int layer, platform::Point position,
                double opacity);
    double clockOrEnd() const;
    void observeApplicationTermination();
    void processImagesWithTime();
    void writeWave(const std::string& path, const platform::AudioStreamFormat& format, int channels) const;
    bool writeAviFile(const std::vector<AnimLayeredImage>& frames, platform::Size size);
    bool writeMp4File(const std::vector<AnimLayeredImage>& frames, platform::Size size);
    // getJpgDataForLayeredImage, loading and merging through the conversion's composer when given.
    std::optional<std::string> jpgDataForLayeredImage(const AnimLayeredImage& frame, platform::Size size,
                                                      int frameNumber, platform::Data* outData,
                                                      VideoFrameComposer* composer) const;
    // Renames a video written whole to videoRecordingPath(), else removes it.
    bool publishVideoFile(const std::string& temporary, bool whole);
    std::atomic<int> progressFrameCount_{0};

    // Lock order: the recorder's lock, then strings_; nothing else is called out while held.
    mutable std::recursive_mutex lock_;
    mutable std::mutex strings_;

    double maxRecordingTime_ = 30;
    double countDownStartTime_ = 21;
    bool isFFmpegVideo_ = false;
    std::atomic<bool> recording_{false};
    std::atomic<bool> replaying_{false};
    std::atomic<bool> paused_{false};
    double startTime_ = 0; // monotonic time of recording time 0
    double startListeningTime_ = 0;
    int startListeningAudioFrame_ = -1;
    bool didStartToListen_ = false;
    std::optional<double> endTime_; // monotonic; the stop mark
    std::map<int, Timeline> timelines_;
    std::map<std::string, double> layerTotalListeningTime_;
    double lastBaseFrameTime_ = 0;
    std::vector<AnimLayeredImage> imagePaths_;

    // Made once: the longest recording plus the spare seconds, of zero pages a recording fills.
    std::vector<std::int16_t, platform::ZeroPagesAllocator<std::int16_t>> audioBuffer_;
    int currentAudioFrame_ = 0;             // the write index: samples held
    bool didAddSoundWhileNotRecording_ = false;
    double preRecSoundStartTime_ = 0; // monotonic

    std::atomic<bool> addFullPreRecordingSound_{false};
    std::atomic<bool> ffLayersTimeStampsWhenListening_{false};
    std::atomic<bool> isVideoProcessed_{false};
    std::atomic<bool> cancelVideoConversion_{false};
    std::atomic<int> videoConvertStatus_{kConvertNever};
    std::atomic<float> progressBarBase_{0};
    std::atomic<float> progressBarCurrentFactor_{1};
    std::atomic<int> recordingTransform_{0};
    std::atomic<int> recordingAspectRatio_{0};

    // Under strings_.
    std::optional<std::string> lastImageBeforeRecording_;
    std::optional<std::string> videoEndingFrame_;
    std::optional<std::string> processedVideoPath_;
    std::optional<std::string> processedPosterImagePath_;
    std::optional<std::string> currentImagePath_;
    std::vector<std::string> imageFinalPaths_;
    std::weak_ptr<AnimRecordingDelegate> delegate_;
};
