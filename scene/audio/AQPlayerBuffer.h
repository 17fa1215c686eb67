#pragma once

// AQPlayerBuffer: a block of 16-bit samples in memory played as a player source (the toy codes
// play this way). Its samples are mixed at the output rate as they are: no upsampling, loop or
// amplitude factors. It can convert its samples into another voice in the background.
//
// Threads: readSamples() runs on the player's queue thread. A conversion runs through
// Executor::shared() and replaces the samples under the buffer's lock; its delegate hears of the
// end on the main run loop. audioBuffer() is stable while isReady().

#include "scene/audio/AQPlayerFile.h"

#include "platform/core/Value.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class AQPlayerBuffer;

class AQPlayerBufferDelegate {
public:
    virtual ~AQPlayerBufferDelegate() = default;
    // A voice conversion ended (finished or cancelled); on the main thread. Answers false when
    // not implemented.
    virtual bool AQPlayerBufferConversionFinished(const std::shared_ptr<AQPlayerBuffer>& buffer) {
        (void)buffer;
        return false;
    }
};

class AQPlayerBuffer : public AQPlayerFile {
public:
    // Copies `length` samples; with length <= 0 nothing is copied and no delegate kept (the
    // source is done at its first read). The delegate is not retained.
    static std::shared_ptr<AQPlayerBuffer> create(const std::int16_t* audio, int length,
                                                  std::weak_ptr<AQPlayerBufferDelegate> delegate = {});

    AQPlayerBuffer(const std::int16_t* audio, int length, std::weak_ptr<AQPlayerBufferDelegate> delegate);

    // 0 once done; else mixes up to `packetsToRead` samples from the position and answers how
    // many. The first call after the last sample marks the source done.
    int readSamples(std::int16_t* buffer, int packetsToRead) override;

    // Voice conversions (tempo and rate changes in percent, pitch in semitones). Each does nothing
    // while a conversion runs or once one has finished.
    void convertAudioToQuillosVoice(); // tempo 0 %, pitch +8, rate +15 %
    void convertAudioToMarbeksVoice(); // tempo 0 %, pitch +2, rate -30 %
    void convertAudioToLorrelsVoice(); // tempo 0 %, pitch -5, rate 0 %: a deeper voice
    // Stores the three custom values, then converts with them.
    void convertAudioToCustomVoiceWithTempo(float tempo, float pitch, float rate);
    // Stops a running conversion; the samples stay as they were.
    void cancelProcessing() { stopProcessing_ = true; }

    bool isProcessing() const { return isProcessing_; }
    bool isProcessed() const { return isProcessed_; }
    // Neither converting nor cancelled.
    bool isReady() const { return !isProcessing_ && !stopProcessing_; }

    // The conversion thread keeps the default priority instead of running at a low one.
    bool defaultThreadPriority() const { return defaultThreadPriority_; }
    void setDefaultThreadPriority(bool on) { defaultThreadPriority_ = on; }

    float customTempo() const { return customTempo_; }
    float customPitch() const { return customPitch_; }
    float customRate() const { return customRate_; }

    std::shared_ptr<AQPlayerBufferDelegate> delegate() const { return delegate_.lock(); }

    const std::int16_t* audioBuffer() const { return audioBuffer_.data(); }
    int audioBufferLen() const;

    // A mono 16-bit WAV file image of `length` samples at the record rate: the 44-byte header,
    // then the samples, little-endian.
    static platform::Data getWAVDataForBuffer(const std::int16_t* samples, int length);

private:
    void startConversion(float tempo, float pitch, float rate);
    void runConversion(float tempo, float pitch, float rate);

    mutable std::mutex bufferLock_; // guards audioBuffer_ against the conversion replacing it
    std::vector<std::int16_t> audioBuffer_;
    std::atomic<bool> isProcessing_{false};
    std::atomic<bool> stopProcessing_{false};
    std::atomic<bool> isProcessed_{false};
    std::atomic<float> customTempo_{0};
    std::atomic<float> customPitch_{0};
    std::atomic<float> customRate_{0};
    std::weak_ptr<AQPlayerBufferDelegate> delegate_;
    std::atomic<bool> defaultThreadPriority_{false};
};
