// The toy recorder on the virtual device: buffer sizes, what it records from its start time, when
// it reports full, and failures that must not leave the audio thread.

#include "ToyAudioFixture.h"

#include "scene/audio/AQRecordToBuffer.h"
#include "scene/audio/CAXException.h"
#include "scene/animation/MakeStartTimeAfter.h"

#include "platform/testing/media/TestSignals.h"

using namespace toytest;

namespace {

// Checks the recorder against a virtual microphone playing known noise, so comparing the recorded
// samples with a slice of that noise shows both where recording began and that nothing was lost.
// FullCount counts the reports of a full buffer, and the fixture holds the noise and the counter.
// Tests move the clock just past the arrival of a device buffer before they look at the recorder.
class FullCount : public AQRecordToBufferDelegate {
public:
    bool recorderBufferFull() override {
        ++count;
        return true;
    }
    int count = 0;
};

class AQRecordToBufferTest : public ToyAudioTest {
protected:
    void SetUp() override {
        ToyAudioTest::SetUp();
        mic_ = platform::testing::noise(3.0, 44100, 8000, 5);
    }

    // Copies only the samples written so far, not the whole capacity.
    Samples recorded(const AQRecordToBuffer& r) { return Samples(r.buffer(), r.buffer() + r.written()); }

    Samples mic_;
    std::shared_ptr<FullCount> full_ = std::make_shared<FullCount>();
};

// The expected sizes are one frame above the exact tenths, 4,410 and 2,205. At 44,100 Hz a buffer
// therefore lasts 4,411 / 44,100 = 0.10002 s, the step used in the tests below.
TEST_F(AQRecordToBufferTest, BuffersHoldATenthOfASecondRoundedUp) {
    EXPECT_EQ(AQRecordToBuffer::BufferFramesForRate(44100), 4411);
    EXPECT_EQ(AQRecordToBuffer::BufferFramesForRate(22050), 2206);
}

TEST_F(AQRecordToBufferTest, RecordsFromItsStartTimeUntilFullThenStopsAndReportsOnce) {
    openDevice(&mic_);
    AQRecordToBuffer recorder(10000, 44100);
    recorder.setDelegate(full_);
    recorder.Start(MakeStartTimeAfter(0.5));
    EXPECT_TRUE(recorder.isRunning());

    // Three buffers of 4,411 from 0.5 s: the third does not fit.
    runFor(0.5 + 2 * 0.10002 + 0.0001);
    EXPECT_EQ(recorder.written(), 8822);
    EXPECT_EQ(full_->count, 0);
    // The 0.0001 s of slack from the step before carries over, so 0.1 s is enough to reach the end
    // of the third buffer. Of its samples only 10,000 - 8,822 = 1,178 are kept.
    runFor(0.1);
    EXPECT_EQ(recorder.written(), 10000);
    EXPECT_FALSE(recorder.isRunning());
    EXPECT_EQ(full_->count, 1);
    runFor(1.0);
    EXPECT_EQ(full_->count, 1);

    // The slice starts at 0.5 s * 44,100 = 22,050, so the start time is kept to the sample.
    EXPECT_EQ(recorded(recorder), Samples(mic_.begin() + 22050, mic_.begin() + 32050));
}

TEST_F(AQRecordToBufferTest, ABufferThatFillsExactlyIsReportedAtTheNextOne) {
    openDevice(&mic_);
    AQRecordToBuffer recorder(8822, 44100);
    recorder.setDelegate(full_);
    recorder.Start(std::nullopt);
    runFor(2 * 0.10002 + 0.0001);
    EXPECT_EQ(recorder.written(), 8822);
    // Two buffers of 4,411 fill the 8,822 exactly, but the recorder notices only when a third
    // arrives and finds no room.
    EXPECT_TRUE(recorder.isRunning());
    EXPECT_EQ(full_->count, 0);
    runFor(0.1);
    EXPECT_FALSE(recorder.isRunning());
    EXPECT_EQ(full_->count, 1);
    EXPECT_EQ(recorded(recorder), Samples(mic_.begin(), mic_.begin() + 8822));
}

TEST_F(AQRecordToBufferTest, AStartThatFailsIsPrintedAndRecordsNothing) {
    openDevice(nullptr, /*hasInput=*/false);
    AQRecordToBuffer recorder(10000, 44100);
    recorder.setDelegate(full_);
    testing::internal::CaptureStderr();
    recorder.Start(std::nullopt);
    // Start prints its failure instead of throwing, unlike Stop.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: AudioQueueStart failed ('dev?')\n");
    EXPECT_FALSE(recorder.isRunning());
    runFor(1.0);
    EXPECT_EQ(recorder.written(), 0);
    EXPECT_EQ(full_->count, 0);
}

TEST_F(AQRecordToBufferTest, AStopThatThrowsInTheCallbackIsPrintedThere) {
    openDevice(&mic_);
    AQRecordToBuffer recorder(100, 44100);
    recorder.setDelegate(full_);
    recorder.Start(std::nullopt);
    auto queue = recorder.queue();
    ASSERT_TRUE(queue);
    // A queue gone underneath: the stop the full buffer asks for fails.
    queue->dispose();
    // A disposed queue is not relied on to deliver anything, so the callback is fed by hand: 4,411
    // samples against a capacity of 100.
    Samples samples(4411, 9);
    platform::AudioQueueBuffer buffer;
    buffer.audioData = samples.data();
    buffer.audioDataBytesCapacity = buffer.audioDataByteSize = 4411 * 2;
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(recorder.InputCallback(*queue, &buffer, 4411));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: AudioQueueStop failed ('qds?')\n");
    EXPECT_EQ(recorded(recorder), Samples(100, 9));
    // The recorder counts as stopped even though stopping the queue failed.
    EXPECT_FALSE(recorder.isRunning());
    runUntilIdle();
    EXPECT_EQ(full_->count, 1);

    // Called directly, Stop still throws.
    EXPECT_THROW(recorder.Stop(), CAXException);
}

TEST_F(AQRecordToBufferTest, ARestartRecordsFromTheStartOfTheBufferAgain) {
    openDevice(&mic_);
    AQRecordToBuffer recorder(5000, 44100);
    recorder.Start(std::nullopt); // no delegate: the full buffer is not reported
    runFor(0.3);
    EXPECT_EQ(recorder.written(), 5000);
    EXPECT_FALSE(recorder.isRunning());

    recorder.setDelegate(full_);
    recorder.Start(std::nullopt);
    runFor(0.3);
    EXPECT_EQ(full_->count, 1);
    // The microphone plays on while the recorder is stopped, so the second recording begins at 0.3
    // s * 44,100 = 13,230 and ends 5,000 samples later.
    EXPECT_EQ(recorded(recorder), Samples(mic_.begin() + 13230, mic_.begin() + 18230));
}

} // namespace
