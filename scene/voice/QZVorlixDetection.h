#pragma once

// QZVorlixDetection: finds out which sound-code toys are in the room. It records 1.85 s from the
// microphone while the toy sound player sends the query code 38, both from the same host time
// 0.8 s ahead; each toy answers in its own 0.2 s slot with a pair of tones. After the recording
// the analysis (on a background thread, through Executor::shared()) looks slot by slot for both
// tones of the slot's toy standing out of the spectrum, and reports each toy found, then the end.
//
// Toys by index: 0 and 2 answer at 1,000 and 4,000 Hz, 1 at 1,300 and 3,700 Hz; toy k's slot
// starts R * 1.23 + k * R * 0.2 samples into the recording (R = 44,100 Hz).
//
// Threads: everything but the analysis runs on the main thread; the delegate calls, the results
// and the notification "qz_ss_detectiondone" (object: the detector) come on the main run loop.
// When the buffer has not filled 7.0 s after the start, the detection completes without analysis.
// The detector is kept alive while its recording, timeout or analysis is pending, and across its
// delegate's recognitionComplete, so the delegate may release it there.

#include "scene/audio/AQRecordToBuffer.h"
#include "scene/voice/QZPeakValues.h"

#include "platform/core/Object.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZFFT;

class QZVorlixDetectionDelegate {
public:
    virtual ~QZVorlixDetectionDelegate() = default;
    // Toy `toyIndex` answered.
    virtual void recognized(int toyIndex) = 0;
    // The detection is over (after every recognized call).
    virtual void recognitionComplete() = 0;
};

class QZVorlixDetection : public platform::Object, public AQRecordToBufferDelegate {
public:
    static constexpr int kRecordSampleRate = 44100;
    static constexpr int kQueryCode = 38;
    static constexpr int kFftLog2Size = 11;
    static constexpr int kToyCount = 3;
    static constexpr double kLeadSeconds = 0.8;
    static constexpr double kTimeoutSeconds = 7.0;

    static constexpr const char* kDetectionDoneNotification = "qz_ss_detectiondone";

    static std::shared_ptr<QZVorlixDetection> create() { return std::make_shared<QZVorlixDetection>(); }
    QZVorlixDetection();
    ~QZVorlixDetection() override;

    // Sample counts at a rate, as single-precision products truncated: the recording (R * 1.85,
    // 81,585 at 44,100 Hz), the first slot's start S (R * 1.23, 54,243), the slot length D
    // (R * 0.2, 8,820), the baseline window's start (S - R * 0.11, 49,392) and the part of a slot
    // that windows may cover (D * 0.95, 8,379).
    static int RecordingCapacity(int rate);
    static int SlotStart(int rate);
    static int SlotLength(int rate);
    static int BaselineStart(int rate);
    static int WindowLimit(int slotLength);
    // The tone pair toy k answers with; empty for another index.
    static std::vector<float> FrequenciesForToy(int toy);

    // Not retained.
    void setDelegate(std::weak_ptr<QZVorlixDetectionDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<QZVorlixDetectionDelegate> delegate() const { return delegate_.lock(); }

    // Starts the recording and the query code 0.8 s ahead, and the 7.0 s timeout.
    void startNewRecording();
    // startNewRecording after `delay` seconds (cancelled by stopDetection).
    void startNewRecordingAfterDelay(double delay);
    // Drops the delegate and the recorder; a running analysis ends after its current slot.
    void stopDetection();

    // AQRecordToBufferDelegate: the recording is complete; the analysis starts.
    bool recorderBufferFull() override;
    void recordingTimeout();
    void notifyRecordingDone();
    void processRecorderBufferDone();
    void didRecognizeToy(int toy);
    void processRecorderBufferCleanUp();

    // The analysis (background thread). The recorder is handed over, so that the main thread may
    // drop its own reference meanwhile.
    void processRecorderBuffer(const std::shared_ptr<AQRecordToBuffer>& recorder);
    // The five levels around each frequency in a 2,048-sample window from `samples`; none
    // without an FFT, or when its setup cannot be made.
    std::optional<std::vector<QZPeakValues>> doFFTAnalysis(const std::int16_t* samples,
                                                           const std::vector<float>& frequencies);
    // The offset of the window in the slot at `samples` (length samples) that holds toy `toyNumber`'s
    // answer, or -1. Windows of 2,048 samples every 1,536 within WindowLimit(length), the first
    // skipped; sets lastDetectedToyPeaks to the answer's peaks, or clears it.
    int processToyWindow(const std::int16_t* samples, int length, int toyNumber,
                         const std::vector<float>& frequencies, int totalRecOffset);

    const std::shared_ptr<AQRecordToBuffer>& recorder() const { return recorder_; }
    int recordSampleRate() const { return recordSampleRate_; }
    int beepToPlay() const { return beepToPlay_; }
    int fftLog2Size() const { return fftLog2Size_; }
    bool shouldStop() const { return shouldStop_; }

    // The FFT the analysis uses; made when missing and released after each analysis.
    const std::shared_ptr<QZFFT>& fft() const { return fft_; }
    void setFft(std::shared_ptr<QZFFT> fft) { fft_ = std::move(fft); }

    const std::vector<float>& freqToWatch() const { return freqToWatch_; }
    void setFreqToWatch(std::vector<float> frequencies) { freqToWatch_ = std::move(frequencies); }
    const std::vector<QZPeakValues>& freqBaseLinePeaks() const { return freqBaseLinePeaks_; }
    void setFreqBaseLinePeaks(std::vector<QZPeakValues> peaks) { freqBaseLinePeaks_ = std::move(peaks); }
    // None after a slot without an answer.
    const std::optional<std::vector<QZPeakValues>>& lastDetectedToyPeaks() const {
        return lastDetectedToyPeaks_;
    }
    void setLastDetectedToyPeaks(std::optional<std::vector<QZPeakValues>> peaks) {
        lastDetectedToyPeaks_ = std::move(peaks);
    }

    std::string className() const override { return "QZVorlixDetection"; }

private:
    void cancelTimeout();
    void cleanUpRecorder();
    bool windowHoldsAnswer(const std::vector<QZPeakValues>& peaks) const;

    std::shared_ptr<AQRecordToBuffer> recorder_;
    int recordSampleRate_ = kRecordSampleRate;
    int beepToPlay_ = kQueryCode;
    std::shared_ptr<QZFFT> fft_;
    int fftLog2Size_ = kFftLog2Size;
    std::atomic<bool> shouldStop_{false};
    std::weak_ptr<QZVorlixDetectionDelegate> delegate_;
    std::vector<float> freqToWatch_;
    std::vector<QZPeakValues> freqBaseLinePeaks_;
    std::optional<std::vector<QZPeakValues>> lastDetectedToyPeaks_;
};
