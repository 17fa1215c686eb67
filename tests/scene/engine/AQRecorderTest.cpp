// The microphone's recorder: its buffers, the take it hands over once, and its failures.

#include "EngineTestSupport.h"

#include "scene/audio/AQRecorder.h"
#include "scene/audio/CAXException.h"
#include "scene/audio/SoundProcessing.h"

#include "platform/audio/AudioQueue.h"
#include "platform/testing/media/TestSignals.h"

#include <cmath>
#include <filesystem>

namespace ts = platform::testing;

namespace {

// Drives the recorder against a virtual microphone on a manual clock, so the number of buffers
// follows from the time that runFor and runUntil let pass. A test opens the device, then makes and
// starts the recorder, whose processor counts the buffers it handles and holds the take. The
// checks follow that state through a start, the end of a take, a suspension, and starts and stops
// that the queue refuses.
class AQRecorderTest : public EngineTest {
protected:
    void TearDown() override {
        // The recorder goes before the base class closes the device and resets the audio system it
        // was started on.
        recorder_.reset();
        EngineTest::TearDown();
    }
    // The microphone: 0.5 s of quiet, `speech` seconds of speech, then silence.
    void openWithSpeech(double speech) {
        std::vector<std::int16_t> mic(std::size_t(kRecordRate / 2), 0);
        ts::append(mic, ts::speechLike(speech, kRecordRate, 12000));
        openDevice(writeWav("mic.wav", mic));
    }

    std::shared_ptr<AQRecorder> recorder_;
};

} // namespace

TEST_F(AQRecorderTest, BufferSizeRoundsTheSinglePrecisionTenthUp) {
    struct Case {
        double rate;
        std::uint32_t bytes;
    } cases[] = {{22050, 4412}, {44100, 8822}, {8000, 1602}, {11025, 2206}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        // 0.1f is slightly more than a tenth, so in double precision 22,050 times 0.1f is just
        // over 2,205, rounds up to 2,206 frames and gives 4,412 bytes at two bytes a frame.
        EXPECT_EQ(AQRecorder::ComputeRecordBufferSize(
                      platform::AudioStreamFormat::linearPcmInt(c.rate, 1, 16), 0.1f),
                  c.bytes);
    }
    // A single-precision product would give 2,205 frames at 22,050 Hz.
    EXPECT_EQ(std::uint32_t(std::ceil(22050.0f * 0.1f)), 2205u);
    // Variable packets: the maximum packet size times the packets, at least one.
    auto aac = platform::AudioStreamFormat::aac(22050, 1);
    aac.framesPerPacket = 1024;
    // 2,206 frames hold two whole packets of 1,024, hence 1,200 bytes; 0.01 s is 221 frames, less
    // than one packet, so the minimum of one gives 600.
    EXPECT_EQ(AQRecorder::ComputeRecordBufferSize(aac, 0.1f, 600), 2u * 600u);
    EXPECT_EQ(AQRecorder::ComputeRecordBufferSize(aac, 0.01f, 600), 600u);

    openDevice();
    recorder_ = std::make_shared<AQRecorder>();
    recorder_->StartRecording(dir_.file("recordedFile.caf"));
    ASSERT_TRUE(recorder_->IsRunning());
    EXPECT_EQ(recorder_->bufferByteSize(), 4412u);
    EXPECT_EQ(recorder_->format().sampleRate, 22050);
    runFor(1.0);
    // 1 s of clock time holds nine whole buffers of 2,206 samples and not ten.
    EXPECT_EQ(recorder_->processor()->buffersSeen(), 9);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("recordedFile.caf")));
}

TEST_F(AQRecorderTest, ATakeIsReadyOnceAndLaterBuffersWaitForTheRestart) {
    openWithSpeech(1.0);
    recorder_ = std::make_shared<AQRecorder>();
    auto talk = std::make_shared<TestTalkSink>();
    recorder_->processor()->setTalkAnimation(talk);
    recorder_->StartRecording(dir_.file("rec.caf"));
    ASSERT_TRUE(runUntil([&] { return recorder_->talkReady(); }, 4.0));
    // This reference is used again after the restart below, so StartRecording has to reset the
    // processor and not replace it.
    auto& p = *recorder_->processor();
    EXPECT_TRUE(p.takeEnded());
    EXPECT_GT(p.takeLength(), 0);
    EXPECT_GE(talk->deliveries, 1);
    const int length = p.takeLength();
    const int seen = p.buffersSeen();
    // Clock time goes on for another second with a finished take waiting; its length and the
    // buffer count must both stay as they are until the restart.
    runFor(1.0);
    EXPECT_TRUE(recorder_->talkReady());
    EXPECT_EQ(p.takeLength(), length);
    EXPECT_EQ(p.buffersSeen(), seen);

    // Stopping leaves it set; a restart clears it and starts a new take.
    recorder_->StopRecording();
    EXPECT_FALSE(recorder_->IsRunning());
    EXPECT_TRUE(recorder_->talkReady());
    recorder_->StartRecording(dir_.file("rec.caf"));
    EXPECT_FALSE(recorder_->talkReady());
    EXPECT_EQ(p.takeLength(), 0);
    runFor(0.5);
    EXPECT_GT(p.buffersSeen(), 0);
}

TEST_F(AQRecorderTest, AFailedStartLeavesTheRecorderStopped) {
    struct Case {
        const char* name;
        bool hasInput;
        const char* printed;
    } cases[] = {{"refused", true, "Error: AudioQueueStart failed ('qst?')\n"},
                 {"no microphone", false, "Error: AudioQueueStart failed ('dev?')\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openDevice({}, c.hasInput);
        // Just one start is refused, so the second StartRecording of this turn succeeds on the
        // same recorder.
        if (c.hasInput)
            device_->refuseStart(1);
        recorder_ = std::make_shared<AQRecorder>();
        ::testing::internal::CaptureStderr();
        recorder_->StartRecording(dir_.file("rec.caf"));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.printed);
        EXPECT_FALSE(recorder_->IsRunning());
        // Half a second would hold four whole buffers (11,025 / 2,206), so a count of 0 shows that
        // a failed start delivers none.
        runFor(0.5);
        EXPECT_EQ(recorder_->processor()->buffersSeen(), 0);
        if (c.hasInput) {
            recorder_->StartRecording(dir_.file("rec.caf"));
            EXPECT_TRUE(recorder_->IsRunning());
            recorder_->StopRecording();
        }
        closeDevice();
    }
}

TEST_F(AQRecorderTest, AStopTheQueueRefusesStillStopsTheRecorder) {
    openDevice();
    recorder_ = std::make_shared<AQRecorder>();
    recorder_->StartRecording(dir_.file("rec.caf"));
    ASSERT_TRUE(recorder_->IsRunning());
    recorder_->failNextStopForTesting(platform::kAudioQueueDisposedError);
    // The exception reaches the caller, yet the state is cleared all the same. A start leaves
    // talkReady false, so it is the failing stop that sets it.
    EXPECT_THROW(recorder_->StopRecording(), CAXException);
    EXPECT_FALSE(recorder_->IsRunning());
    EXPECT_TRUE(recorder_->talkReady());
    EXPECT_TRUE(recorder_->filePath().empty());
    const int seen = recorder_->processor()->buffersSeen();
    runFor(0.5);
    EXPECT_EQ(recorder_->processor()->buffersSeen(), seen);
}

TEST_F(AQRecorderTest, SuspendAndResumeListening) {
    openDevice();
    recorder_ = std::make_shared<AQRecorder>();
    recorder_->StartRecording(dir_.file("rec.caf"));
    runFor(0.35);
    recorder_->SuspendListening();
    EXPECT_TRUE(recorder_->processor()->clearRequested());
    const int seen = recorder_->processor()->buffersSeen();
    runFor(1.0);
    EXPECT_EQ(recorder_->processor()->buffersSeen(), seen); // no countdown: suspended until resumed
    recorder_->ResumeListeningAfterBuffers();
    // Buffers 1-4 skipped, the fifth processed after the reset it was asked for.
    ASSERT_TRUE(runUntil([&] { return recorder_->resumeCountdown() == 1; }, 1.0));
    EXPECT_TRUE(recorder_->listeningSuspended());
    EXPECT_EQ(recorder_->processor()->buffersSeen(), seen);
    ASSERT_TRUE(runUntil([&] { return recorder_->resumeCountdown() == 0; }, 1.0));
    EXPECT_FALSE(recorder_->listeningSuspended());
    // The count is 1 and not 4: the 0.35 s before the suspension gave three buffers, and the
    // requested clear wipes them before the fifth new buffer is handled.
    EXPECT_EQ(recorder_->processor()->buffersSeen(), 1);
}
