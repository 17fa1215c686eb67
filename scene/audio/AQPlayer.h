#pragma once

// AQPlayer: the engine's single output path. An output queue with three buffers whose callback
// mixes, for every buffer, one main source (an open sound file with loop points, the performance
// recording, or the processed voice) with any number of file sources, upsamples to the output
// rate, applies the release fade with its echo, and hands everything it plays to the performance
// recording. It also tells its recorder when to stop and resume listening, and announces the
// start of playback ("playbackQueueStarted", object: the date) and its end
// ("playbackQueueStopped").
//
// Threads: the control calls come from the main thread. OutputCallback and IsRunningListener run
// on the queue's thread, so the two notices are posted there; a restart for waiting file sources
// is handed to the main run loop and runs only while the player is alive (and held by a
// shared_ptr, as players are made: the restart holds it while it runs). The file-source list
// has its own lock (held for the whole mixing step); it is never held while the queue is
// disposed or started, since dispose waits for a callback that may be waiting for it. The main
// source changes only while the queue is torn down. starting, isRunning and done are atomics.
//
// Failure: queue building throws CAXException (OpenSoundFile catches and prints it); the player
// is then idle, with no queue. A start that fails, or whose priming yields no sound, ends as a
// stop would: not starting, done, file sources closed, the recorder listening again.

#include "platform/audio/AudioStatus.h"
#include "platform/audio/AudioStreamFormat.h"
#include "platform/core/Object.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
class AudioFile;
class AudioQueue;
struct AudioQueueBuffer;
} // namespace platform

class SceneRecorder;
class AQPlayerSource;
class AQRecorder;
class SoundProcessing;

class AQPlayer : public platform::Object {
public:
    static constexpr int kBufferCount = 3;
    static constexpr int kEchoDelay = 400;
    static constexpr float kEchoGain = 0.3f;
    // Where the release fade leaves the main file: past any file's end, so the next read ends it.
    static constexpr std::int64_t kPastEndPosition = 123456789;

    // Enters the live list; the buffer size comes from the upsample factor, the echo memory from
    // the record rate. The recorder, when given, is told to suspend and resume listening.
    explicit AQPlayer(std::weak_ptr<AQRecorder> recorder = {});
    // Leaves the live list and tears the queue down.
    ~AQPlayer() override;
    AQPlayer(const AQPlayer&) = delete;
    AQPlayer& operator=(const AQPlayer&) = delete;

    // Linear PCM, signed 16-bit packed, mono, 44,100 Hz.
    static platform::AudioStreamFormat SetupPlaybackFormat();
    // 6,144 bytes for factor 3, 2,048 for any other odd factor, else 4,096.
    static std::uint16_t BufferBytesForUpsampleFactor(int factor);

    // The playback format: the queues of the voice, the recording and the file sources play at it.
    void SetDataFormat(const platform::AudioStreamFormat& format);
    // The format of the current queue.
    const platform::AudioStreamFormat& DataFormat() const { return format_; }

    // Builds a new queue for the current format (the old one torn down, loop and fade state
    // cleared). Throws CAXException.
    void BuildOutputQueue();
    // The processed voice becomes the main source, on a new queue at the playback format.
    void SetupForProcessedVoice(const std::shared_ptr<SoundProcessing>& processor);
    // The recorded performance becomes the main source, on a new queue at the playback format.
    void SetupForRecordingAudio(const std::shared_ptr<SceneRecorder>& recording);
    // The sound file becomes the main source, on a queue at its rate times the upsample factor;
    // the five known loop sounds get their loop points. Failures are printed, not thrown.
    void OpenSoundFile(const std::string& path);

    platform::OSStatus StartQueue(bool resume);
    platform::OSStatus StopQueue();
    platform::OSStatus PauseQueue();
    platform::OSStatus SetVolume(float volume);
    void TearDownQueue(bool closeFile);
    // Starting, or running.
    bool IsActive() const { return starting_ || isRunning_; }
    bool IsRunning() const { return isRunning_ != 0; }
    bool IsStarting() const { return starting_; }
    bool IsDone() const { return done_; }
    bool queueReady() const { return queueReady_; }

    // File sources. Adding to an idle player rebuilds its queue and starts it (CAXException when
    // the queue cannot be built); removing the last one stops it.
    void AddSoundFile(const std::shared_ptr<AQPlayerSource>& file);
    void RemoveSoundFile(const std::shared_ptr<AQPlayerSource>& file);
    void CloseAllSoundFiles();
    std::size_t fileSourceCount() const;

    // The main file's loop, set by the scene while it plays.
    bool loopOn() const { return loopOn_; }
    void setLoopOn(bool on) { loopOn_ = on; }
    int loopStart() const { return loopStart_; }
    int loopEnd() const { return loopEnd_; }
    const std::string& soundFilePath() const { return soundFilePath_; }

    // Read position of the main source: packets of the file, samples of the recording or of the
    // output for the voice.
    std::int64_t position() const { return position_; }
    std::uint32_t samplesPerBuffer() const { return samplesPerBuffer_; }
    std::uint16_t bufferBytes() const { return bufferBytes_; }

    // The queue's callback and running-state listener; public for the queue's sake.
    void OutputCallback(platform::AudioQueue& queue, platform::AudioQueueBuffer* buffer);
    void IsRunningListener(platform::AudioQueue& queue);
    // On the main thread: restarts the queue when file sources wait and it is idle.
    void RestartIfSourcesQueued();

    std::string className() const override { return "AQPlayer"; }

private:
    // Fills and queues one buffer; false when nothing was left to play (done set, drain asked).
    bool FillBuffer(platform::AudioQueue& queue, platform::AudioQueueBuffer* buffer);
    int ReadMainSource(std::int16_t* out, int n, int factor);
    int ReadSoundFile(std::int16_t* out, int n, int factor);
    int MixFileSources(std::int16_t* out, int n, int count);
    void ApplyReleaseFade(std::int16_t* out, int count);
    // Tears the queue down (closing the file) and forgets the voice and the recording.
    void DropMainSources();
    // What a stop report does: the recorder listens again, "playbackQueueStopped", and waiting
    // file sources restart on the main thread.
    void ReportStopped();
    void EndFailedStart();

    const std::uint64_t liveId_;
    std::atomic<bool> starting_{false};
    std::weak_ptr<SoundProcessing> voice_;
    std::weak_ptr<SceneRecorder> recording_;
    std::atomic<bool> loopOn_{false};
    std::atomic<int> loopEnd_{0};
    std::atomic<int> loopStart_{0};
    int fadeRemaining_ = 0;
    int fadeLength_ = 0;
    const int echoLength_;
    std::vector<std::int16_t> echoMemory_;
    std::weak_ptr<AQRecorder> recorder_;

    // Lock order: taken alone (the sources' own calls take nothing of ours).
    mutable std::recursive_mutex fileSourcesLock_;
    std::vector<std::shared_ptr<AQPlayerSource>> fileSources_;

    std::shared_ptr<platform::AudioQueue> queue_;
    std::array<platform::AudioQueueBuffer*, kBufferCount> buffers_{};
    std::unique_ptr<platform::AudioFile> soundFile_;
    std::string soundFilePath_;
    platform::AudioStreamFormat playbackFormat_;
    platform::AudioStreamFormat format_;
    std::atomic<bool> queueReady_{false};
    std::uint32_t samplesPerBuffer_ = 0;
    std::atomic<std::int64_t> position_{0};
    std::atomic<std::uint32_t> isRunning_{0};
    std::atomic<bool> done_{false};
    const std::uint16_t bufferBytes_;
};
