// The player's failures end in a state the scene can go on from: a failed or empty start ends
// as a stop, a queue that cannot be built leaves the player idle, a sound file's format does not
// outlive it; and everything played reaches the performance recording.

#include "EngineTestSupport.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/AQPlayerFile.h"
#include "scene/audio/AQRecorder.h"
#include "scene/audio/CAXException.h"
#include "scene/audio/SoundProcessing.h"

#include "platform/audio/AudioQueue.h"
#include "platform/testing/media/TestSignals.h"

namespace ts = platform::testing;

namespace {

class AQPlayerFaultsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        openDevice();
        recorder_ = std::make_shared<AQRecorder>();
        player_ = std::make_shared<AQPlayer>(recorder_);
        player_->SetDataFormat(AQPlayer::SetupPlaybackFormat());
    }
    void TearDown() override {
        player_.reset();
        recorder_.reset();
        EngineTest::TearDown();
    }
    std::shared_ptr<AQPlayerFile> tone(const std::string& name, double seconds) {
        return AQPlayerFile::create(writeWav(name, ts::tone(440, seconds, kRecordRate, 6000)));
    }

    std::shared_ptr<AQRecorder> recorder_;
    std::shared_ptr<AQPlayer> player_;
};

} // namespace

TEST_F(AQPlayerFaultsTest, AFailedStartEndsAsAStopWould) {
    player_->OpenSoundFile(writeWav("long.wav", ts::tone(440, 3, kRecordRate, 6000)));
    ASSERT_TRUE(player_->queueReady());
    device_->refuseStart(1);
    EXPECT_EQ(player_->StartQueue(false), platform::kAudioQueueCannotStartError);
    EXPECT_FALSE(player_->IsActive());
    EXPECT_TRUE(player_->IsDone());
    EXPECT_TRUE(recorder_->listeningSuspended());
    EXPECT_EQ(recorder_->resumeCountdown(), AQRecorder::kResumeAfterBuffers);
    runFor(0.5);
    EXPECT_FALSE(player_->IsActive());

    // A file source whose start failed is not left queued: the next one starts the player.
    device_->refuseStart(1);
    auto refused = tone("a.wav", 1);
    player_->AddSoundFile(refused);
    EXPECT_FALSE(player_->IsActive());
    EXPECT_EQ(player_->fileSourceCount(), 0u);
    EXPECT_TRUE(refused->isDone());
    player_->AddSoundFile(tone("b.wav", 0.2));
    EXPECT_TRUE(player_->IsActive());
    runFor(0.1);
    EXPECT_TRUE(player_->IsRunning());
}

TEST_F(AQPlayerFaultsTest, AStartWithNothingToPlayEndsAtOnce) {
    NoticeCounter started("playbackQueueStarted"), stopped("playbackQueueStopped");
    // An empty take.
    player_->SetupForProcessedVoice(recorder_->processor());
    EXPECT_EQ(player_->StartQueue(false), platform::kAudioNoError);
    EXPECT_FALSE(player_->IsActive());
    EXPECT_TRUE(player_->IsDone());
    EXPECT_EQ(stopped.count(), 1u);
    EXPECT_EQ(recorder_->resumeCountdown(), AQRecorder::kResumeAfterBuffers);
    // A source that reads nothing.
    player_->AddSoundFile(std::make_shared<ConstantSource>(1000, 0));
    EXPECT_FALSE(player_->IsActive());
    EXPECT_EQ(player_->fileSourceCount(), 0u);
    EXPECT_EQ(stopped.count(), 2u);
    runFor(1.0);
    EXPECT_EQ(started.count(), 0u);
    EXPECT_FALSE(player_->IsActive());
}

TEST_F(AQPlayerFaultsTest, APrimingThatMeetsTheEndStillDrains) {
    // Fewer samples than the three primed buffers hold: the drain is asked once the queue runs.
    const auto samples = ts::tone(440, 0.05, kRecordRate, 6000); // one buffer and a bit
    player_->AddSoundFile(AQPlayerFile::create(writeWav("short.wav", samples)));
    EXPECT_TRUE(player_->IsDone());
    EXPECT_TRUE(player_->IsStarting());
    ASSERT_TRUE(runUntil([&] { return !player_->IsActive(); }, 2.0));
    EXPECT_EQ(playedSinceStart().size(), 2 * samples.size());
}

TEST_F(AQPlayerFaultsTest, AQueueThatCannotBeBuiltLeavesThePlayerIdle) {
    platform::AudioStreamFormat broken = AQPlayer::SetupPlaybackFormat();
    broken.bitsPerChannel = 12;
    player_->SetDataFormat(broken);
    try {
        player_->SetupForProcessedVoice(recorder_->processor());
        ADD_FAILURE() << "no exception";
    } catch (const CAXException& e) {
        EXPECT_STREQ(e.operation(), "AudioQueueNew failed");
        EXPECT_EQ(e.FormatError(), "'fmt?'");
    }
    EXPECT_FALSE(player_->queueReady());
    EXPECT_THROW(player_->AddSoundFile(tone("a.wav", 1)), CAXException);
    EXPECT_EQ(player_->fileSourceCount(), 0u);
    EXPECT_EQ(player_->StartQueue(false), platform::kAudioParamError);
    EXPECT_FALSE(player_->IsActive());
    EXPECT_FALSE(recorder_->listeningSuspended());
}

TEST_F(AQPlayerFaultsTest, ASoundFilesFormatDoesNotOutliveIt) {
    player_->OpenSoundFile(writeWav("blowdry_sync_1.wav", ts::tone(440, 2, kRecordRate, 6000)));
    EXPECT_EQ(player_->DataFormat().sampleRate, 44100);
    player_->OpenSoundFile(writeWav("hifi.wav", ts::tone(440, 1, 44100, 6000), 44100));
    EXPECT_EQ(player_->DataFormat().sampleRate, 88200); // each packet played twice, at its speed

    player_->SetupForProcessedVoice(recorder_->processor());
    EXPECT_EQ(player_->DataFormat(), AQPlayer::SetupPlaybackFormat());
    player_->OpenSoundFile(dir_.file("hifi.wav"));
    player_->SetupForRecordingAudio(AnimRecording::sharedRecording());
    EXPECT_EQ(player_->DataFormat(), AQPlayer::SetupPlaybackFormat());
    player_->OpenSoundFile(dir_.file("hifi.wav"));
    player_->AddSoundFile(tone("a.wav", 0.1));
    EXPECT_EQ(player_->DataFormat(), AQPlayer::SetupPlaybackFormat());

    // A file that cannot be opened is printed and leaves no queue.
    ::testing::internal::CaptureStderr();
    player_->OpenSoundFile(dir_.file("missing.wav"));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "Error: can't open file ('nof?')\n");
    EXPECT_FALSE(player_->queueReady());
}

TEST_F(AQPlayerFaultsTest, WhileRecordingEverythingPlayedComesBackFromTheRecording) {
    auto recording = AnimRecording::sharedRecording();
    recording->startRecording();
    runFor(1.0);
    const auto samples = ts::tone(523, 0.5, kRecordRate, 9000);
    player_->AddSoundFile(AQPlayerFile::create(writeWav("a.wav", samples)));
    const auto startIndex = std::int64_t(recording->recordingTime() * AnimRecording::kAudioRate);
    ASSERT_TRUE(runUntil([&] { return !player_->IsActive(); }, 5));
    ASSERT_EQ(recording->audioFrameCount(), startIndex + 2 * std::int64_t(samples.size()));
    std::vector<std::int16_t> back(2 * samples.size());
    ASSERT_EQ(recording->readAudioFromBuffer(back.data(), startIndex, int(back.size())), int(back.size()));
    for (std::size_t k = 0; k < samples.size(); ++k) {
        // Mixed into silence: the sample itself, twice (clip mixing off keeps a lone sample as it is).
        if (back[2 * k] != MixSamples(0, samples[k]) || back[2 * k + 1] != back[2 * k]) {
            ADD_FAILURE() << "sample " << k;
            break;
        }
    }

    // Once stopped, the recording replays through the player: what it holds is what it plays.
    recording->stopRecording();
    player_->SetupForRecordingAudio(recording);
    ASSERT_EQ(player_->StartQueue(false), platform::kAudioNoError);
    ASSERT_TRUE(runUntil([&] { return !player_->IsActive(); }, 5));
    EXPECT_EQ(player_->position(), recording->audioFrameCount());
}
