#pragma once

// SoundProcessing: the voice processor of the listen-and-repeat loop. The recorder hands it every
// 0.1 s input buffer (16-bit mono at the record rate). It keeps a noise floor, decides when speech
// starts and when the utterance has ended, pitches the speech up through SoundTouch into a take
// buffer, computes one mouth level per 0.1 s of the take for the talk animation, and reads the take
// back normalised to a peak of 25,000 for the player and the performance recorder.
//
// Threads: ProcessInputBuffer and FlushInput run on the recorder's thread; the scene polls
// talkStarted() and takeEnded() and sets clearRequested() from the main thread (atomics; a value
// seen one poll late is fine); ReadProcessedSamplesFrom runs on the player's thread after the
// recorder has stopped, without the lock. Lock order: the talk animation's lock, then the
// processor's (see TalkChunkSink.h). Every buffer is made at construction; processing a buffer
// allocates nothing.

#include "platform/core/Object.h"
#include "scene/voice/TalkChunkSink.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class VoiceSoundTouch;

class SoundProcessing : public platform::Object {
public:
    static constexpr int kTakeSeconds = 15;
    static constexpr int kBlockSize = 2048;
    static constexpr float kPlaybackPeak = 25000.0f;

    // capacity: processed samples the take holds (15 s at the record rate in the recorder);
    // blockSize: samples asked of SoundTouch per receive. The record rate is read now.
    SoundProcessing(int capacity, int blockSize);
    ~SoundProcessing() override;

    // 0: the raised voice; 1: the slow voice (tempo -30 %). The current mode changes nothing.
    void SetVoiceMode(int mode);
    int voiceMode() const;
    // 30 silent buffers end a take when on, else 5.
    void SetLongerSilence(bool on);
    int silentBufferLimit() const;

    // Clears the take, the flags and counters (not the last five buffer peaks); empties SoundTouch
    // when asked; clears clearRequested last.
    void Reset(bool withSoundTouch);

    // Processes one input buffer and answers the processed samples it added to the take. Input
    // longer than one second is processed as consecutive buffers of at most one second.
    int ProcessInputBuffer(const std::int16_t* samples, int count);
    // Makes SoundTouch give up what it still holds and collects it into the take.
    void FlushInput();
    // Hands the computed mouth levels to the talk animation (fewer by the silence the trim drops).
    void DeliverAudioChunks();

    // The playable take (the trimmed end left out) from `start`, normalised so the take's loudest
    // sample plays at 25,000; answers the samples written, 0 at or past the end.
    int ReadProcessedSamplesFrom(std::int16_t* out, int start, int maxCount) const;
    int ReadProcessedSamples(std::int16_t* out, int maxCount) const { return ReadProcessedSamplesFrom(out, 0, maxCount); }

    // Flags shared with the scene.
    bool talkStarted() const { return talkStarted_; }
    bool takeEnded() const { return takeEnded_; }
    void setTakeEnded(bool ended) { takeEnded_ = ended; }
    bool clearRequested() const { return clearRequested_; }
    void setClearRequested(bool requested) { clearRequested_ = requested; }

    // The receiver of the mouth levels; not retained.
    void setTalkAnimation(std::weak_ptr<TalkChunkSink> talkAnimation);
    std::shared_ptr<TalkChunkSink> talkAnimation() const;

    // State for the player, the recorder and tests; read on the processing thread or after it stopped.
    int takeLength() const { return takeLength_; }
    int trailingTrim() const { return trailingTrim_; }
    float takePeak() const { return takePeak_; }
    int noiseFloor() const { return noiseFloor_; }
    int silentBufferCount() const { return silentBufferCount_; }
    int silentSamples() const { return silentSamples_; }
    int buffersSeen() const { return buffersSeen_; }
    int chunksDone() const { return chunksDone_; }
    int chunkCapacity() const { return chunkCapacity_; }
    const int* chunks() const { return chunks_.data(); }
    int capacity() const { return capacity_; }
    int recordRate() const { return recordRate_; }
    // SoundTouch's effective rate times its effective tempo: 1.15, or 0.805 for the slow voice.
    double effectiveSpeed() const;

    // Helpers without state, shared with the file sources.
    static void ShortsToFloats(const std::int16_t* in, float* out, int n);
    // Scales values in place by 25,000 / peak (25,000 when peak is 0) and truncates them into out.
    static void FloatsToShorts(float* values, std::int16_t* out, int n, float peak);
    static void TrackPeak(const float* values, int n, float& peak);

    // Buffer tests against a noise floor. Thresholds are held in 32 bits: a 16-bit threshold wraps
    // negative above a floor of about 25,000 and would take every sample for loud.
    static bool IsTalkStartBuffer(const std::int16_t* x, int n, int noiseFloor);
    static bool IsSilentBuffer(const std::int16_t* x, int n, int noiseFloor);

private:
    class Locks;

    int ProcessPiece(const std::int16_t* x, int n, TalkChunkSink* talk);
    void UpdateNoiseFloor(const std::int16_t* x, int n);
    void PushPeak(int peak);
    void EndTakeAfterSilence();
    void UpdateAudioBins(TalkChunkSink* talk);
    void DeliverAudioChunksLocked(TalkChunkSink* talk);
    void WarmUp();

    const int recordRate_;
    const int capacity_;
    const int blockSize_;
    const int chunkCapacity_;

    int voiceMode_ = -1;
    std::vector<float> take_;
    int preRollCount_ = 0;
    int takeLength_ = 0;
    int silentSamples_ = 0;
    int trailingTrim_ = 0;
    float takePeak_ = 0;
    int noiseFloor_ = 0;
    std::atomic<bool> takeEnded_{false};
    std::atomic<bool> talkStarted_{false};
    int silentBufferCount_ = 0;
    int buffersSeen_ = 0;
    std::atomic<bool> clearRequested_{false};
    std::array<int, 5> peaks_{};
    int silentBufferLimit_ = 5;
    int chunksDone_ = 0;

    // Lock order: the talk animation's talkLock(), then lock_. talkAnimationMutex_ guards only the
    // pointer and is never held while taking another lock.
    mutable std::recursive_mutex lock_;
    mutable std::mutex talkAnimationMutex_;
    std::weak_ptr<TalkChunkSink> talkAnimation_;

    std::unique_ptr<VoiceSoundTouch> soundTouch_;
    std::vector<float> floatBuffer_;  // one second: input conversion
    std::vector<std::int16_t> preRoll_; // one second: the last buffer heard before speech
    std::vector<int> chunks_;           // one mouth level per 0.1 s of take; -1 = not computed
};
