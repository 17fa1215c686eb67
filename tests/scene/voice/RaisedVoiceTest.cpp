// The processed voice measured as a listener would: pitch, length and loudness of a take, and the
// mouth levels that go with it.

#include "scene/audio/SoundProcessing.h"

#include "VoiceTestSupport.h"
#include "platform/testing/media/AudioAnalysis.h"
#include "platform/testing/media/TestSignals.h"
#include "scene/audio/AudioEngineSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numeric>
#include <thread>

namespace ts = platform::testing;

namespace {

constexpr int kRate = 22050;

std::shared_ptr<SoundProcessing> makeProcessor() {
    return std::make_shared<SoundProcessing>(SoundProcessing::kTakeSeconds * kRate, SoundProcessing::kBlockSize);
}

// 0.5 s of low noise, the sound, 1 s of low noise.
std::vector<std::int16_t> framed(const std::vector<std::int16_t>& sound) {
    auto input = ts::noise(0.5, kRate, 100, 11);
    ts::append(input, sound);
    ts::append(input, ts::noise(1.0, kRate, 100, 12));
    return input;
}

class RaisedVoiceTest : public ::testing::Test {
protected:
    void SetUp() override { SceneGlobals::resetForTesting(); }
    void TearDown() override { SceneGlobals::resetForTesting(); }
};

} // namespace

TEST_F(RaisedVoiceTest, AHarmonicBurstComesBackHigherShorterAndNormalised) {
    const auto burst = ts::harmonicBurst(150, 10, 1.0, kRate, 12000);
    const double inputF0 = ts::medianF0(burst.data(), burst.size(), kRate);
    ASSERT_NEAR(inputF0, 150, 1);
    struct Case {
        int mode;
        double speed;
    } cases[] = {{0, 1.15}, {1, 0.805}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto processor = makeProcessor();
        processor->SetVoiceMode(c.mode);
        const Take take = runTake(*processor, framed(burst));
        ASSERT_TRUE(take.ended);
        const auto segments = ts::nonSilentSegments(take.samples.data(), take.samples.size(), kRate);
        ASSERT_EQ(segments.size(), 1u);
        const ts::Segment& s = segments[0];
        const double f0 = ts::medianF0(take.samples.data() + s.start, s.length(), kRate);
        EXPECT_NEAR(f0 / inputF0, std::pow(2.0, 7.0 / 12.0) * 1.15, 1.723 * 0.015);
        EXPECT_NEAR(double(s.length()), kRate / c.speed, kRate / c.speed * 0.05);
        EXPECT_NEAR(ts::peakMagnitude(take.samples.data(), take.samples.size()), 25000, 1);
    }
}

TEST_F(RaisedVoiceTest, MouthLevelsFollowTheLoudnessOfEachTenthOfASecond) {
    auto sound = ts::harmonicBurst(150, 10, 1.0, kRate, 12000);
    const auto quiet = ts::harmonicBurst(150, 10, 1.0, kRate, 5000);
    std::copy(quiet.begin() + kRate / 2, quiet.end(), sound.begin() + kRate / 2); // the second half quieter
    auto processor = makeProcessor();
    auto sink = std::make_shared<RecordingTalkSink>();
    processor->setTalkAnimation(sink);
    const Take take = runTake(*processor, framed(sound));
    ASSERT_TRUE(take.ended);
    const int chunkLength = kRate / 10;
    // One level per whole 0.1 s of the take, less the four the trim leaves out.
    EXPECT_EQ(processor->chunksDone(), processor->takeLength() / chunkLength);
    EXPECT_GE(sink->deliveries, 1);
    ASSERT_EQ(sink->lastCount, processor->chunksDone() - 4);
    for (int level : sink->lastChunks) {
        EXPECT_EQ(level % 1024, 0);
        EXPECT_LE(level, 31 * 1024);
    }
    // The processed take runs 1.15 times faster, so the loud half spans about 0.43 s of chunks
    // after the 0.1 s pre-roll. Compare chunks well inside each half.
    const auto& c = sink->lastChunks;
    ASSERT_GE(c.size(), 9u);
    const double loud = (c[2] + c[3] + c[4]) / 3.0;
    const double soft = (c[6] + c[7] + c[8]) / 3.0;
    EXPECT_GT(loud, soft + 2048);
    EXPECT_GT(soft, 0);
}

TEST_F(RaisedVoiceTest, TheSceneAndTheRecorderCanWorkAtOnce) {
    // The recorder's thread feeds buffers holding the talk animation's lock while the main thread
    // polls, delivers chunks, switches modes and throws takes away: no race, no deadlock.
    auto processor = makeProcessor();
    auto sink = std::make_shared<RecordingTalkSink>();
    processor->setTalkAnimation(sink);
    auto input = ts::noise(0.3, kRate, 50);
    for (int i = 0; i < 3; ++i) {
        ts::append(input, ts::speechLike(1.0, kRate, 12000, 20 + i));
        ts::append(input, ts::noise(0.7, kRate, 50, 30 + i));
    }
    std::atomic<bool> done{false};
    std::thread recorder([&] {
        for (std::size_t off = 0; off + kRecorderBuffer <= input.size(); off += kRecorderBuffer) {
            std::lock_guard talk(sink->talkLock());
            processor->ProcessInputBuffer(input.data() + off, kRecorderBuffer);
            if (processor->takeEnded())
                processor->FlushInput();
        }
        done = true;
    });
    int polls = 0;
    while (!done) {
        ++polls;
        if (processor->takeEnded()) {
            processor->DeliverAudioChunks();
            processor->setClearRequested(true);
            processor->setTakeEnded(false);
        }
        if (polls % 50 == 0)
            processor->SetVoiceMode((polls / 50) % 2);
        if (polls % 70 == 0)
            processor->SetLongerSilence((polls / 70) % 2 == 1);
        std::this_thread::yield();
    }
    recorder.join();
    EXPECT_GT(polls, 0);
}
