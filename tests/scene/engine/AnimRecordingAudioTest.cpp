// The performance recorder's sound: what the player hands over, while idle, recording and
// replaying.

#include "sharing/recording/AnimRecording.h"

#include "platform/testing/ManualClockTest.h"

#include <numeric>
#include <vector>

namespace {

class AnimRecordingAudioTest : public platform::ManualClockTest {
protected:
    void TearDown() override {
        AnimRecording::resetForTesting();
        ManualClockTest::TearDown();
    }
    static std::vector<std::int16_t> ramp(int n, int from = 1) {
        std::vector<std::int16_t> v(static_cast<std::size_t>(n));
        std::iota(v.begin(), v.end(), std::int16_t(from));
        return v;
    }
    static std::vector<std::int16_t> read(AnimRecording& r, std::int64_t start, int count) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(count), -1);
        out.resize(std::size_t(r.readAudioFromBuffer(out.data(), start, count)));
        return out;
    }
};

} // namespace

TEST_F(AnimRecordingAudioTest, TheBufferHoldsTheLongestRecordingAndElevenSeconds) {
    auto r = AnimRecording::sharedRecording();
    EXPECT_EQ(r->audioFrameCapacity(), int((r->maxRecordingTime() + 11) * 44100));
    // Full: what does not fit is dropped, and the answer says how much was stored.
    const auto big = std::vector<std::int16_t>(std::size_t(r->audioFrameCapacity() - 10), 7);
    EXPECT_EQ(r->addAudio(big.data(), int(big.size())), int(big.size()));
    const auto more = ramp(25);
    EXPECT_EQ(r->addAudio(more.data(), 25), 10);
    EXPECT_EQ(r->addAudio(more.data(), 25), 0);
    EXPECT_EQ(r->audioFrameCount(), r->audioFrameCapacity());
    EXPECT_EQ(read(*r, r->audioFrameCapacity() - 10, 20), ramp(10));
}

TEST_F(AnimRecordingAudioTest, ReadingStopsAtTheLastSampleHeld) {
    auto r = AnimRecording::sharedRecording();
    const auto samples = ramp(100);
    r->addAudio(samples.data(), 100);
    EXPECT_EQ(read(*r, 0, 40), ramp(40));
    EXPECT_EQ(read(*r, 90, 40), ramp(10, 91));
    EXPECT_TRUE(read(*r, 100, 40).empty());
    EXPECT_TRUE(read(*r, 500, 40).empty());
}

TEST_F(AnimRecordingAudioTest, IdleSoundBeginsWithTheLatestStartAndOpensTheNextRecording) {
    auto r = AnimRecording::sharedRecording();
    const auto first = ramp(50);
    r->addAudio(first.data(), 50);
    r->clearAudioBufferFromRecordingTime(false); // a new sound starts: the old one is forgotten
    EXPECT_EQ(r->audioFrameCount(), 0);
    const auto sound = ramp(44100); // 1 s, handed over at once as the player primes ahead
    r->addAudio(sound.data(), 44100);
    runFor(0.5);
    // Of what came before the start, the part older than the time since the first batch goes.
    r->startRecording();
    EXPECT_EQ(r->audioFrameCount(), 44100 - 22050);
    EXPECT_EQ(read(*r, 0, 3), ramp(3, 22051));
}

TEST_F(AnimRecordingAudioTest, WhileRecordingAStartMovesTheWriteIndexToNow) {
    auto r = AnimRecording::sharedRecording();
    r->startRecording();
    runFor(1.0);
    r->clearAudioBufferFromRecordingTime(false);
    EXPECT_EQ(r->audioFrameCount(), 44100); // the second before is silence
    const auto sound = ramp(8820);
    r->addAudio(sound.data(), 8820);
    runFor(0.1);
    // Cut short after 0.1 s: what was handed over ahead of the loudspeaker is erased.
    r->clearAudioBufferFromRecordingTime(false);
    EXPECT_EQ(r->audioFrameCount(), 44100 + 4410);
    EXPECT_EQ(read(*r, 44100, 4410), ramp(4410));
    r->addAudio(sound.data(), 4410);
    r->clearAudioBufferFromRecordingTime(true);
    EXPECT_EQ(r->audioFrameCount(), 44100 + 4410);
}

TEST_F(AnimRecordingAudioTest, AfterTheStopOnlyForcedCallsChangeTheSound) {
    auto r = AnimRecording::sharedRecording();
    r->startRecording();
    runFor(0.5);
    const auto sound = ramp(1000);
    r->addAudio(sound.data(), 1000);
    r->stopRecording();
    const int held = r->audioFrameCount();
    EXPECT_EQ(r->addAudio(sound.data(), 1000), 0);
    r->clearAudioBufferFromRecordingTime(false);
    EXPECT_EQ(r->audioFrameCount(), held);
    EXPECT_EQ(r->addAudio(sound.data(), 1000, true), 1000);
    EXPECT_EQ(r->audioFrameCount(), held + 1000);
    r->clearAudioBufferFromRecordingTime(true); // to the stop mark
    EXPECT_EQ(r->audioFrameCount(), 22050);

    // Back to idle, the player's sound gathers again.
    r->reInitForNewRecording();
    r->clearAudioBufferFromRecordingTime(false);
    EXPECT_EQ(r->addAudio(sound.data(), 1000), 1000);
    EXPECT_EQ(r->audioFrameCount(), 1000);
}
