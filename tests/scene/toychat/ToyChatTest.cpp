// The scene's toy chat: the detection at start-up and the codes the scene plays to the toys.

#include "../base/SceneTestSupport.h"
#include "../toys/ToyAnswerSignals.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/AQPlayerBuffer.h"
#include "scene/audio/AQRecorder.h"
#include "scene/toys/QZToysLog.h"
#include "scene/voice/QZVorlixDetection.h"
#include "scene/toys/ToyCodes.h"
#include "scene/audio/VorlixSoundPlayer.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/ShellConstants.h"

#include "platform/audio/VirtualAudioDevice.h"
#include "platform/testing/media/TestAudioFiles.h"

#include <functional>

namespace scene_test {
namespace {

// Runs a scene on a virtual audio device and checks which toy codes it starts, refuses, finishes
// or cuts off, and how start-up detection changes its settings and listening. ToyScene records the
// scene's reports, ToyChatTest owns the device and the scene, and ToyDetectionTest adds a
// microphone recording that may hold toy answers. The device and the toys setting must be in place
// before show(), because the scene decides about detection while it starts. Tests then advance
// time with runFor or runUntilTrue and compare the complete list of reports, so an unexpected
// extra report fails too.
struct Beep {
    int code;
    int status;
    friend bool operator==(const Beep&, const Beep&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Beep& b) {
        return out << "{" << b.code << ", " << b.status << "}";
    }
};
using Beeps = std::vector<Beep>;

constexpr int kStarted = VessioViewController::kBeepStarted;
constexpr int kNotStarted = VessioViewController::kBeepNotStarted;
constexpr int kFinished = VessioViewController::kBeepFinished;
constexpr int kCutOff = VessioViewController::kBeepCutOff;
// A code lasts 48,069 samples at 44,100 Hz (1.09 s); this is safely past its end.
constexpr double kCodeDone = 1.3;

// Neither override calls the base version, so recording replaces whatever the scene itself does at
// these two points.
class ToyScene : public TestScene {
public:
    void updateBeepLabel(int code, int status) override { beeps.push_back({code, status}); }
    void vorlixAppStart() override { ++appStarts; }

    Beeps beeps;
    int appStarts = 0;
};

class ToyChatTest : public SceneTest {
protected:
    // The order matters: the scene is paused and pending work runs while the fixture still holds
    // the scene and the device is open. Both pointers may be null, as in a test that failed before
    // making them.
    void TearDown() override {
        if (toy)
            toy->pauseAnimations();
        runUntilIdle();
        // This drops only the fixture's own reference; show() also stored the scene in `scene` and
        // as the window's root.
        toy.reset();
        if (device)
            device->close();
        // The audio system's device is global, so it is cleared to keep a closed device from
        // reaching the next test.
        platform::AudioSystem::setDevice(nullptr);
        SceneTest::TearDown();
    }

    // The microphone plays `mic` (silence without one) from now on.
    void openDevice(const std::vector<std::int16_t>* mic = nullptr) {
        // A failed ASSERT in here leaves only this function, not the test that called it.
        platform::VirtualAudioDevice::Options options;
        if (mic) {
            options.micPath = scratch_.file("mic.wav");
            ASSERT_EQ(platform::testing::writeWav16(options.micPath, *mic, 44100), 0);
        }
        ASSERT_EQ(platform::VirtualAudioDevice::open(options, device), 0);
        platform::AudioSystem::setDevice(device);
    }

    // The cast gives null if the key belongs to another kind of setting, and callers dereference
    // the result unchecked, so the key must stay a bool setting.
    static std::shared_ptr<QZSettingsItemBool> toysSetting() {
        return std::dynamic_pointer_cast<QZSettingsItemBool>(QZSettingsController::settingForKey(kSettingGlendorToys));
    }

    void SetUp() override {
        SceneTest::SetUp();
        // With the setting off, show() starts a detection unless the configuration prevents it;
        // showWithToysOn() overrides this value later.
        toysSetting()->setValue(false, false); // a user whose toys are not known yet
    }

    // The scene, made and configured, then built as the window's root.
    void show(const std::function<void(ToyScene&)>& configure = {}) {
        seedAnsweredPrompt();
        toy = VessioViewController::create<ToyScene>();
        // Configuration comes before the scene becomes the root, so flags such as a URL launch are
        // already set when the scene decides whether to detect.
        if (configure)
            configure(*toy);
        scene = toy;
        window()->setRootViewController(toy);
        runFor(0.05);
    }

    // With the toys known: no detection, the chat is available.
    void showWithToysOn() {
        // The setting is changed before show(); set afterwards, it would come too late to prevent
        // the detection.
        openDevice();
        toysSetting()->setValue(true, false);
        show();
        ASSERT_TRUE(toy->shouldPlayVorlixBeeps());
    }

    std::shared_ptr<AQPlayer> player() const { return toy->audioController()->player(); }

    std::shared_ptr<platform::VirtualAudioDevice> device;
    std::shared_ptr<ToyScene> toy;
};

TEST_F(ToyChatTest, WithTheToysKnownNoDetectionRunsAndTheChatIsAvailableAtOnce) {
    showWithToysOn();
    EXPECT_EQ(toy->vorlixDetection(), nullptr);
    EXPECT_TRUE(toy->isVorlixRecordingDone());
    EXPECT_FALSE(VorlixSoundPlayer::isPlaying()) << "no query code went out";
    EXPECT_TRUE(toy->didStartAudioRecording());
    toy->playVorlixSoundWithNumber(5);
    EXPECT_EQ(toy->beeps, (Beeps{{5, kStarted}}));
    // One source shows that code 5 went to the scene's own player, not to VorlixSoundPlayer, which
    // plays the detection's query.
    EXPECT_EQ(player()->fileSourceCount(), 1u);
}

TEST_F(ToyChatTest, AUrlLaunchOrDisabledListeningSkipsDetection) {
    struct Case {
        const char* name;
        std::function<void(ToyScene&)> configure;
    };
    const Case cases[] = {
        {"launched by a URL", [](ToyScene& s) { s.setDidStartViaOpenURL(true); }},
        {"listening disabled", [](ToyScene& s) { s.setAudioRecordingDisabled(true); }},
    };
    openDevice();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the first case left in the scene's globals, so that the second case is
        // decided by its own configuration.
        SceneGlobals::resetForTesting();
        show(c.configure);
        EXPECT_EQ(toy->vorlixDetection(), nullptr);
        EXPECT_TRUE(toy->isVorlixRecordingDone());
        EXPECT_FALSE(VorlixSoundPlayer::isPlaying());
        EXPECT_FALSE(toy->shouldPlayVorlixBeeps()) << "the setting stays off";
        // The next pass replaces `toy`, and TearDown pauses only the last one, so each scene is
        // paused here.
        toy->pauseAnimations();
    }
}

class ToyDetectionTest : public ToyChatTest {
protected:
    void SetUp() override {
        ToyChatTest::SetUp();
        // The observer captures the shared counter rather than the fixture, so a notification
        // arriving after the test still has a live counter. It is added after the base SetUp, so
        // the reset of the setting there is not counted.
        settingChanges_ = std::make_shared<int>(0);
        platform::NotificationCenter::defaultCenter().addObserver(
            kQZSettingChangedNotification, nullptr, [count = settingChanges_](const platform::Notification&) { ++*count; });
    }

    // Builds the scene while the microphone hears the answers; answers whether the detection
    // completed before the recording's end plus a margin (not by its 7 s timeout).
    bool detect(const std::vector<toytest::Answer>& answers) {
        const auto mic = toytest::answerMicrophone(answers);
        openDevice(&mic);
        show();
        EXPECT_NE(toy->vorlixDetection(), nullptr);
        // The scene lets go of its detection object on completion, so a null pointer marks the
        // end.
        return runUntilTrue([&] { return toy->vorlixDetection() == nullptr; }, 3.5);
    }

    std::shared_ptr<int> settingChanges_;
};

TEST_F(ToyDetectionTest, WhileDetectingNoCodePlaysAndTheSceneDoesNotListen) {
    const auto mic = toytest::answerMicrophone({{1}});
    openDevice(&mic);
    show();
    ASSERT_NE(toy->vorlixDetection(), nullptr);
    EXPECT_EQ(VorlixSoundPlayer::getCurrentBeep(), QZVorlixDetection::kQueryCode);
    EXPECT_TRUE(toy->audioRecordingDisabled());
    EXPECT_FALSE(toy->didStartAudioRecording());

    // Turning the setting on shows that the running detection itself blocks the codes, not merely
    // a setting that is off.
    toysSetting()->setValue(true, false); // even with the toys known meanwhile
    EXPECT_FALSE(toy->shouldPlayVorlixBeeps());
    toy->playVorlixSoundWithNumber(5);
    toy->playVorlixWithAVPlayer(6);
    toy->playVorlixInitSoundWithAVPlayer(7);
    // During detection all three requests are dropped without a report, whereas a busy
    // VorlixSoundPlayer outside detection gives kNotStarted.
    EXPECT_TRUE(toy->beeps.empty());
    EXPECT_EQ(toy->vorlixSoundFile(), nullptr);
    EXPECT_EQ(VorlixSoundPlayer::getCurrentBeep(), QZVorlixDetection::kQueryCode);

    runFor(1.0);
    EXPECT_FALSE(toy->didStartAudioRecording()) << "still recording for the detector";
    EXPECT_FALSE(toy->isVorlixRecordingDone());
}

TEST_F(ToyDetectionTest, AToyThatAnswersSwitchesTheChatOnAndListeningStarts) {
    ASSERT_TRUE(detect({{1}}));
    EXPECT_TRUE(toy->isVorlixRecordingDone());
    EXPECT_TRUE(toy->vorlixDetected());
    EXPECT_TRUE(toysSetting()->value());
    // The one change from off to on is announced exactly once.
    EXPECT_EQ(*settingChanges_, 1);
    EXPECT_GT(QZToysLog::lastSeenTime(1), 0.0f);
    // Only the toy that answered is logged; the others keep a time of 0.
    EXPECT_EQ(QZToysLog::lastSeenTime(0), 0.0f);
    EXPECT_FALSE(toy->audioRecordingDisabled());
    EXPECT_TRUE(toy->didStartAudioRecording());
    EXPECT_EQ(toy->appStarts, 2) << "once at the first resume, once at the detection's end";
    EXPECT_TRUE(toy->shouldPlayVorlixBeeps());

    // Once per run: asking again starts nothing.
    toy->startVorlixDetectionIfNeeded();
    EXPECT_EQ(toy->vorlixDetection(), nullptr);
    EXPECT_FALSE(VorlixSoundPlayer::isPlaying());
}

TEST_F(ToyDetectionTest, WithoutAnAnswerTheChatStaysOffAndListeningStarts) {
    // A recording without answers still counts as a completed detection, so listening starts
    // although the chat stays off.
    ASSERT_TRUE(detect({}));
    EXPECT_TRUE(toy->isVorlixRecordingDone());
    EXPECT_FALSE(toy->vorlixDetected());
    EXPECT_FALSE(toysSetting()->value());
    EXPECT_EQ(*settingChanges_, 0);
    EXPECT_TRUE(toy->didStartAudioRecording());
    EXPECT_FALSE(toy->shouldPlayVorlixBeeps());
}

TEST_F(ToyDetectionTest, ADetectionEndingWhilePausedLeavesTheSceneQuiet) {
    const auto mic = toytest::answerMicrophone({{0}});
    openDevice(&mic);
    show();
    // Pausing comes while the detection is still running. Its result is stored all the same, but
    // the steps that would start listening are left out.
    toy->pauseAnimations();
    ASSERT_TRUE(runUntilTrue([&] { return toy->vorlixDetection() == nullptr; }, 3.5));
    EXPECT_TRUE(toysSetting()->value());
    EXPECT_FALSE(toy->audioRecordingDisabled());
    EXPECT_EQ(toy->appStarts, 1) << "only the first resume's";
    EXPECT_FALSE(toy->didStartAudioRecording());
}

TEST_F(ToyChatTest, TheStartUpCodePlaysAtMostOnceIn30SecondsAndAgainAfterAResume) {
    showWithToysOn();
    toy->playVorlixSoundWithNumber(218);
    ASSERT_EQ(toy->beeps, (Beeps{{218, kStarted}}));
    // The first request is at 0 s, so this one at 29.9 s is refused and the one at 30.1 s is
    // accepted. The refused request does not restart the 30 seconds, or the last one would come
    // only 0.2 s into a new period.
    runFor(29.9);
    toy->playVorlixSoundWithNumber(218);
    EXPECT_EQ(toy->beeps.size(), 1u) << "asked again within 30 s";
    runFor(0.2);
    toy->playVorlixSoundWithNumber(218);
    // The first code ended after about 1.09 s, yet its kFinished appears only now: the end is
    // reported when the next code is accepted.
    EXPECT_EQ(toy->beeps, (Beeps{{218, kStarted}, {218, kFinished}, {218, kStarted}}));

    // Waits for the code to end, so the refusal that follows comes from the 30-second limit and
    // not from a code still playing.
    runFor(kCodeDone);
    toy->playVorlixSoundWithNumber(218);
    EXPECT_EQ(toy->beeps.size(), 3u);
    toy->pauseAnimations();
    toy->resumeAnimations();
    toy->playVorlixSoundWithNumber(218);
    // The last start has no kFinished before it: pausing and resuming dropped the pending report
    // of the third entry's code.
    EXPECT_EQ(toy->beeps, (Beeps{{218, kStarted}, {218, kFinished}, {218, kStarted}, {218, kStarted}}))
        << "a resume lets it play at once";
}

TEST_F(ToyChatTest, APlayingCodeIsNotRestartedAndAStopSparesTheStartUpCode) {
    showWithToysOn();
    // The steps share one scene, so each depends on the state left by the one before, and
    // reordering them changes the expected reports.
    struct Step {
        const char* what;
        int code;
        double thenRun;
        Beeps reported;
        int playing; // the code whose source is in the player, -1 none
    };
    // Here -1 asks for a stop and 300 lies outside the valid codes 0 to 255. Both leave no source,
    // but -1 cuts code 5 without a report while 300 reports {8, kCutOff}.
    const Step steps[] = {
        {"a code starts", 5, 0.2, {{5, kStarted}}, 5},
        {"the same code is not restarted", 5, 0, {}, 5},
        {"a stop cuts an ordinary code silently", -1, 0, {}, -1},
        {"the start-up code starts", 218, 0.2, {{218, kStarted}}, 218},
        {"a stop does not cut it", -1, 0, {}, 218},
        {"another code cuts it", 7, kCodeDone, {{218, kCutOff}, {7, kStarted}}, 7},
        {"after the end the next one follows", 8, 0, {{7, kFinished}, {8, kStarted}}, 8},
        {"a refused number stops the code playing", 300, 0, {{8, kCutOff}}, -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        toy->beeps.clear();
        toy->playVorlixSoundWithNumber(step.code);
        EXPECT_EQ(toy->beeps, step.reported);
        EXPECT_EQ(toy->vorlixSoundFile() != nullptr, step.playing >= 0);
        // The player never holds two codes at once in these steps: when 7 replaces 218 the count
        // stays at 1.
        EXPECT_EQ(player()->fileSourceCount(), step.playing >= 0 ? 1u : 0u);
        if (step.playing >= 0) {
            EXPECT_EQ(toy->vorlixCurrentSoundNumber(), step.playing);
        }
        // Time passes after the checks: 0.2 s leaves the code in mid-play for the next step, 0
        // makes the next request at once, and kCodeDone lets the code end.
        runFor(step.thenRun);
    }
}

TEST_F(ToyChatTest, WhileTheToySoundPlayerPlaysSceneCodesAreRefused) {
    showWithToysOn();
    toy->playVorlixWithAVPlayer(21);
    EXPECT_EQ(VorlixSoundPlayer::getCurrentBeep(), 21);
    toy->playVorlixSoundWithNumber(5);
    toy->playVorlixInitSoundWithAVPlayer(9);
    // Code 21 is reported as kNotStarted although VorlixSoundPlayer is playing it, and the
    // start-up request carries -42 rather than its own number, 9.
    EXPECT_EQ(toy->beeps, (Beeps{{21, kNotStarted}, {5, kNotStarted}, {-42, kNotStarted}}));
    EXPECT_EQ(toy->vorlixSoundFile(), nullptr);
    EXPECT_EQ(VorlixSoundPlayer::getCurrentBeep(), 21) << "a request while playing is dropped";

    ASSERT_TRUE(runUntilTrue([] { return !VorlixSoundPlayer::isPlaying(); }, 3));
    toy->playVorlixInitSoundWithAVPlayer(11);
    // The start-up request plays first, and 11 is kept aside as the code to follow it. Scene codes
    // are refused during this request as well.
    EXPECT_EQ(VorlixSoundPlayer::getCurrentBeep(), VorlixSoundPlayer::kStartUpRequest);
    EXPECT_EQ(VorlixSoundPlayer::getVorlixBeepAfterInitOnStartup(), 11);
    toy->playVorlixSoundWithNumber(5);
    EXPECT_EQ(toy->beeps.back(), (Beep{5, kNotStarted}));
}

TEST_F(ToyChatTest, ACodeThePlayerCannotTakeIsReportedAsNotStarted) {
    showWithToysOn();
    platform::AudioStreamFormat broken = AQPlayer::SetupPlaybackFormat();
    // Only the bit depth is changed, which is enough to make creating the queue fail.
    broken.bitsPerChannel = 12;
    player()->SetDataFormat(broken);
    testing::internal::CaptureStderr();
    toy->playVorlixSoundWithNumber(5);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("AudioQueueNew failed"), std::string::npos);
    // No status reaches the scene in this case, not even kNotStarted; the failure shows only on
    // stderr.
    EXPECT_TRUE(toy->beeps.empty());
    EXPECT_EQ(toy->vorlixSoundFile(), nullptr);
    EXPECT_EQ(player()->fileSourceCount(), 0u);

    // The next code, once the player can play again, starts normally and reports no stale one.
    player()->SetDataFormat(AQPlayer::SetupPlaybackFormat());
    toy->playVorlixSoundWithNumber(6);
    EXPECT_EQ(toy->beeps, (Beeps{{6, kStarted}}));
}

TEST_F(ToyChatTest, ACodeFileHoldsTheSynthesisedCode) {
    showWithToysOn();
    for (int n : {0, 38, 218, 255}) {
        SCOPED_TRACE(n);
        auto file = toy->getVorlixFile(n);
        ASSERT_NE(file, nullptr);
        std::vector<std::int16_t> expected(std::size_t(ToyCodeLength(kToyCodeRate)));
        ASSERT_EQ(SynthesizeToyCode(n, expected.data(), int(expected.size()), kToyCodeRate), 48069);
        // The length must be checked first, because std::equal takes its count from `expected`
        // alone and would read past a shorter file buffer.
        ASSERT_EQ(file->audioBufferLen(), 48069);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file->audioBuffer()));
    }
    // -1 and 256 are the nearest numbers outside the valid range on either side.
    for (int n : {-1, -42, 256}) {
        EXPECT_EQ(toy->getVorlixFile(n), nullptr) << n;
    }
}

} // namespace
} // namespace scene_test
