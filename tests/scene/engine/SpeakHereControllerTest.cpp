// The scene's audio controller with its session, the session listener and the lighter scene's
// sound player.

#include "EngineTestSupport.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/AQPlayerFile.h"
#include "scene/audio/AQRecorder.h"
#include "scene/audio/AQSoundPlayer.h"
#include "scene/audio/AudioSessionListener.h"
#include "scene/audio/SoundProcessing.h"
#include "scene/voice/SpeakHereController.h"

#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/ShellConstants.h"

#include "platform/audio/AudioSession.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/testing/media/TestSignals.h"

#include <algorithm>
#include <filesystem>

namespace ts = platform::testing;
using platform::AudioSessionCategory;
using platform::AudioSystem;

namespace {

// Follows the controller that owns a recorder and a player and works with the one shared audio
// session. record() and play() are toggles, and a take reaches the player through
// setupPlayerWithRecordBuffer(), which comes before play(). The session's events go to a listener
// with a single delegate, so the controller or sound player created last receives them;
// InputWatcher collects what a controller passes on. Tests call runUntilIdle() after a session
// event before they check its effects.
class InputWatcher : public SpeakHereControllerDelegate {
public:
    bool audioInputChanged(SpeakHereController& controller) override {
        // This reads the controller's own state at the time of the call, so the controller has to
        // update it before it calls its delegate.
        availability.push_back(controller.audioInputAvailable());
        return true;
    }
    std::vector<bool> availability;
};

class SpeakHereControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        openDevice(writeWav("mic.wav", ts::speechLike(20, kRecordRate, 9000)));
    }
    void TearDown() override {
        controller_.reset();
        EngineTest::TearDown();
    }
    // A take the player can play.
    void fillTake() {
        // The processor is fed directly, so a take is built without a running recorder or any
        // clock time.
        auto& p = *controller_->recorder()->processor();
        std::vector<std::int16_t> input(2206, 0);
        p.ProcessInputBuffer(input.data(), 2206);
        const auto speech = ts::speechLike(1.0, kRecordRate, 12000);
        // Only whole buffers go in: 22,050 samples give nine, and the last 2,196 are left out.
        for (std::size_t off = 0; off + 2206 <= speech.size(); off += 2206)
            p.ProcessInputBuffer(speech.data() + off, 2206);
    }
    AudioSessionCategory category() {
        AudioSessionCategory c{};
        AudioSystem::session().category(c);
        return c;
    }

    // Made by each test and not in SetUp, because some tests must change a setting or use the
    // session first.
    std::shared_ptr<SpeakHereController> controller_;
};

} // namespace

TEST_F(SpeakHereControllerTest, CreationSetsTheSessionUpAndOwnsRecorderAndPlayer) {
    controller_ = SpeakHereController::create();
    ASSERT_TRUE(controller_->recorder());
    ASSERT_TRUE(controller_->player());
    EXPECT_EQ(controller_->player()->DataFormat(), AQPlayer::SetupPlaybackFormat());
    auto& session = AudioSystem::session();
    EXPECT_TRUE(session.isInitialized());
    EXPECT_TRUE(session.isActive());
    EXPECT_EQ(category(), AudioSessionCategory::playAndRecord);
    bool toSpeaker = false;
    session.overrideCategoryDefaultToSpeaker(toSpeaker);
    EXPECT_TRUE(toSpeaker);
    EXPECT_TRUE(controller_->audioInputAvailable());
    EXPECT_EQ(AudioSessionListener::delegate().get(), controller_.get());
    EXPECT_EQ(SpeakHereController::dataFilePath("recordedFile.caf"),
              (std::filesystem::path(platform::Sandbox::documentsPath()) / "recordedFile.caf").string());

    // A second controller accepts the session that is already set up, and is its delegate now.
    auto second = SpeakHereController::create();
    EXPECT_EQ(AudioSessionListener::delegate().get(), second.get());
    // With both arguments false the listener loses its delegate, but the session stays active for
    // the rest of the program.
    second->activateAudioSession(false, false);
    EXPECT_FALSE(AudioSessionListener::delegate());
    EXPECT_TRUE(session.isActive());
}

TEST_F(SpeakHereControllerTest, RecordAndPlayToggle) {
    controller_ = SpeakHereController::create();
    NoticeCounter resumed("playbackQueueResumed");
    controller_->record();
    EXPECT_TRUE(controller_->recorder()->IsRunning());
    controller_->record();
    EXPECT_FALSE(controller_->recorder()->IsRunning());
    // No clock time passed between the two record() calls, so talkReady comes from the stop itself
    // and not from the end of a take.
    EXPECT_TRUE(controller_->recorder()->talkReady());

    // The take is filled only after the recorder has stopped, since starting it clears the take.
    fillTake();
    controller_->setupPlayerWithRecordBuffer();
    controller_->play();
    EXPECT_TRUE(controller_->player()->IsActive());
    EXPECT_EQ(resumed.count(), 1u);
    EXPECT_EQ(resumed.lastObject(), controller_);
    runFor(0.2);
    // play() stops only a player that is already running. IsActive() is true right after the first
    // call, but IsRunning() is relied on only after some clock time.
    ASSERT_TRUE(controller_->player()->IsRunning());
    controller_->play(); // running and not paused: it stops
    EXPECT_FALSE(controller_->player()->IsActive());
    EXPECT_FALSE(controller_->player()->queueReady());
    EXPECT_EQ(resumed.count(), 1u);
}

TEST_F(SpeakHereControllerTest, LongerSilenceSettingTakesEffectAtOnce) {
    auto item = std::dynamic_pointer_cast<QZSettingsItemBool>(
        QZSettingsController::settingForKey(kSettingLongerListen));
    ASSERT_TRUE(item);
    // The value is set before the controller exists, so the limit of 30 below shows that creation
    // reads the setting and does not wait for a change.
    item->setValue(true, false);
    controller_ = SpeakHereController::create();
    auto& p = *controller_->recorder()->processor();
    EXPECT_EQ(p.silentBufferLimit(), 30);
    item->setValue(false);
    // At 2,206 samples a buffer, 5 buffers are about 0.5 s and 30 are about 3 s.
    EXPECT_EQ(p.silentBufferLimit(), 5);
    item->setValue(true);
    EXPECT_EQ(p.silentBufferLimit(), 30);
    // Other settings leave it alone.
    auto other = std::dynamic_pointer_cast<QZSettingsItemBool>(
        QZSettingsController::settingForKey(kSettingGlendorToys));
    ASSERT_TRUE(other);
    // The second argument keeps this change from being announced. The limit therefore stays at 30
    // although the setting is now false, and it would drop to 5 if the change of the other setting
    // made the controller read this one again.
    item->setValue(false, false);
    other->setValue(true);
    EXPECT_EQ(p.silentBufferLimit(), 30);
}

TEST_F(SpeakHereControllerTest, AnInterruptionStopsBothAndItsEndRestartsTheRecorderOnly) {
    controller_ = SpeakHereController::create();
    controller_->player()->AddSoundFile(
        AQPlayerFile::create(writeWav("a.wav", ts::tone(440, 3, kRecordRate, 5000))));
    controller_->record();
    runFor(0.2);
    ASSERT_TRUE(controller_->player()->IsRunning());
    ASSERT_TRUE(controller_->recorder()->IsRunning());

    // Registered only now, so notices from the setup above are not counted.
    NoticeCounter stopped("playbackQueueStopped"), interrupted("qzAudioSessionBeginInterruption");
    AudioSystem::session().beginInterruptionForTesting();
    runUntilIdle();
    EXPECT_FALSE(controller_->recorder()->IsRunning());
    EXPECT_TRUE(controller_->recordingWasInterrupted());
    EXPECT_FALSE(controller_->player()->IsActive());
    EXPECT_TRUE(controller_->playbackWasInterrupted());
    ASSERT_GE(stopped.count(), 1u);
    EXPECT_EQ(stopped.lastObject(), controller_);
    EXPECT_EQ(interrupted.count(), 1u);

    AudioSystem::session().endInterruptionForTesting();
    runUntilIdle();
    EXPECT_TRUE(controller_->recorder()->IsRunning());
    EXPECT_FALSE(controller_->recordingWasInterrupted());
    EXPECT_FALSE(controller_->playbackWasInterrupted());
    // Playback is not resumed although its interruption flag has been cleared; only the recorder
    // starts again.
    EXPECT_FALSE(controller_->player()->IsActive());
}

TEST_F(SpeakHereControllerTest, InputAvailabilityReachesTheDelegateEvenAfterAShortLivedController) {
    // The scene sets the session up at start with a controller it releases at once.
    auto early = SpeakHereController::createOnlyAudioSession();
    EXPECT_FALSE(early->recorder());
    // The early controller gives up the session before it is released, and the events below must
    // still reach the controller created after it.
    early->activateAudioSession(false, false);
    early.reset();

    controller_ = SpeakHereController::create();
    auto watcher = std::make_shared<InputWatcher>();
    controller_->setDelegate(watcher);
    AudioSystem::session().setInputAvailableForTesting(false);
    runUntilIdle();
    // A single entry shows that the input present at creation is not reported, only the change.
    EXPECT_EQ(watcher->availability, std::vector<bool>{false});
    EXPECT_FALSE(controller_->audioInputAvailable());
    // Without an input the session changes to a playback category, and it goes back to
    // playAndRecord when the input returns.
    EXPECT_EQ(category(), AudioSessionCategory::mediaPlayback);
    AudioSystem::session().setInputAvailableForTesting(true);
    runUntilIdle();
    EXPECT_EQ(watcher->availability, (std::vector<bool>{false, true}));
    EXPECT_EQ(category(), AudioSessionCategory::playAndRecord);
}

TEST_F(SpeakHereControllerTest, FailuresAtTheControllersBoundaryArePrintedOnce) {
    controller_ = SpeakHereController::create();
    fillTake();
    // A queue that cannot be built: one error line, the player idle, the recorder free to listen.
    auto broken = AQPlayer::SetupPlaybackFormat();
    // A format without channels makes building the queue fail, and it has to be in place before
    // the take is set up for playing.
    broken.channelsPerFrame = 0;
    controller_->player()->SetDataFormat(broken);
    ::testing::internal::CaptureStderr();
    controller_->setupPlayerWithRecordBuffer();
    controller_->play();
    // The capture spans both calls, so setting up and playing together print one line, not one
    // each.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: AudioQueueNew failed ('fmt?')\n");
    EXPECT_FALSE(controller_->player()->IsActive());
    controller_->record();
    EXPECT_TRUE(controller_->recorder()->IsRunning());

    // A refused start: one line, and nothing left active or suspended for good.
    controller_->record();
    controller_->player()->SetDataFormat(AQPlayer::SetupPlaybackFormat());
    // The recorder was started after the first fillTake(), which cleared that take, so a new one
    // is needed here.
    fillTake();
    controller_->setupPlayerWithRecordBuffer();
    device_->refuseStart(1);
    ::testing::internal::CaptureStderr();
    controller_->play();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 is a test for a prefix: the rest of the text is left
    // open, and the newline count holds it to one line.
    EXPECT_EQ(printed.rfind("ERROR STARTING AUDIO QUEUE! ", 0), 0u) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
    EXPECT_FALSE(controller_->player()->IsActive());
    // A countdown at its full value lets listening resume by itself as buffers arrive; a
    // suspension without one lasts until somebody resumes it.
    EXPECT_EQ(controller_->recorder()->resumeCountdown(), AQRecorder::kResumeAfterBuffers);

    // A stop the queue refuses: printed, and the recorder is stopped all the same.
    controller_->record();
    ASSERT_TRUE(controller_->recorder()->IsRunning());
    controller_->recorder()->failNextStopForTesting(-50);
    ::testing::internal::CaptureStderr();
    controller_->record();
    // StopRecording throws when the queue refuses, so the controller has to catch that and print
    // it. This code appears as a plain number, where the ones above appear as four quoted
    // characters.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: AudioQueueStop failed (-50)\n");
    EXPECT_FALSE(controller_->recorder()->IsRunning());
    EXPECT_TRUE(controller_->recorder()->talkReady());
}

TEST_F(SpeakHereControllerTest, TheSoundPlayerTakesTheSessionAndItsInterruptions) {
    controller_ = SpeakHereController::create();
    // The counters must exist before the sound player, because its creation already posts the
    // first of these notices.
    NoticeCounter changed("AQInterruptionListenerChanged"), stopped("playbackQueueStopped");
    auto sounds = AQSoundPlayer::create();
    EXPECT_TRUE(sounds->audioSessionActive());
    EXPECT_EQ(changed.count(), 1u);
    EXPECT_EQ(changed.lastObject(), sounds);
    EXPECT_EQ(AudioSessionListener::delegate().get(), sounds.get());

    sounds->player()->AddSoundFile(
        AQPlayerFile::create(writeWav("a.wav", ts::tone(440, 3, kRecordRate, 5000))));
    runFor(0.2);
    ASSERT_TRUE(sounds->player()->IsRunning());
    AudioSystem::session().beginInterruptionForTesting();
    runUntilIdle();
    EXPECT_EQ(stopped.count(), 1u);
    EXPECT_EQ(stopped.lastObject(), sounds);
    EXPECT_TRUE(sounds->playbackWasInterrupted());
    EXPECT_TRUE(controller_->recorder() && !controller_->recordingWasInterrupted()); // not its delegate
    AudioSystem::session().endInterruptionForTesting();
    runUntilIdle();
    EXPECT_FALSE(sounds->playbackWasInterrupted());
    // Unlike the controller, which leaves its player idle after an interruption, the sound player
    // starts playing again.
    EXPECT_TRUE(sounds->player()->IsActive());

    sounds->stopPlayQueue();
    EXPECT_FALSE(sounds->player()->IsActive());
    // Here false also makes the session itself inactive, as the last check shows, while the
    // controller's call with two false arguments left it active.
    sounds->activateAudioSession(false);
    EXPECT_FALSE(AudioSessionListener::delegate());
    EXPECT_FALSE(sounds->audioSessionActive());
    EXPECT_FALSE(AudioSystem::session().isActive());
}
