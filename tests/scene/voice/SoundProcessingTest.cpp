/*
 * Feeds the voice processor generated buffers and checks the life of a take. After a reset the
 * first buffer only teaches the noise floor; a later loud one starts the take, and a run of silent
 * ones or a full store ends it. Silence that ends a take is trimmed, and both the reads and the
 * chunks delivered to the sink leave it out. The fixture steps buffer by buffer, while tests on
 * whole takes mostly use runTake. The threshold and sample conversion helpers are static and are
 * tested without a processor.
 */
#include "scene/audio/SoundProcessing.h"

#include "VoiceTestSupport.h"
#include "platform/testing/media/TestSignals.h"
#include "scene/audio/AudioEngineSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ts = platform::testing;

namespace {

constexpr int kRate = 22050;
constexpr int kCapacity = SoundProcessing::kTakeSeconds * kRate;

class SoundProcessingTest : public ::testing::Test {
protected:
    // SceneGlobals outlives a single test, so it is reset before the processor is built and again
    // afterwards; what one test leaves there cannot reach the next.
    void SetUp() override {
        SceneGlobals::resetForTesting();
        processor = std::make_shared<SoundProcessing>(kCapacity, SoundProcessing::kBlockSize);
        sink = std::make_shared<RecordingTalkSink>();
        processor->setTalkAnimation(sink);
    }
    void TearDown() override { SceneGlobals::resetForTesting(); }

    void feed(const std::vector<std::int16_t>& b) { processor->ProcessInputBuffer(b.data(), int(b.size())); }
    // All zeros, so silent at any floor. One buffer is 2,206 samples, about 0.1 s.
    void feedQuiet(int count = 1) {
        for (int i = 0; i < count; ++i)
            feed(bufferWith(kRecorderBuffer, 0, 0, 0));
    }
    // A floor buffer, then a loud buffer: the take has started.
    void startTake() {
        // The quiet buffer has to come first, because the first one after a reset cannot start a
        // take.
        feedQuiet();
        feed(ts::harmonicBurst(150, 10, 0.1, kRate, 12000));
        ASSERT_TRUE(processor->talkStarted());
    }

    std::shared_ptr<SoundProcessing> processor;
    std::shared_ptr<RecordingTalkSink> sink;
};

} // namespace

TEST(SoundProcessingBufferTest, StartAndSilenceThresholds) {
    const int n = kRecorderBuffer;
    // A start needs more than 20 samples above the start threshold and a sum of at least 50 per
    // sample: 21 x 2,500 = 52,500 is exactly 50 x 1,050, but short of 50 x 1,051. Silence needs
    // fewer than 20 samples above the silence threshold. At floor 10,000 the thresholds are 1.3
    // and 1.2 times the floor. At 26,000 they are 33,800, which no 16-bit sample reaches, and
    // 31,200, so 30,000 is quiet and 32,767 is not.
    struct Case {
        const char* name;
        int floor;
        std::vector<std::int16_t> buffer;
        bool start, silent;
    } cases[] = {
        // Floor 0: start threshold 2,000, silence threshold 1,000; a base of 100 keeps the sum up.
        {"21 loud samples start", 0, bufferWith(n, 100, 21, 3000), true, false},
        {"exactly 20 loud samples", 0, bufferWith(n, 100, 20, 3000), false, false},
        {"19 loud samples are silence", 0, bufferWith(n, 100, 19, 3000), false, true},
        {"loud but sum below 50 per sample", 0, bufferWith(n, 0, 21, 3000), false, false},
        {"sum exactly 50 per sample", 0, bufferWith(1050, 0, 21, 2500), true, false},
        {"sum just below 50 per sample", 0, bufferWith(1051, 0, 21, 2500), false, false},
        {"at the start threshold is not above it", 0, bufferWith(n, 100, 100, 2000), false, false},
        {"floor 10,000: 1.3 times the floor", 10000, bufferWith(n, 100, 30, 13000), false, false},
        {"floor 10,000: above 13,000", 10000, bufferWith(n, 10000, 30, 13001), true, false},
        {"floor 10,000: silence threshold 12,000", 10000, bufferWith(n, 11000, 30, 12000), false, true},
        // A loud floor: a 16-bit threshold would wrap negative and call every sample loud.
        {"floor 26,000: no sample can start", 26000, bufferWith(n, 30000, n, 32767), false, false},
        {"floor 26,000: 30,000 is quiet", 26000, bufferWith(n, 30000, 0, 0), false, true},
        {"floor 28,000: silence threshold 33,600", 28000, bufferWith(n, 32767, n, -32768), false, true},
        {"empty buffer", 0, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int size = int(c.buffer.size());
        // The two answers are not opposites: a buffer between the thresholds, or with exactly 20
        // loud samples, gets false from both.
        EXPECT_EQ(SoundProcessing::IsTalkStartBuffer(c.buffer.data(), size, c.floor), c.start);
        EXPECT_EQ(SoundProcessing::IsSilentBuffer(c.buffer.data(), size, c.floor), c.silent);
    }
}

TEST(SoundProcessingBufferTest, HelpersWithoutState) {
    const std::int16_t in[] = {0, 16384, -32768, 32767};
    float f[4];
    SoundProcessing::ShortsToFloats(in, f, 4);
    EXPECT_EQ(f[1], 0.5f);
    EXPECT_EQ(f[2], -1.0f);
    float peak = 0.25f;
    // The peak is a running maximum of magnitudes: it comes in as 0.25 and the -1.0 raises it to
    // 1.0.
    SoundProcessing::TrackPeak(f, 4, peak);
    EXPECT_EQ(peak, 1.0f);

    // Digital silence: the peak is 0 and the gain 25,000, so zeros stay zeros.
    float zeros[3] = {0, 0, 0};
    std::int16_t out[3] = {1, 1, 1};
    SoundProcessing::FloatsToShorts(zeros, out, 3, 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 0);
    float values[3] = {0.5f, -0.25f, 0.00001f};
    // The gain is 25,000 / 0.5 = 50,000, so 0.5 becomes 25,000, -0.25 becomes -12,500 and 0.00001
    // becomes 0.5, which is cut to 0.
    SoundProcessing::FloatsToShorts(values, out, 3, 0.5f);
    EXPECT_EQ(out[0], 25000);
    EXPECT_EQ(out[1], -12500);
    EXPECT_EQ(out[2], 0); // truncated toward zero
    EXPECT_EQ(values[1], -12500.0f); // scaled in place
}

TEST_F(SoundProcessingTest, TheFirstBufferAfterAResetNeverStartsATake) {
    const auto loud = ts::harmonicBurst(150, 10, 0.1, kRate, 20000);
    feed(loud);
    EXPECT_FALSE(processor->talkStarted());
    EXPECT_EQ(processor->buffersSeen(), 1);
    EXPECT_GT(processor->noiseFloor(), 0);
    // The reset also restarts the buffer count, so the next buffer is a first one again and may
    // not start a take, however loud.
    processor->Reset(true);
    feed(loud);
    EXPECT_FALSE(processor->talkStarted());
    // The floor from those loud first buffers keeps the next one from starting, quieter ones learn.
    feedQuiet(5);
    // The floor is an average of five peaks, so five zero buffers are enough to bring it down
    // again.
    feed(loud);
    EXPECT_TRUE(processor->talkStarted());
}

TEST_F(SoundProcessingTest, TwentyLoudSamplesNeitherStartNorCountAsSilent) {
    feedQuiet(2);
    feed(bufferWith(kRecorderBuffer, 100, 20, 3000));
    EXPECT_FALSE(processor->talkStarted());
    startTake();
    feedQuiet(3);
    EXPECT_EQ(processor->silentBufferCount(), 3);
    // Not silent, so it breaks the run of three, although it would be too weak to start a take.
    feed(bufferWith(kRecorderBuffer, 100, 20, 3000));
    EXPECT_EQ(processor->silentBufferCount(), 0);
    EXPECT_EQ(processor->silentSamples(), 0);
}

TEST_F(SoundProcessingTest, SilentBuffersEndTheTakeWithTheTrim) {
    // The trim counts processed samples, hence the division by speed. The factor k is 0.5 for the
    // short limit and 0.9 for the long one: 5 x 2,206 x 0.5 = 5,515, and 30 x 2,206 x 0.9 =
    // 59,562.
    struct Case {
        bool longer;
        int mode;
        int limit;
        int trim; // (limit * 2,206 * k) / speed, truncated
    } cases[] = {
        {false, 0, 5, 4795},  // 5,515 / 1.15
        {false, 1, 5, 6850},  // 5,515 / 0.805
        {true, 0, 30, 51793}, // 59,562 / 1.15
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << " mode " << c.mode);
        processor->Reset(true);
        processor->SetLongerSilence(c.longer);
        processor->SetVoiceMode(c.mode);
        startTake();
        for (int i = 1; i < c.limit; ++i) {
            feedQuiet();
            ASSERT_FALSE(processor->takeEnded()) << "after " << i;
        }
        // While the silence is still running this counts raw input, 4 x 2,206 = 8,824 for a limit
        // of 5. Once the take ends it holds the trim instead, as checked below.
        EXPECT_EQ(processor->silentSamples(), (c.limit - 1) * kRecorderBuffer);
        feedQuiet();
        EXPECT_TRUE(processor->takeEnded());
        EXPECT_EQ(processor->trailingTrim(), c.trim);
        EXPECT_EQ(processor->silentSamples(), c.trim);
        // Further buffers do not move the trim.
        feedQuiet(2);
        EXPECT_EQ(processor->trailingTrim(), c.trim);
    }
}

TEST_F(SoundProcessingTest, OneLoudBufferRestartsTheSilenceCount) {
    startTake();
    feedQuiet(4);
    EXPECT_EQ(processor->silentBufferCount(), 4);
    feed(ts::harmonicBurst(150, 10, 0.1, kRate, 12000));
    EXPECT_EQ(processor->silentBufferCount(), 0);
    EXPECT_EQ(processor->silentSamples(), 0);
    feedQuiet(4);
    EXPECT_FALSE(processor->takeEnded());
    feedQuiet();
    EXPECT_TRUE(processor->takeEnded());
    // Only the last five silent buffers count towards the trim; the four before the loud one stay
    // in the take as a pause.
    EXPECT_EQ(processor->trailingTrim(), 4795);
}

TEST_F(SoundProcessingTest, SilentPeaksAfterTheFirstTeachTheNextFloor) {
    startTake();
    const int peaks[] = {700, 800, 900, 1000, 600}; // the first is not learned
    // Five samples are too few to make a buffer loud, whatever their level, so all five buffers
    // are silent and together end the take.
    for (int p : peaks)
        feed(bufferWith(kRecorderBuffer, 0, 5, std::int16_t(p)));
    ASSERT_TRUE(processor->takeEnded());
    processor->Reset(true);
    feedQuiet(); // a zero peak joins the last four silent ones
    // The learned peaks outlive the reset: 3,300 / 5 = 660.
    EXPECT_EQ(processor->noiseFloor(), (800 + 900 + 1000 + 600 + 0) / 5);
}

TEST_F(SoundProcessingTest, AFullTakeEndsWithoutTrimAndDeliversEveryChunk) {
    // Room for one second plus a block, so the 3 s burst fills it even when sped up. The first
    // 22,050 samples make 10 chunks of 2,205, and the spare block lets the last of them be
    // completed.
    auto small = std::make_shared<SoundProcessing>(kRate + SoundProcessing::kBlockSize, SoundProcessing::kBlockSize);
    small->setTalkAnimation(sink);
    EXPECT_EQ(small->chunkCapacity(), 10);
    auto input = ts::noise(0.1, kRate, 50);
    ts::append(input, ts::harmonicBurst(150, 10, 3.0, kRate, 12000));
    const Take take = runTake(*small, input);
    ASSERT_TRUE(take.ended);
    EXPECT_EQ(small->trailingTrim(), 0);
    EXPECT_GT(small->takeLength(), kRate);
    EXPECT_LE(small->takeLength(), small->capacity());
    EXPECT_EQ(small->chunksDone(), small->chunkCapacity());
    EXPECT_EQ(sink->lastCount, small->chunksDone());
    EXPECT_EQ(sink->lastRepeat, 0);
}

TEST_F(SoundProcessingTest, DeliveredChunksLeaveOutTheTrimmedSilence) {
    // The cut is counted in chunks of 0.1 s and is not simply the trim turned into chunks: 4,795
    // samples are little more than two chunks, yet four are left out.
    struct Case {
        bool longer;
        int cut;
    } cases[] = {{false, 4}, {true, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut);
        processor->Reset(true);
        processor->SetLongerSilence(c.longer);
        auto input = ts::noise(0.3, kRate, 50);
        ts::append(input, ts::harmonicBurst(150, 10, 3.0, kRate, 12000));
        // The longer limit is 30 buffers, about 3 s, so the closing noise must last longer than
        // that.
        ts::append(input, ts::noise(3.5, kRate, 50));
        const Take take = runTake(*processor, input);
        ASSERT_TRUE(take.ended);
        ASSERT_GT(processor->chunksDone(), c.cut);
        EXPECT_EQ(sink->lastCount, processor->chunksDone() - c.cut);
        // Delivering again must start from the full count, not cut the already shortened one once
        // more.
        processor->DeliverAudioChunks();
        EXPECT_EQ(sink->lastCount, processor->chunksDone() - c.cut);
    }
    // A take shorter than the cut (small recorder buffers) shows no chunks, not a negative count.
    processor->Reset(true);
    processor->SetLongerSilence(false);
    const auto quiet = bufferWith(300, 0, 0, 0);
    // Seven buffers of 300 samples are 2,100 in all, less than one chunk of 2,205 even before the
    // speed-up, so no chunk is done and 0 - 4 has to be held at 0.
    feed(quiet);
    feed(ts::harmonicBurst(150, 10, 300.0 / kRate, kRate, 12000));
    ASSERT_TRUE(processor->talkStarted());
    for (int i = 0; i < 5; ++i)
        feed(quiet);
    ASSERT_TRUE(processor->takeEnded());
    EXPECT_EQ(processor->chunksDone(), 0);
    EXPECT_EQ(sink->lastCount, 0);
}

TEST_F(SoundProcessingTest, SetVoiceModeWithTheCurrentModeChangesNothing) {
    EXPECT_EQ(processor->voiceMode(), 0);
    EXPECT_NEAR(processor->effectiveSpeed(), 1.15, 1e-9);
    processor->SetVoiceMode(1);
    EXPECT_NEAR(processor->effectiveSpeed(), 0.805, 1e-9);
    startTake();
    const int length = processor->takeLength();
    // Choosing the current mode during a take must not restart it or drop the samples taken so
    // far.
    processor->SetVoiceMode(1);
    EXPECT_EQ(processor->voiceMode(), 1);
    EXPECT_NEAR(processor->effectiveSpeed(), 0.805, 1e-9);
    EXPECT_TRUE(processor->talkStarted());
    EXPECT_EQ(processor->takeLength(), length);
    processor->SetVoiceMode(7); // any mode but 1 is the raised voice
    EXPECT_NEAR(processor->effectiveSpeed(), 1.15, 1e-9);
}

TEST_F(SoundProcessingTest, ReadsStopAtTheTrimmedEnd) {
    std::vector<std::int16_t> out(100, 7);
    EXPECT_EQ(processor->ReadProcessedSamples(out.data(), 100), 0); // nothing taken yet
    auto input = ts::noise(0.3, kRate, 50);
    ts::append(input, ts::harmonicBurst(150, 10, 1.0, kRate, 12000));
    ts::append(input, ts::noise(1.0, kRate, 50));
    const Take take = runTake(*processor, input);
    ASSERT_TRUE(take.ended);
    const int end = processor->takeLength() - processor->trailingTrim();
    ASSERT_EQ(int(take.samples.size()), end);
    struct Case {
        int start, max, answered;
    } cases[] = {{end - 10, 100, 10}, {end, 100, 0}, {end + 5, 100, 0}, {-1, 100, 0}, {0, 0, 0}, {0, 100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(processor->ReadProcessedSamplesFrom(out.data(), c.start, c.max), c.answered);
    }
}

TEST_F(SoundProcessingTest, InputLongerThanOneSecondGoesThroughInOneSecondPieces) {
    auto input = ts::noise(0.5, kRate, 50);
    ts::append(input, ts::harmonicBurst(150, 10, 2.6, kRate, 12000));
    auto other = std::make_shared<SoundProcessing>(kCapacity, SoundProcessing::kBlockSize);
    // One call of 3.1 s against the same samples as one-second calls.
    const int added = processor->ProcessInputBuffer(input.data(), int(input.size()));
    int addedInPieces = 0;
    for (std::size_t off = 0; off < input.size(); off += kRate)
        addedInPieces += other->ProcessInputBuffer(input.data() + off, int(std::min<std::size_t>(kRate, input.size() - off)));
    // 3.1 s is 68,355 samples: three pieces of 22,050 and one of 2,205, each counted as a buffer
    // of its own.
    EXPECT_EQ(processor->buffersSeen(), 4);
    EXPECT_EQ(added, addedInPieces);
    EXPECT_EQ(processor->takeLength(), other->takeLength());
    // Without this, two processors that never started a take would pass as equal.
    EXPECT_GT(processor->takeLength(), 0);
}

TEST_F(SoundProcessingTest, AResetTakeComesOutTheSameAgain) {
    auto input = ts::noise(0.3, kRate, 50);
    ts::append(input, ts::speechLike(1.5, kRate, 12000));
    ts::append(input, ts::noise(1.0, kRate, 50));
    const Take first = runTake(*processor, input);
    processor->Reset(true);
    const Take second = runTake(*processor, input);
    auto fresh = std::make_shared<SoundProcessing>(kCapacity, SoundProcessing::kBlockSize);
    const Take third = runTake(*fresh, input);
    // runTake returns no samples when the take does not end, so without this check three empty
    // results would compare equal.
    ASSERT_TRUE(first.ended);
    // Anything a reset leaves behind that reaches the sound shows up here; the fresh processor
    // below also rules out state shared between instances.
    EXPECT_EQ(first.samples, second.samples);
    EXPECT_EQ(first.samples, third.samples);
}

TEST_F(SoundProcessingTest, AClearRequestThrowsTheTakeAwayAtTheNextBuffer) {
    startTake();
    feedQuiet(5);
    ASSERT_TRUE(processor->takeEnded());
    // The request is raised before the ended flag is lowered, so at no moment are both down while
    // the old take is still there. The main loop of the threaded test keeps the same order.
    processor->setClearRequested(true);
    processor->setTakeEnded(false);
    EXPECT_TRUE(processor->talkStarted()); // nothing happens until the next buffer
    feed(ts::harmonicBurst(150, 10, 0.1, kRate, 12000));
    EXPECT_FALSE(processor->clearRequested());
    EXPECT_FALSE(processor->talkStarted());
    EXPECT_FALSE(processor->takeEnded());
    // The loud buffer that carries out the clear is itself the first one after the reset, so it
    // teaches the floor and adds nothing to a take.
    EXPECT_EQ(processor->buffersSeen(), 1);
    EXPECT_EQ(processor->takeLength(), 0);
}

TEST_F(SoundProcessingTest, AudioBinsFullIsReportedOnceAllChunksAreUsed) {
    // With a 15 s take the last chunk is whole only when the take fills to the last sample; a
    // block more of room makes the full take cover all 150 chunks.
    processor = std::make_shared<SoundProcessing>(150 * kRate / 10 + SoundProcessing::kBlockSize, SoundProcessing::kBlockSize);
    processor->setTalkAnimation(sink);
    // 150 chunks of 2,205 are 330,750 samples; the extra block is room only and must not add a
    // chunk.
    ASSERT_EQ(processor->chunkCapacity(), 150);
    auto input = ts::noise(0.2, kRate, 50);
    // 18 s at speed 1.15 gives about 15.7 s of take, enough to fill the 15 s of chunks.
    ts::append(input, ts::harmonicBurst(150, 10, 18.0, kRate, 12000));
    ::testing::internal::CaptureStderr();
    std::size_t off = 0;
    for (; off < input.size() && !processor->takeEnded(); off += kRecorderBuffer)
        processor->ProcessInputBuffer(input.data() + off, kRecorderBuffer);
    // Filling the last chunk is not yet worth a warning; only work that comes after it is. The
    // capture therefore closes here and a new one covers the two calls below.
    const std::string beforeFull = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(processor->takeEnded());
    EXPECT_EQ(processor->chunksDone(), 150);
    EXPECT_EQ(beforeFull, "");
    EXPECT_EQ(sink->lastCount, 150); // a full take has no trim
    ::testing::internal::CaptureStderr();
    // off has already moved past the buffer that ended the take, so this feeds fresh input to a
    // processor with no chunk left.
    processor->ProcessInputBuffer(input.data() + off, kRecorderBuffer);
    processor->FlushInput();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Warning: Audio Bins full\nWarning: Audio Bins full\n");
    EXPECT_EQ(processor->chunksDone(), 150);
}
