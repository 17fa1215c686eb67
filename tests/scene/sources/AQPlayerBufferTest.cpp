// The in-memory source: its WAV image, and voice conversions that run in the background and
// report on the main loop.

#include "scene/audio/AQPlayerBuffer.h"

#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/threads/ManualExecutor.h"
#include "platform/foundation/threads/ThreadExecutor.h"
#include "platform/testing/media/AudioAnalysis.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/media/TestSignals.h"
#include "scene/audio/AudioEngineSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace ts = platform::testing;

namespace {

using Samples = std::vector<std::int16_t>;
constexpr int kRate = 22050;

class RecordingDelegate : public AQPlayerBufferDelegate {
public:
    bool AQPlayerBufferConversionFinished(const std::shared_ptr<AQPlayerBuffer>& buffer) override {
        finished.push_back(buffer);
        return true;
    }
    std::vector<std::shared_ptr<AQPlayerBuffer>> finished;
};

Samples contents(const AQPlayerBuffer& b) {
    return Samples(b.audioBuffer(), b.audioBuffer() + b.audioBufferLen());
}

std::size_t soundingLength(const Samples& s) {
    std::size_t total = 0;
    for (const auto& seg : ts::nonSilentSegments(s.data(), s.size(), kRate))
        total += seg.length();
    return total;
}

} // namespace

TEST(AQPlayerBufferWavTest, HeaderBytesThenTheSamplesLittleEndian) {
    SceneGlobals::resetForTesting();
    const Samples s{1, -2, 0x1234};
    const platform::Data expected{'R',  'I',  'F',  'F',  42,   0,   0,   0,                // 2n + 36
                                  'W',  'A',  'V',  'E',  'f',  'm', 't', ' ', 16, 0, 0, 0, // fmt size
                                  1,    0,    1,    0,                                      // PCM, 1 channel
                                  0x22, 0x56, 0,    0,                                      // 22,050 Hz
                                  0x44, 0xAC, 0,    0,                       // 44,100 bytes per second
                                  2,    0,    16,   0,                       // block align, bits
                                  'd',  'a',  't',  'a',  6,    0,   0,   0, // 2n
                                  0x01, 0x00, 0xFE, 0xFF, 0x34, 0x12};
    EXPECT_EQ(AQPlayerBuffer::getWAVDataForBuffer(s.data(), 3), expected);

    const platform::Data empty = AQPlayerBuffer::getWAVDataForBuffer(nullptr, 0);
    ASSERT_EQ(empty.size(), 44u);
    EXPECT_EQ(empty[4], 36);
    EXPECT_EQ(empty[40], 0);
}

class AQPlayerBufferConversionTest : public platform::ManualClockTest {
protected:
    platform::ManualClockScope::ExecutorKind executorKind() const override {
        return platform::ManualClockScope::ExecutorKind::Manual;
    }
    void SetUp() override {
        SceneGlobals::resetForTesting();
        platform::ManualClockTest::SetUp();
    }
    void TearDown() override {
        platform::ManualClockTest::TearDown();
        SceneGlobals::resetForTesting();
    }

    const Samples voice_ = ts::harmonicBurst(200, 10, 1.0, kRate, 20000);
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

TEST_F(AQPlayerBufferConversionTest, ConvertsInTheBackgroundAndReportsOnTheMainLoop) {
    auto buffer = AQPlayerBuffer::create(voice_.data(), int(voice_.size()), delegate_);
    buffer->convertAudioToQuillosVoice();
    EXPECT_TRUE(buffer->isProcessing());
    EXPECT_FALSE(buffer->isReady());
    buffer->convertAudioToMarbeksVoice(); // one at a time
    EXPECT_EQ(manualExecutor()->pendingCount(), 1u);
    EXPECT_EQ(contents(*buffer), voice_); // nothing changes before the work runs

    ASSERT_TRUE(manualExecutor()->runNext());
    EXPECT_FALSE(buffer->isProcessing());
    EXPECT_TRUE(buffer->isProcessed());
    EXPECT_TRUE(buffer->isReady());
    EXPECT_TRUE(delegate_->finished.empty()); // the report waits for the main loop
    runUntilIdle();
    ASSERT_EQ(delegate_->finished.size(), 1u);
    EXPECT_EQ(delegate_->finished[0], buffer);

    const Samples converted = contents(*buffer);
    EXPECT_NEAR(ts::peakMagnitude(converted.data(), converted.size()), 25000, 1);
    buffer->convertAudioToLorrelsVoice(); // once converted, never again
    EXPECT_EQ(manualExecutor()->pendingCount(), 0u);
    EXPECT_EQ(contents(*buffer), converted);

    // The converted samples are what plays.
    Samples out(converted.size() + 10, 0);
    EXPECT_EQ(buffer->readSamples(out.data(), int(out.size())), int(converted.size()));
    EXPECT_TRUE(std::equal(converted.begin(), converted.end(), out.begin()));
}

TEST_F(AQPlayerBufferConversionTest, EachVoiceShiftsPitchAndLengthByItsSettings) {
    struct Voice {
        const char* name;
        std::function<void(AQPlayerBuffer&)> convert;
        double tempo, pitch, rate; // % , semitones, %
    };
    const std::vector<Voice> voices{
        {"quillos", [](AQPlayerBuffer& b) { b.convertAudioToQuillosVoice(); }, 0, 8, 15},
        {"marbeks", [](AQPlayerBuffer& b) { b.convertAudioToMarbeksVoice(); }, 0, 2, -30},
        {"lorrels (deeper)", [](AQPlayerBuffer& b) { b.convertAudioToLorrelsVoice(); }, 0, -5, 0},
        {"custom", [](AQPlayerBuffer& b) { b.convertAudioToCustomVoiceWithTempo(-20, 3, 10); }, -20, 3, 10},
    };
    const double f0In = ts::medianF0(voice_.data(), voice_.size(), kRate);
    const double lengthIn = double(soundingLength(voice_));
    for (const Voice& v : voices) {
        SCOPED_TRACE(v.name);
        auto buffer = AQPlayerBuffer::create(voice_.data(), int(voice_.size()), delegate_);
        v.convert(*buffer);
        manualExecutor()->runAll();
        ASSERT_TRUE(buffer->isProcessed());
        const Samples out = contents(*buffer);
        const double rate = 1 + v.rate / 100, tempo = 1 + v.tempo / 100;
        const double f0Ratio = ts::medianF0(out.data(), out.size(), kRate) / f0In;
        EXPECT_NEAR(f0Ratio, std::pow(2.0, v.pitch / 12) * rate, 0.015 * f0Ratio);
        const double lengthRatio = double(soundingLength(out)) / lengthIn;
        EXPECT_NEAR(lengthRatio, 1 / (rate * tempo), 0.05 / (rate * tempo));
    }
    auto custom = AQPlayerBuffer::create(voice_.data(), int(voice_.size()));
    custom->convertAudioToCustomVoiceWithTempo(-20, 3, 10);
    EXPECT_EQ(custom->customTempo(), -20);
    EXPECT_EQ(custom->customPitch(), 3);
    EXPECT_EQ(custom->customRate(), 10);
}

TEST_F(AQPlayerBufferConversionTest, ACancelledConversionKeepsTheSamplesAndStillReports) {
    auto buffer = AQPlayerBuffer::create(voice_.data(), int(voice_.size()), delegate_);
    buffer->convertAudioToQuillosVoice();
    buffer->cancelProcessing();
    manualExecutor()->runAll();
    runUntilIdle();
    EXPECT_EQ(contents(*buffer), voice_);
    EXPECT_FALSE(buffer->isProcessing()); // nothing left waiting for a conversion that never ran
    EXPECT_FALSE(buffer->isProcessed());
    EXPECT_FALSE(buffer->isReady());
    EXPECT_EQ(delegate_->finished.size(), 1u);
}

TEST_F(AQPlayerBufferConversionTest, ABufferShorterThanABlockStillConverts) {
    const Samples shortVoice(voice_.begin(), voice_.begin() + 300);
    auto buffer = AQPlayerBuffer::create(shortVoice.data(), int(shortVoice.size()));
    buffer->convertAudioToQuillosVoice();
    manualExecutor()->runAll();
    EXPECT_TRUE(buffer->isProcessed());
    EXPECT_GT(buffer->audioBufferLen(), 200);
}

TEST_F(AQPlayerBufferConversionTest, TheDelegateIsNotRetainedAndTheBufferLivesUntilTheWorkEnds) {
    std::weak_ptr<AQPlayerBuffer> weak;
    {
        auto buffer = AQPlayerBuffer::create(voice_.data(), int(voice_.size()), delegate_);
        EXPECT_EQ(buffer->delegate(), delegate_);
        buffer->convertAudioToMarbeksVoice();
        weak = buffer;
    }
    delegate_.reset();
    EXPECT_FALSE(weak.expired());
    manualExecutor()->runAll();
    runUntilIdle();
    EXPECT_TRUE(weak.expired());
}

TEST_F(AQPlayerBufferConversionTest, NoSamplesMeansNoDelegateAndDoneAtOnce) {
    auto buffer = AQPlayerBuffer::create(voice_.data(), 0, delegate_);
    EXPECT_EQ(buffer->delegate(), nullptr);
    Samples out(16, 0);
    EXPECT_EQ(buffer->readSamples(out.data(), 16), 0);
    EXPECT_TRUE(buffer->isDone());
}

// The player's thread reads while a real background thread replaces the samples (run under
// ThreadSanitizer too).
TEST_F(AQPlayerBufferConversionTest, PlaybackDuringAConversionOnAThreadIsSafe) {
    platform::Executor::setShared(std::make_shared<platform::ThreadExecutor>());
    auto buffer = AQPlayerBuffer::create(voice_.data(), int(voice_.size()), delegate_);
    buffer->setDefaultThreadPriority(true);
    buffer->convertAudioToQuillosVoice();
    Samples out(512, 0);
    int played = 0;
    for (int i = 0; i < 20; ++i)
        played += buffer->readSamples(out.data(), 512);
    EXPECT_EQ(played, 20 * 512);
    runUntilIdle(); // waits for the background work, then delivers its report
    EXPECT_TRUE(buffer->isProcessed());
    EXPECT_EQ(delegate_->finished.size(), 1u);
}
