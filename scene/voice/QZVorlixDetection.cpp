/*
 * Drives a detection from start to completion. startNewRecording arms the recorder, the query
 * sound and the timeout; then either recorderBufferFull hands the samples to the executor, or
 * recordingTimeout ends without analysis. Both ways lead to processRecorderBufferDone on the main
 * run loop, which releases the recorder and tells the delegate. stopDetection cuts in by dropping
 * the delegate, so queued results go unreported, and by setting shouldStop_ for the analysis loop.
 */
#include "scene/voice/QZVorlixDetection.h"

#include "scene/audio/CAXException.h"
#include "scene/animation/MakeStartTimeAfter.h"
#include "scene/voice/QZFFT.h"
#include "scene/toys/ToyCodes.h"
#include "scene/audio/VorlixSoundPlayer.h"

#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"

namespace {

constexpr const char* kTimeoutKey = "recordingTimeout";
constexpr const char* kStartKey = "startNewRecording";

} // namespace

QZVorlixDetection::QZVorlixDetection() : freqToWatch_{1000.0f, 4000.0f} {}

QZVorlixDetection::~QZVorlixDetection() {
    if (recorder_)
        recorder_->setDelegate({});
}

int QZVorlixDetection::RecordingCapacity(int rate) {
    // Long enough for the three slots, which end at 54,243 + 3 * 8,820 = 80,703 of 81,585 samples.
    return ToySampleCount(rate, 1.85f);
}

int QZVorlixDetection::SlotStart(int rate) {
    return ToySampleCount(rate, 1.23f);
}

int QZVorlixDetection::SlotLength(int rate) {
    return ToySampleCount(rate, 0.2f);
}

int QZVorlixDetection::BaselineStart(int rate) {
    // At 44,100 Hz a 2,048-sample window from here ends at 51,440, before the first slot at
    // 54,243, so the baseline is taken ahead of the answer slots.
    return SlotStart(rate) - ToySampleCount(rate, 0.11f);
}

int QZVorlixDetection::WindowLimit(int slotLength) {
    // With a limit of 8,379, windows start at 1,536, 3,072, 4,608 and 6,144; the last ends at
    // 8,192.
    return ToySampleCount(slotLength, 0.95f);
}

std::vector<float> QZVorlixDetection::FrequenciesForToy(int toy) {
    // Toys 0 and 2 share a pair and are told apart only by their slot.
    switch (toy) {
    case 0:
    case 2:
        return {1000.0f, 4000.0f};
    case 1:
        return {1300.0f, 3700.0f};
    default:
        return {};
    }
}

void QZVorlixDetection::startNewRecording() {
    shouldStop_ = false;
    if (!recorder_) {
        recorder_ =
            std::make_shared<AQRecordToBuffer>(RecordingCapacity(recordSampleRate_), recordSampleRate_);
        recorder_->setDelegate(std::weak_ptr<AQRecordToBufferDelegate>(sharedAs<QZVorlixDetection>()));
    }
    const platform::AudioTimeStamp startTime = MakeStartTimeAfter(kLeadSeconds);
    // Recorder and player get the same time stamp, because the analysis finds the slots by fixed
    // offsets from the start of the recording.
    recorder_->Start(startTime);
    VorlixSoundPlayer::playSound(kQueryCode, startTime);
    // The timeout of an earlier start must go first, or it could end this recording early.
    cancelTimeout();
    // The delayed perform keeps the detector alive until the timeout fires or is cancelled.
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), kTimeoutSeconds, [this] { recordingTimeout(); }, kTimeoutKey);
}

void QZVorlixDetection::startNewRecordingAfterDelay(double delay) {
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), delay, [this] { startNewRecording(); }, kStartKey);
}

void QZVorlixDetection::stopDetection() {
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kStartKey);
    delegate_.reset();
    shouldStop_ = true;
    if (!recorder_)
        return;
    try {
        recorder_->Stop();
    } catch (const CAXException& e) {
        e.Print();
    }
    cleanUpRecorder();
}

void QZVorlixDetection::cancelTimeout() {
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kTimeoutKey);
}

void QZVorlixDetection::cleanUpRecorder() {
    if (!recorder_)
        return;
    recorder_->setDelegate({});
    recorder_.reset();
}

bool QZVorlixDetection::recorderBufferFull() {
    if (!recorder_)
        return true;
    // Cancelled before the analysis is queued, so that the timeout does not complete the detection
    // while the analysis runs.
    cancelTimeout();
    notifyRecordingDone();
    // The analysis thread keeps the detector alive until it is done.
    platform::Executor::shared().execute([self = sharedAs<QZVorlixDetection>(), recorder = recorder_] {
        self->processRecorderBuffer(recorder);
    });
    return true;
}

void QZVorlixDetection::recordingTimeout() {
    notifyRecordingDone();
    processRecorderBufferDone();
}

void QZVorlixDetection::notifyRecordingDone() {
    auto post = [self = shared_from_this()] {
        platform::NotificationCenter::defaultCenter().post(kDetectionDoneNotification, self);
    };
    if (platform::RunLoop::isMainThread())
        post();
    else
        platform::RunLoop::main().post(post);
}

void QZVorlixDetection::processRecorderBufferDone() {
    auto self = shared_from_this();
    // Released before the delegate is told, so a recording started from recognitionComplete makes
    // a fresh recorder.
    cleanUpRecorder();
    if (auto delegate = delegate_.lock())
        delegate->recognitionComplete();
}

void QZVorlixDetection::didRecognizeToy(int toy) {
    if (auto delegate = delegate_.lock())
        delegate->recognized(toy);
}

void QZVorlixDetection::processRecorderBufferCleanUp() {
    cancelTimeout();
    fft_.reset();
    freqBaseLinePeaks_.clear();
    // Posted after the results of the same analysis, so that completion comes last.
    platform::RunLoop::main().post(
        [self = sharedAs<QZVorlixDetection>()] { self->processRecorderBufferDone(); });
}
