// The detection on the virtual device: the recording and the query code from the same moment,
// one analysis once the recording is full, the timeout when it never fills, and what reaches
// the delegate and the notification centre.

#include "ToyAnswerSignals.h"
#include "ToyAudioFixture.h"

#include "scene/voice/QZFFT.h"
#include "scene/voice/QZVorlixDetection.h"
#include "scene/audio/VorlixSoundPlayer.h"

#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/threads/ManualExecutor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/ThreadExecutor.h"

#include <string>

using namespace toytest;

namespace {

// Time from the request until the recording is full: the lead, then 19 buffers of 4,411 frames.
constexpr double kFullAfter = 0.8 + 19 * 4411 / 44100.0;

// Delegate calls and the test's own "notice" entries share one list of strings, so a single
// comparison checks both what arrived and in which order.
class Log : public QZVorlixDetectionDelegate {
public:
    void recognized(int toyIndex) override { events.push_back("recognized " + std::to_string(toyIndex)); }
    void recognitionComplete() override {
        events.push_back("complete");
        if (onComplete)
            onComplete();
    }
    std::vector<std::string> events;
    // Runs inside recognitionComplete, after "complete" has been logged, so a test can act on the
    // detector from within its own callback. Left empty, it is skipped.
    std::function<void()> onComplete;
};

class QZVorlixDetectionTest : public ToyAudioTest {
protected:
    // With the manual executor a submitted analysis waits until runAll(), so a test can look at
    // the state between the full recording and its analysis.
    platform::ManualClockScope::ExecutorKind executorKind() const override {
        return platform::ManualClockScope::ExecutorKind::Manual;
    }
    void SetUp() override {
        ToyAudioTest::SetUp();
        // The null object accepts the notification from whichever detection posts it. Each stored
        // n.object is a strong reference, so notices_ keeps the detection alive until the vector
        // is cleared.
        platform::NotificationCenter::defaultCenter().addObserver(
            QZVorlixDetection::kDetectionDoneNotification, nullptr, [this](const platform::Notification& n) {
                notices_.push_back(n.object);
                events("notice");
            });
    }
    void events(const char* e) { log_->events.push_back(e); }

    // The delegate is set before the recording starts, so no callback can come before the log is
    // in place. The caller receives a strong reference, and dropping it is part of some tests.
    std::shared_ptr<QZVorlixDetection> start() {
        auto detection = QZVorlixDetection::create();
        detection->setDelegate(log_);
        detection->startNewRecording();
        return detection;
    }

    std::shared_ptr<Log> log_ = std::make_shared<Log>();
    std::vector<std::shared_ptr<platform::Object>> notices_;
};

using Events = std::vector<std::string>;

TEST_F(QZVorlixDetectionTest, AFullRecordingIsAnalysedOnceAndTheTimeoutIsCancelled) {
    const Samples mic = answerMicrophone({{1}});
    openDevice(&mic);
    auto detection = start();
    // The player counts as playing from the request on, although code 38 becomes audible only
    // after the 0.8 s lead.
    EXPECT_TRUE(VorlixSoundPlayer::isPlaying());
    EXPECT_EQ(VorlixSoundPlayer::getCurrentBeep(), 38);

    // 19 * 4411 = 83,809 frames last about 1.9004 s, so the recording is full at about 2.7004 s.
    // The checks on both sides of that moment lie 1 ms before and 1 ms after it.
    runFor(kFullAfter - 0.001);
    EXPECT_EQ(manualExecutor()->pendingCount(), 0u);
    runFor(0.002);
    EXPECT_EQ(manualExecutor()->pendingCount(), 1u);
    // The notification goes out when the recording is full, while the analysis is still queued.
    EXPECT_EQ(log_->events, Events{"notice"});
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_EQ(notices_[0], detection);
    // The recording is what the microphone heard from 0.8 s on.
    ASSERT_TRUE(detection->recorder());
    // 18 buffers hold 79,398 frames, too few for the 81,585 wanted. The 19th brings more than
    // needed, and written() must still stop at the recording length.
    EXPECT_EQ(detection->recorder()->written(), kRecordingLength);
    EXPECT_TRUE(holdsAt(
        mic, kLeadSamples,
        Samples(detection->recorder()->buffer(), detection->recorder()->buffer() + kRecordingLength)));

    // No timeout while the analysis waits.
    runFor(QZVorlixDetection::kTimeoutSeconds);
    EXPECT_EQ(log_->events, Events{"notice"});
    // runAll() returns how many tasks it ran, so 1 shows that the wait past the timeout queued no
    // second analysis.
    EXPECT_EQ(manualExecutor()->runAll(), 1u);
    runUntilIdle();
    EXPECT_EQ(log_->events, (Events{"notice", "recognized 1", "complete"}));
    // The recorder and the FFT are released once the detection has completed, so their contents
    // must be checked before this point.
    EXPECT_FALSE(detection->recorder());
    EXPECT_FALSE(detection->fft());

    // The query code went out from the same moment as the recording.
    const Samples s = speaker();
    // speaker() has closed the device to read its file, so these checks have to come last.
    EXPECT_TRUE(allZero(s, 0, kLeadSamples));
    EXPECT_TRUE(holdsAt(s, kLeadSamples, codeSound(38)));
}

// Without an input the recording queue fails to start. The error is printed, but the detection
// does not end there: it completes when its timeout fires.
TEST_F(QZVorlixDetectionTest, ARecorderThatNeverFillsCompletesAtTheTimeoutWithoutAnalysis) {
    openDevice(nullptr, /*hasInput=*/false);
    testing::internal::CaptureStderr();
    auto detection = start();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: AudioQueueStart failed ('dev?')\n");
    detection.reset(); // the pending timeout keeps it alive

    // One microsecond before the timeout nothing has been reported; the next step of two
    // microseconds crosses it.
    runFor(QZVorlixDetection::kTimeoutSeconds - 1e-6);
    EXPECT_TRUE(log_->events.empty());
    runFor(2e-6);
    EXPECT_EQ(log_->events, (Events{"notice", "complete"}));
    EXPECT_EQ(manualExecutor()->pendingCount(), 0u);
    // Ten more seconds would show a second completion if the timeout were to repeat.
    runFor(10.0);
    EXPECT_EQ(log_->events.size(), 2u);
}

// Returns no setup from the factory method, which drives the analysis into its allocation failure
// without exhausting memory.
class FailingFFT : public QZFFT {
public:
    FailingFFT() : QZFFT(11) {}

protected:
    std::unique_ptr<platform::FftSetup> makeFftSetup(int) override { return nullptr; }
};

// Three toys answer in the microphone signal, so an empty result can only come from the failed FFT
// and not from silence.
TEST_F(QZVorlixDetectionTest, AnFftThatCannotBeSetUpCompletesWithNoToys) {
    const Samples mic = answerMicrophone({{0}, {1}, {2}});
    openDevice(&mic);
    auto detection = start();
    // The replacement has to be in place before runAll(), because the analysis is what uses the
    // FFT.
    detection->setFft(std::make_shared<FailingFFT>());
    runFor(kFullAfter + 0.01);
    // Capturing begins just before the queued analysis runs, which ties the message to the
    // analysis and not to the recording.
    testing::internal::CaptureStderr();
    manualExecutor()->runAll();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\nFFT_Setup failed to allocate enough memory  forthe real FFT.\n");
    runUntilIdle();
    EXPECT_EQ(log_->events, (Events{"notice", "complete"}));
}

// The callback resets the test's own pointer while the detector is still calling its delegate, so
// the detector must survive until that call has returned.
TEST_F(QZVorlixDetectionTest, TheDelegateMayReleaseTheDetectorWhenItCompletes) {
    const Samples mic = answerMicrophone({{2}});
    openDevice(&mic);
    auto detection = start();
    std::weak_ptr<QZVorlixDetection> weak = detection;
    log_->onComplete = [&] { detection.reset(); };
    runFor(kFullAfter + 0.01);
    manualExecutor()->runAll();
    runUntilIdle();
    EXPECT_EQ(log_->events, (Events{"notice", "recognized 2", "complete"}));
    // The logged notification still owns the detector. Without this line the weak pointer could
    // not expire.
    notices_.clear();
    EXPECT_TRUE(weak.expired());
}

// The stop comes at 1.0 s, 0.2 s into the recording. The timeout still posts the notification, but
// "complete" is missing because the delegate is gone, and no analysis is queued.
TEST_F(QZVorlixDetectionTest, StoppingDropsTheDelegateAndTheRecorder) {
    const Samples mic = answerMicrophone({{1}});
    openDevice(&mic);
    auto detection = start();
    runFor(1.0);
    detection->stopDetection();
    EXPECT_FALSE(detection->recorder());
    EXPECT_TRUE(detection->shouldStop());
    runFor(QZVorlixDetection::kTimeoutSeconds);
    // The timeout still ends the detection, silently.
    EXPECT_EQ(log_->events, Events{"notice"});
    EXPECT_EQ(manualExecutor()->pendingCount(), 0u);
}

// Takes the fixture off the manual executor, since the test below installs an executor with a real
// thread.
class QZVorlixDetectionThreadTest : public QZVorlixDetectionTest {
protected:
    platform::ManualClockScope::ExecutorKind executorKind() const override {
        return platform::ManualClockScope::ExecutorKind::Inline;
    }
};

// Toys 0 and 2 answer with the same pair, 1000 and 4000 Hz, so only their time slots tell them
// apart.
TEST_F(QZVorlixDetectionThreadTest, TheAnalysisOnItsOwnThreadReportsEveryToyInOrder) {
    platform::Executor::setShared(std::make_shared<platform::ThreadExecutor>());
    const Samples mic = answerMicrophone({{0}, {1}, {2}});
    openDevice(&mic);
    // The returned pointer is dropped at once, so the detection has to stay alive without help
    // from the test.
    start();
    runFor(kFullAfter + 0.01);
    // The manual clock does not say when a real thread is done, so the test waits for the number
    // of events: one notice, three toys and one completion make 5.
    ASSERT_TRUE(runUntil([&] { return log_->events.size() == 5; }, 1.0));
    EXPECT_EQ(log_->events, (Events{"notice", "recognized 0", "recognized 1", "recognized 2", "complete"}));
}

} // namespace
