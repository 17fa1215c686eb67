#pragma once

// SceneRecorder: what the scene engine hands to the performance recorder while a video is being
// recorded (the frames it shows, the sound the player plays, the listening marks) and asks of it
// (is one running, its times). The recorder lives in a later library; the application installs
// where its shared recorder comes from before any scene is built. Until then (and in tests that
// install none) a recorder that never records answers: nothing is kept, nothing is running.
//
// Threads: install() before any audio runs; shared() on the main thread (it may make the
// recorder); sharedIfMade() from the player's queue thread, which never makes one. The answers of
// the installed functions are kept alive by the caller for the call, so releasing the shared
// recorder never frees one in use.

#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class SoundProcessing;

class SceneRecorder {
public:
    // The base picture's layer; overlays are higher.
    static constexpr int kBaseLayer = 0;

    using Source = std::shared_ptr<SceneRecorder> (*)();

    virtual ~SceneRecorder() = default;

    // The shared recorder, made on first use by the installed source; the idle one when none is
    // installed.
    static std::shared_ptr<SceneRecorder> shared();
    // The shared recorder when one was made, else null; never makes one.
    static std::shared_ptr<SceneRecorder> sharedIfMade();
    // Where the shared recorder comes from; null sources put the idle recorder back.
    static void install(Source shared, Source sharedIfMade);

    // ---- control and timeline (main thread)
    virtual void startRecording() {}
    virtual void stopRecording() {}
    virtual void reInitForNewRecording() {}
    virtual bool isRecording() const { return false; }
    virtual bool recordingPaused() const { return false; }
    virtual double recordingTime() const { return 0; }
    virtual double maxRecordingTime() const { return 0; }
    virtual double countDownStartTime() const { return 0; }
    virtual void markRecordingStop() {}
    virtual bool isEndTimeSet() const { return false; }
    virtual void seekRecordingOneFrameForward() {}
    virtual void markListeningStart() {}
    virtual void markListeningStop() {}
    // The processed voice from the listening mark on; answers the samples written.
    virtual int addAudioFromSoundProcessingBufferToSoundStartMark(const SoundProcessing& processor) {
        (void)processor;
        return 0;
    }

    // ---- frames (main thread)
    virtual void addImage(const std::optional<std::string>& path) { (void)path; }
    virtual void addImage(const std::optional<std::string>& path, double timestampCorrection) {
        (void)path, (void)timestampCorrection;
    }
    virtual void addImage(const std::optional<std::string>& path, int layer, platform::Point position,
                          double opacity) {
        (void)path, (void)layer, (void)position, (void)opacity;
    }
    virtual void addImage(const std::optional<std::string>& path, int layer, platform::Point position,
                          double opacity, double timestampCorrection) {
        (void)path, (void)layer, (void)position, (void)opacity, (void)timestampCorrection;
    }
    virtual void setVideoEndingFrame(std::optional<std::string> path) { (void)path; }

    // ---- sound (the player's queue thread)
    // What the player has just played; answers the samples stored.
    virtual int addAudio(const std::int16_t* samples, int count) {
        (void)samples, (void)count;
        return 0;
    }
    virtual void clearAudioBufferFromRecordingTime(bool force) { (void)force; }
    // The recorded soundtrack from startIndex, for the replay; answers the samples copied.
    virtual int readAudioFromBuffer(std::int16_t* destination, std::int64_t startIndex, int count) const {
        (void)destination, (void)startIndex, (void)count;
        return 0;
    }
};
