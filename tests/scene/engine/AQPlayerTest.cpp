// The output player on the virtual device: its sources, the release fade with its echo, its
// stop reports and the recorder it lets listen again.

#include "EngineTestSupport.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/AQPlayerFile.h"
#include "scene/audio/AQRecorder.h"
#include "scene/audio/SoundProcessing.h"

#include "platform/core/ValueObject.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/media/TestSignals.h"

namespace ts = platform::testing;

namespace {

// Drives a player on the virtual device and judges it by three things: the state it reports, the
// notices it posts and the samples the performance recording or the speaker received. Each test
// calls makePlayer itself, because only some need a recorder behind the player. Time passes only
// when a test runs it, through runFor, runUntil or runUntilIdle, so assertions between those calls
// see the state as the last call left it. The inputs are mostly flat levels or tones of known
// length, which lets the expected output be worked out to the sample.
class AQPlayerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        openDevice();
    }
    // The player goes first, since it was built on the recorder, and both go before the base
    // fixture takes down what they run on.
    void TearDown() override {
        player_.reset();
        recorder_.reset();
        EngineTest::TearDown();
    }
    // Without the flag the player gets whatever recorder_ holds, which is null in a fresh test.
    // The format is set here so that a queue can be built even when no sound file has been opened.
    // A second call replaces the earlier player.
    void makePlayer(bool withRecorder = false) {
        if (withRecorder)
            recorder_ = std::make_shared<AQRecorder>();
        player_ = std::make_shared<AQPlayer>(recorder_);
        player_->SetDataFormat(AQPlayer::SetupPlaybackFormat());
    }
    // Returns false when the timeout passes first, so callers assert on the result. It waits on
    // IsActive rather than IsRunning because a player that is still starting is active but not yet
    // running.
    bool runUntilStopped(double timeout = 20) {
        return runUntil([&] { return !player_->IsActive(); }, timeout);
    }

    std::shared_ptr<AQRecorder> recorder_;
    std::shared_ptr<AQPlayer> player_;
};

constexpr std::int16_t kLevel = 8000;

// With every packet at the same level, any output sample that differs from kLevel must come from
// the player's own processing.
std::vector<std::int16_t> constant(int packets) {
    return std::vector<std::int16_t>(std::size_t(packets), kLevel);
}

} // namespace

TEST_F(AQPlayerTest, FormatsAndBufferSizes) {
    const auto f = AQPlayer::SetupPlaybackFormat();
    EXPECT_EQ(f.sampleRate, 44100);
    EXPECT_EQ(f.channelsPerFrame, 1u);
    EXPECT_EQ(f.bitsPerChannel, 16u);
    EXPECT_EQ(f.bytesPerPacket, 2u);
    // The size does not simply grow with the factor: it peaks at 6144 bytes for 3, and 4 and 5
    // fall back to the sizes of 2 and 1.
    struct Case {
        int factor;
        int bytes;
    } cases[] = {{1, 2048}, {2, 4096}, {3, 6144}, {4, 4096}, {5, 2048}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(AQPlayer::BufferBytesForUpsampleFactor(c.factor), c.bytes);
    }
    makePlayer();
    EXPECT_EQ(player_->bufferBytes(), 4096);
    player_->BuildOutputQueue();
    // 4096 bytes at 2 bytes per packet.
    EXPECT_EQ(player_->samplesPerBuffer(), 2048u);
    EXPECT_TRUE(player_->queueReady());
    EXPECT_FALSE(player_->IsActive());
}

TEST_F(AQPlayerTest, PlainFileSourceEndsAndTheRecorderListensFromTheFifthInputBuffer) {
    makePlayer(true);
    recorder_->StartRecording(dir_.file("rec.caf"));
    ASSERT_TRUE(recorder_->IsRunning());
    runFor(0.5);
    // Several buffers must have been counted by now, or the count of 1 expected at the end would
    // not show that the processor was reset.
    ASSERT_GE(recorder_->processor()->buffersSeen(), 4);

    NoticeCounter started("playbackQueueStarted"), stopped("playbackQueueStopped");
    player_->AddSoundFile(AQPlayerFile::create(writeWav("beep.wav", ts::tone(440, 0.3, kRecordRate, 8000))));
    EXPECT_TRUE(player_->IsActive());
    EXPECT_TRUE(recorder_->listeningSuspended());
    EXPECT_TRUE(recorder_->processor()->clearRequested());
    // Taken once listening is suspended, so the count must stay at this value until the recorder
    // resumes.
    const int seenWhilePlaying = recorder_->processor()->buffersSeen();

    ASSERT_TRUE(runUntilStopped());
    EXPECT_TRUE(player_->IsDone());
    EXPECT_EQ(player_->fileSourceCount(), 0u);
    EXPECT_EQ(started.count(), 1u);
    EXPECT_EQ(stopped.count(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::ValueObject>(started.lastObject()));
    EXPECT_EQ(recorder_->processor()->buffersSeen(), seenWhilePlaying);
    EXPECT_EQ(recorder_->resumeCountdown(), AQRecorder::kResumeAfterBuffers);

    // Four more input buffers are skipped; the fifth resets the processor and is processed.
    ASSERT_TRUE(runUntil([&] { return recorder_->resumeCountdown() == 1; }, 1.0));
    EXPECT_TRUE(recorder_->listeningSuspended());
    EXPECT_EQ(recorder_->processor()->buffersSeen(), seenWhilePlaying);
    ASSERT_TRUE(runUntil([&] { return recorder_->resumeCountdown() == 0; }, 1.0));
    EXPECT_FALSE(recorder_->listeningSuspended());
    EXPECT_EQ(recorder_->processor()->buffersSeen(), 1);
    EXPECT_FALSE(recorder_->processor()->clearRequested());

    // The 0.3 s tone played once: 6,615 packets, each twice.
    EXPECT_EQ(playedSinceStart().size(), 2u * 6615u);
}

TEST_F(AQPlayerTest, HornFadesOutWithTheEchoWhenItsLoopIsReleased) {
    makePlayer();
    player_->OpenSoundFile(writeWav("horn.wav", constant(70000)));
    ASSERT_TRUE(player_->queueReady());
    EXPECT_TRUE(player_->loopOn());
    EXPECT_EQ(player_->loopStart(), 38906);
    EXPECT_EQ(player_->loopEnd(), 64193);
    EXPECT_EQ(player_->DataFormat().sampleRate, 44100); // a 22,050 Hz file played at its own speed
    ASSERT_EQ(player_->StartQueue(false), platform::kAudioNoError);
    // Let it go round the loop once, then release it.
    auto recording = AnimRecording::sharedRecording();
    // Both conditions are needed. More than 128,386 recorded samples is more than one pass to the
    // loop end at two samples per packet, and the position window keeps the release inside the
    // loop, clear of both its ends.
    ASSERT_TRUE(runUntil(
        [&] {
            return player_->position() < 64193 - 2000 && player_->position() > 40000 &&
                   recording->audioFrameCount() > 2 * 64193;
        },
        10));
    player_->setLoopOn(false);
    ASSERT_TRUE(runUntilStopped());
    EXPECT_EQ(player_->position(), AQPlayer::kPastEndPosition); // where the fade left the file

    const auto out = playedSinceStart();
    const auto first = std::find_if(out.begin(), out.end(), [](std::int16_t s) { return s != kLevel; });
    ASSERT_NE(first, out.end());
    const std::size_t fade = std::size_t(first - out.begin()) - 1; // its first sample is at full level
    // A float, so that the divisions below are not integer ones. Sample n of the fade is 8000 *
    // (22050 - n) / 22050, truncated: n = 1 gives 7999.6, stored as 7999, so the fade shows from
    // its second sample.
    const float length = 22050;
    // Before the echo's delay the fade alone; after it each sample carries 0.3 of the one 400 before.
    EXPECT_EQ(out[fade + 1], std::int16_t(float(kLevel) * ((length - 1) / length)));
    EXPECT_EQ(out[fade + 399], std::int16_t(float(kLevel) * ((length - 399) / length)));
    const std::int16_t plain400 = std::int16_t(float(kLevel) * ((length - 400) / length));
    // Here the fade alone gives 7854 and the echo adds 0.3 of the 8000 heard 400 samples earlier,
    // 2400, joined by MixSamples.
    EXPECT_EQ(out[fade + 400], MixSamples(plain400, std::int16_t(0.3f * float(out[fade]))));
    // 22,050 samples of fade, then the echo rings out within the buffer; nothing more plays.
    ASSERT_GE(out.size(), fade + 22050);
    EXPECT_LT(out.size(), fade + 22050 + 2048);
    // The fade's own share of its last sample is 8000 / 22050, less than one, so what is left here
    // is echo.
    EXPECT_LT(std::abs(out[fade + 22049]), 400);
    // Looks ten samples past the fade, or at the last sample if the output ends sooner. A nonzero
    // value shows that the echo outlasts the fade.
    EXPECT_NE(out[fade + 22050 + 10 < out.size() ? fade + 22050 + 10 : out.size() - 1], 0);
}

TEST_F(AQPlayerTest, TheOtherLoopSoundsPlayOutThroughTheirLoopEndWithoutFade) {
    struct Case {
        const char* name;
        int loopStart;
        int loopEnd;
    } cases[] = {{"quillo_squirt_loop.wav", 28665, 42895},
                 {"tuftin_fire.wav", 44100, 46305},
                 {"toothbrush_loop3.wav", 0, 8820},
                 {"blowdry_sync_1.wav", 22050, 35278}};
    makePlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 4000 packets after the loop end are reached only if the release lets playback run on
        // through it, which the final position confirms.
        const int length = c.loopEnd + 4000;
        player_->OpenSoundFile(writeWav(c.name, constant(length)));
        ASSERT_TRUE(player_->loopOn());
        EXPECT_EQ(player_->loopStart(), c.loopStart);
        EXPECT_EQ(player_->loopEnd(), c.loopEnd);
        ASSERT_EQ(player_->StartQueue(false), platform::kAudioNoError);
        auto recording = AnimRecording::sharedRecording();
        // Released once it has wrapped round the loop at least once.
        ASSERT_TRUE(runUntil([&] { return recording->audioFrameCount() > 2 * (c.loopEnd + 2048); }, 10));
        player_->setLoopOn(false);
        ASSERT_TRUE(runUntilStopped());
        EXPECT_EQ(player_->position(), length);
        const auto out = playedSinceStart();
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == kLevel; }));
    }
}

TEST_F(AQPlayerTest, AddingASourceStartsAStoppedPlayerAndRemovingTheLastStopsIt) {
    makePlayer();
    NoticeCounter stopped("playbackQueueStopped");
    // Both tones last far longer than the test runs them, so the stop below can only come from the
    // removal.
    auto first = AQPlayerFile::create(writeWav("a.wav", ts::tone(300, 5, kRecordRate, 4000)));
    auto second = AQPlayerFile::create(writeWav("b.wav", ts::tone(500, 5, kRecordRate, 4000)));
    EXPECT_FALSE(player_->queueReady());
    player_->AddSoundFile(first);
    EXPECT_TRUE(player_->queueReady());
    EXPECT_TRUE(player_->IsStarting());
    runFor(0.2);
    EXPECT_TRUE(player_->IsRunning());
    EXPECT_EQ(player_->DataFormat(), AQPlayer::SetupPlaybackFormat());

    player_->AddSoundFile(second);
    EXPECT_EQ(player_->fileSourceCount(), 2u);
    player_->RemoveSoundFile(first);
    runFor(0.2);
    EXPECT_TRUE(player_->IsRunning());
    EXPECT_EQ(stopped.count(), 0u);

    player_->RemoveSoundFile(second);
    runUntilIdle();
    EXPECT_FALSE(player_->IsActive());
    EXPECT_EQ(stopped.count(), 1u);

    // Stopped, it starts again for the next source.
    player_->AddSoundFile(AQPlayerFile::create(writeWav("c.wav", ts::tone(700, 0.2, kRecordRate, 4000))));
    runFor(0.1);
    EXPECT_TRUE(player_->IsRunning());
    ASSERT_TRUE(runUntilStopped());
    EXPECT_EQ(stopped.count(), 2u);
}

TEST_F(AQPlayerTest, TheVoicePlaysEachProcessedSampleTwiceAt44100Hz) {
    auto processor = std::make_shared<SoundProcessing>(SoundProcessing::kTakeSeconds * kRecordRate,
                                                       SoundProcessing::kBlockSize);
    // Half a second of silence, a second of speech-like sound, then a second of silence for the
    // take to end in.
    std::vector<std::int16_t> input(std::size_t(kRecordRate / 2), 0);
    ts::append(input, ts::speechLike(1.0, kRecordRate, 12000));
    ts::append(input, std::vector<std::int16_t>(std::size_t(kRecordRate), 0));
    // Feeds whole buffers of 2206 samples, about a tenth of a second each, and stops as soon as
    // the take has ended. A remainder shorter than a buffer is not fed.
    for (std::size_t off = 0; off + 2206 <= input.size() && !processor->takeEnded(); off += 2206)
        processor->ProcessInputBuffer(input.data() + off, 2206);
    ASSERT_TRUE(processor->takeEnded());
    processor->FlushInput();
    std::vector<std::int16_t> take(std::size_t(processor->capacity()));
    // The read returns how many samples it delivered, and the vector is cut to that. The size
    // check after it keeps the comparisons below from passing on an almost empty take.
    take.resize(std::size_t(processor->ReadProcessedSamples(take.data(), int(take.size()))));
    ASSERT_GT(take.size(), 10000u);

    makePlayer();
    player_->SetupForProcessedVoice(processor);
    EXPECT_EQ(player_->DataFormat().sampleRate, 44100);
    ASSERT_EQ(player_->StartQueue(false), platform::kAudioNoError);
    ASSERT_TRUE(runUntilStopped());
    const auto out = playedSinceStart();
    ASSERT_EQ(out.size(), 2 * take.size());
    for (std::size_t k = 0; k < take.size(); ++k) {
        if (out[2 * k] != take[k] || out[2 * k + 1] != take[k]) {
            ADD_FAILURE() << "sample " << k << ": " << out[2 * k] << ", " << out[2 * k + 1] << " for "
                          << take[k];
            break;
        }
    }
    // For the voice the position counts output samples, two per processed sample, whereas for a
    // sound file it counts the file's packets.
    EXPECT_EQ(player_->position(), std::int64_t(out.size()));

    // The speaker heard the same, at 44,100 Hz.
    const auto speaker = speakerSamples();
    // The speaker's samples may begin with silence from before the start, so both sides are lined
    // up on their first nonzero sample.
    const auto begin = std::find_if(speaker.begin(), speaker.end(), [](std::int16_t s) { return s != 0; });
    ASSERT_NE(begin, speaker.end());
    const auto firstLoud = std::find_if(out.begin(), out.end(), [](std::int16_t s) { return s != 0; });
    // std::equal takes its length from the first range alone, so the speaker must hold at least as
    // many samples.
    ASSERT_GE(speaker.end() - begin, out.end() - firstLoud);
    EXPECT_TRUE(std::equal(firstLoud, out.end(), begin));
}

TEST_F(AQPlayerTest, APlayerGoneBeforeItsStopReportReachesTheMainThreadIsNotRestarted) {
    // The source has nothing for a while but is not done: the queue stops with it still queued,
    // and the stop report restarts the queue on the main thread once it has sound again.
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "alive");
        makePlayer();
        auto source = std::make_shared<ConstantSource>(3000, 5);
        NoticeCounter started("playbackQueueStarted");
        // On the queue's thread, before the player's own restart is posted: this is first in line.
        auto token = platform::NotificationCenter::defaultCenter().addObserver(
            "playbackQueueStopped", nullptr, [&](const platform::Notification&) {
                source->refill(5);
                // The reset is posted, not done here, so that it runs on the main thread ahead of
                // the player's restart, which then finds the player gone.
                if (destroy)
                    platform::RunLoop::main().post([&] { player_.reset(); });
            });
        player_->AddSoundFile(source);
        runFor(1.0);
        // The observer holds references to this round's source and flag, so it must be removed
        // before they go out of scope.
        platform::NotificationCenter::defaultCenter().removeObserver(token);
        if (destroy) {
            EXPECT_FALSE(player_);
            EXPECT_EQ(started.count(), 1u);
        } else {
            // At least two, because every stop refills the source and can lead to another restart
            // within the second.
            EXPECT_GE(started.count(), 2u);
            player_->StopQueue();
            runUntilIdle();
        }
    }
}
