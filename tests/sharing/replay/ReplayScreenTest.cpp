// The replay screen end to end: the real player and recorder on the virtual audio device and the
// manual clock, a synthetic recording with a click at every whole second, and the screen
// presented modally in a window. What is checked is what the user sees and hears: the frames in
// the screen's view and the speaker's file.

#include "tests/tools/common/SyntheticRecording.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/AudioEngineSettings.h"
#include "scene/SceneConstants.h"
#include "scene/SceneGlobals.h"
#include "scene/voice/SpeakHereController.h"
#include "sharing/QZSharingPlaybackViewController.h"
#include "sharing/RecordingAnimation.h"
#include "sharing/recording/AnimRecording.h"
#include "shell/QZViewController.h"
#include "shell/ShellGlobals.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "platform/testing/TouchTesting.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sample positions and durations in these tests are counted at the recorder's own rate, so the
// soundtrack and the speaker file can be compared index by index.
constexpr int kRate = AnimRecording::kAudioRate;

// Holds the whole chain from recorder to speaker file. Tests call `record` first, then `present`,
// and read `speaker` last, since that closes the device.
class ReplayScreenTest : public platform::UiTest {
protected:
    // The virtual device must be installed before the audio controller is created, so that the
    // controller finds it instead of a real one. The observer is registered before any sound can
    // start, so the count begins at zero.
    void SetUp() override {
        UiTest::SetUp();
        home_.emplace();
        platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
        platform::AudioSystem::resetForTesting();
        AnimRecording::resetForTesting();
        SetUpsampleFactor(1);
        started_ = platform::NotificationCenter::defaultCenter().addObserver(
            kPlaybackQueueStartedNotification, nullptr, [this](const platform::Notification&) { ++queueStarts_; });
        platform::VirtualAudioDevice::Options options;
        options.speakerPath = dir_.file("speaker.wav");
        ASSERT_EQ(platform::VirtualAudioDevice::open(options, device_), platform::kAudioNoError);
        platform::AudioSystem::setDevice(device_);
        audio_ = SpeakHereController::create();
        presenter_ = QZViewController::create();
        window()->setRootViewController(presenter_);
    }
    // The observer goes first because its callback captures this fixture. The screen and the audio
    // controller are released while the device still exists, and the global state is reset after
    // them. A failed open in `SetUp` still leads here, hence the check of the device pointer.
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(started_);
        playback_.reset();
        presenter_.reset();
        audio_.reset();
        if (device_)
            device_->close();
        platform::AudioSystem::resetForTesting();
        AnimRecording::resetForTesting();
        SetUpsampleFactor(1);
        SceneGlobals::resetForTesting();
        ShellGlobals::resetForTesting();
        platform::Bundle::resetMain();
        home_.reset();
        UiTest::TearDown();
    }

    // A synthetic recording of `seconds` in the shared recorder, and the scene's replay animation.
    void record(double seconds) {
        // Uses the shared recorder, so a second call in one test would work on the same object. A
        // failed assertion returns from this helper alone and leaves `animation_` unset.
        recording_ = AnimRecording::sharedRecording();
        tools::SyntheticOptions options;
        options.seconds = seconds;
        options.endCard = false;
        made_ = tools::buildSyntheticRecording(*recording_, clock(), platform::Sandbox::home() + "/tmp", options);
        ASSERT_FALSE(made_.folder.empty());
        animation_ = RecordingAnimation::initWithRecording(recording_);
    }
    std::vector<std::int16_t> soundtrack() const {
        // The buffer is sized by the frame count, one 16-bit sample per frame, and then cut to the
        // number of samples actually read, so a short read leaves no trailing zeros to compare.
        std::vector<std::int16_t> out(std::size_t(recording_->audioFrameCount()));
        out.resize(std::size_t(recording_->readAudioFromBuffer(out.data(), 0, int(out.size()))));
        return out;
    }
    // The screen is new on every call, but the animation and the audio controller are the same
    // objects. A second replay therefore shows whether they start over properly.
    void present() {
        playback_ = QZSharingPlaybackViewController::create();
        playback_->setRecordingAnimation(animation_);
        playback_->setAudioController(audio_);
        presenter_->presentViewController(playback_, true);
    }
    // Becomes false after the dismissal, and also when another screen is presented in its place.
    bool replayShown() const { return presenter_->presentedViewController() == playback_; }
    // The synthetic base colour the screen shows (-1 for no picture).
    int shownBase() const {
        // Samples one pixel at half the width and three quarters of the height. The colour is
        // packed as red, green and blue from the high byte down: 0xC81E1E gives 200, 30 and 30.
        // The result is the index of the nearest base colour, so small colour differences from
        // scaling or encoding do not matter. The view should be loaded before this is called.
        auto image = playback_->animationView()->image();
        if (!image)
            return -1;
        const std::uint32_t p = image->pixelAt(image->pixelWidth() / 2, image->pixelHeight() * 3 / 4);
        return tools::nearestBaseColor(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF));
    }
    // The file is read after the device is closed, so that everything written is in it. No sound
    // can be checked after this call.
    std::vector<std::int16_t> speaker() {
        device_->close();
        platform::testing::MonoSound sound;
        EXPECT_EQ(platform::testing::readMono16(dir_.file("speaker.wav"), sound), platform::kAudioNoError);
        return sound.samples;
    }
    // The host clock counts nanoseconds.
    double hostSeconds() { return double(clock().hostTime()) / 1e9; }

    std::optional<platform::testing::TemporaryHome> home_;
    platform::testing::ScratchFolder dir_;
    std::shared_ptr<platform::VirtualAudioDevice> device_;
    std::shared_ptr<SpeakHereController> audio_;
    std::shared_ptr<QZViewController> presenter_;
    std::shared_ptr<QZSharingPlaybackViewController> playback_;
    std::shared_ptr<AnimRecording> recording_;
    std::shared_ptr<RecordingAnimation> animation_;
    tools::SyntheticRecording made_;
    platform::NotificationCenter::Token started_ = 0;
    // Atomic, so that a notification posted from an audio thread does not race with the test
    // reading the count.
    std::atomic<int> queueStarts_{0};
};

TEST_F(ReplayScreenTest, ReplaysTheSoundtrackAndFollowsItWithTheFrames) {
    record(3.5);
    const auto track = soundtrack();
    ASSERT_GT(track.size(), std::size_t(3 * kRate));
    // 3.5 s at ten frames a second.
    ASSERT_GE(recording_->imagePaths().size(), 35u);

    present();
    std::optional<double> frame20At;
    bool advancedBeforeQueue = false;
    // The condition is polled while the clock advances, so it doubles as a probe: it notes the
    // first moment of frame 20 and any early movement on the way. It ends once that frame was seen
    // and the screen has gone, within 10 s.
    ASSERT_TRUE(runUntil(
        [&] {
            if (!playback_->isViewLoaded())
                return false;
            const int base = shownBase();
            // Base 0 belongs to the opening frames, so a higher index means that the picture has
            // moved on.
            if (base > 0 && queueStarts_ == 0)
                advancedBeforeQueue = true;
            // Base 4 comes in with frame 20 and stays for several frames; the check for an empty
            // value keeps the first sighting.
            if (base == 4 && !frame20At)
                frame20At = hostSeconds();
            return frame20At && !replayShown();
        },
        10));
    EXPECT_FALSE(advancedBeforeQueue) << "no frame moves before the sound starts";
    EXPECT_FALSE(audio_->player()->IsActive());
    EXPECT_EQ(soundtrack(), track) << "the finished recording ignores what the player hands back";

    // The speaker holds the soundtrack sample for sample.
    const auto heard = speaker();
    std::optional<std::size_t> offset;
    // Tries each start position until the whole track matches. Adding on the left side of the
    // comparison avoids an unsigned wrap when the speaker file is shorter than the track.
    for (std::size_t o = 0; o + track.size() <= heard.size() && !offset; ++o)
        if (std::equal(track.begin(), track.end(), heard.begin() + std::ptrdiff_t(o)))
            offset = o;
    ASSERT_TRUE(offset) << "the soundtrack is not in the speaker file";

    // Frame 20 shows with the click at 2.0 s of the soundtrack.
    ASSERT_TRUE(frame20At);
    // The device's origin is the host time of sample 0 in the speaker file. If the track began
    // 0.25 s into the file, the click would be due 2.25 s after the origin. The tolerance of 0.15
    // s is one and a half frames.
    const double clickAt = double(device_->originHostTime()) / 1e9 + double(*offset + 2 * kRate) / kRate;
    EXPECT_NEAR(*frame20At, clickAt, 0.15);
}

TEST_F(ReplayScreenTest, NoFrameMovesWhileTheQueueHasNotStarted) {
    record(1.0);
    // The refused start keeps the queue from announcing itself, and the 2 s that follow are twice
    // the length of the recording. A replay driven by the clock alone would have reached its end
    // by then.
    device_->refuseStart(1);
    present();
    runFor(2.0);
    ASSERT_TRUE(replayShown());
    EXPECT_EQ(queueStarts_, 0);
    EXPECT_EQ(shownBase(), 0) << "the first frame stays";
    EXPECT_EQ(animation_->totalFramesPlayed(), 1);
    // The point lies inside the 60 x 60 stop button in the corner. Stopping has to work even
    // though no sound ever began.
    tapAt(window(), {20, 20});
    runFor(1.0);
    EXPECT_FALSE(replayShown());
}

TEST_F(ReplayScreenTest, EachStopEndsTheSoundAndDismissesOnceAndRestoresTheIdleTimer) {
    enum class Stop { button, resignActive, animationEnd };
    // The idle timer flag is tried with both values, because a stop must put back what was there
    // before and not simply clear it.
    const struct {
        Stop stop;
        bool idleTimerDisabledBefore;
    } cases[] = {{Stop::button, false}, {Stop::resignActive, true}, {Stop::animationEnd, false},
                 {Stop::button, true}};
    record(1.5);
    auto& application = platform::Application::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.stop));
        application.becomeActive();
        application.setIdleTimerDisabled(c.idleTimerDisabledBefore);
        present();
        // Waits for the picture and the sound together, so that the stop below has both to end.
        ASSERT_TRUE(runUntil([&] { return playback_->isPlaying() && audio_->player()->IsRunning(); }, 2));
        EXPECT_TRUE(application.isIdleTimerDisabled());
        EXPECT_EQ(playback_->stopButton()->frame(), platform::Rect::make(0, 0, 60, 60));
        runFor(0.3);
        switch (c.stop) {
        case Stop::button:
            tapAt(window(), {20, 20});
            break;
        case Stop::resignActive:
            application.resignActive();
            break;
        case Stop::animationEnd:
            // The replay is already 0.3 s in, so the full length carries it past its last frame.
            runFor(0.1 * double(recording_->imagePaths().size()));
            break;
        }
        // The playing state and the idle timer change at once, while the dismissal and the end of
        // the sound may take some time and are therefore waited for.
        EXPECT_FALSE(playback_->isPlaying());
        EXPECT_EQ(application.isIdleTimerDisabled(), c.idleTimerDisabledBefore);
        ASSERT_TRUE(runUntil([&] { return !replayShown() && !audio_->player()->IsActive(); }, 2));

        // A later cause of a stop finds nothing to stop: the screen now presented stays.
        auto next = QZViewController::create();
        // A second dismissal by the old replay would take this new screen away.
        presenter_->presentViewController(next, false);
        runFor(0.1);
        application.resignActive();
        application.becomeActive();
        runFor(0.5);
        EXPECT_EQ(presenter_->presentedViewController(), next);
        // Clears the presenter for the next row.
        presenter_->dismissViewControllerAnimated(false);
        runFor(0.1);
    }
}

TEST_F(ReplayScreenTest, ASecondReplayStartsAtTheFirstFrameAndTheSceneSoundPlaysItsOwnFile) {
    record(1.0);
    present();
    // Waiting for base 1 takes the first replay well past its opening frame, so a replay that
    // merely resumed would be noticed below.
    ASSERT_TRUE(runUntil([&] { return playback_->isPlaying() && shownBase() == 1; }, 3));
    tapAt(window(), {20, 20});
    ASSERT_TRUE(runUntil([&] { return !replayShown(); }, 2));

    present();
    ASSERT_TRUE(runUntil([&] { return playback_->isViewLoaded() && shownBase() >= 0; }, 2));
    EXPECT_EQ(shownBase(), 0);
    // The first frame counts as one, and one more step may have passed before the condition was
    // polled.
    EXPECT_LE(animation_->totalFramesPlayed(), 2);
    tapAt(window(), {20, 20});
    ASSERT_TRUE(runUntil([&] { return !replayShown() && !audio_->player()->IsActive(); }, 2));

    // The next sound the scene plays comes from its own file, not from the recording.
    std::vector<std::int16_t> beep(std::size_t(kRate / 5), 0);
    for (std::size_t i = 0; i < beep.size(); ++i)
        beep[i] = std::int16_t(std::lround(5000 * std::sin(2 * M_PI * 700 * double(i) / kRate)));
    const std::string beepPath = dir_.file("beep.wav");
    ASSERT_EQ(platform::testing::writeWav16(beepPath, beep, kRate), platform::kAudioNoError);
    const auto before = hostSeconds();
    audio_->player()->OpenSoundFile(beepPath);
    audio_->play(nullptr);
    ASSERT_TRUE(runUntil([&] { return !audio_->player()->IsActive(); }, 3));
    const auto heard = speaker();
    // Turns the host time taken before the beep into a sample index, which leaves the replay's own
    // sound out of the search.
    const std::size_t from = std::size_t((before - double(device_->originHostTime()) / 1e9) * kRate);
    ASSERT_LT(from, heard.size());
    bool found = false;
    // The tone starts with sin 0 = 0, so the comparison runs from sample 1 to sample 63, and
    // silence cannot pass as a match. These opening samples are enough to recognise the tone.
    for (std::size_t o = from; o + 64 <= heard.size() && !found; ++o)
        found = std::equal(beep.begin() + 1, beep.begin() + 64, heard.begin() + std::ptrdiff_t(o) + 1) &&
                heard[o + 1] != 0;
    EXPECT_TRUE(found) << "the beep is heard after the replay";
}

} // namespace
