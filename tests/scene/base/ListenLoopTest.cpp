/*
 * Runs the whole listening loop against a virtual microphone: a recorder hears a burst of sound,
 * the scene shows its listen animation, the talk animation plays the sound back, and the recorder
 * starts again. Each test first calls useMicrophone, which writes the sound file and installs the
 * device, and then start, which shows the scene. After that the tests step time and look at the
 * current animation, the recorder, the player and the scene's list of played folders. Burst times
 * count from the start of the file, so the waits are chosen around them.
 */
#include "SceneTestSupport.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/AQRecorder.h"
#include "scene/audio/SoundProcessing.h"
#include "scene/voice/SpeakHereController.h"

#include "platform/audio/AudioSession.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/testing/media/TestAudioFiles.h"

#include "platform/testing/media/TestSignals.h"

#include <cmath>

namespace scene_test {
namespace {

constexpr int kRate = 22050;

// Harmonics 1-10 of 150 Hz, `seconds` long, at the given peak.
std::vector<std::int16_t> burst(double seconds, double peak) {
    return platform::testing::harmonicBurst(150, 10, seconds, kRate, peak);
}

class ListenLoopTest : public SceneTest {
protected:
    // Animations are paused before the idle run so that they do not keep scheduling work, and the
    // device is closed and detached before the base class tears down the rest. The scene may
    // already be gone, since one test resets it itself.
    void TearDown() override {
        if (scene)
            scene->pauseAnimations();
        runUntilIdle();
        if (device)
            device->close();
        platform::AudioSystem::setDevice(nullptr);
        SceneTest::TearDown();
    }

    // The microphone hears one burst of `length` seconds at each time given; silence elsewhere.
    void useMicrophone(const std::vector<double>& bursts, double length = 1.0, double total = 12) {
        std::vector<std::int16_t> mic(static_cast<std::size_t>(total * kRate), 0);
        const auto sound = burst(length, 8000);
        for (double at : bursts)
            std::copy(sound.begin(), sound.end(), mic.begin() + static_cast<std::ptrdiff_t>(at * kRate));
        const std::string path = scratch_.file("mic.wav");
        ASSERT_EQ(platform::testing::writeWav16(path, mic, kRate), 0);
        platform::VirtualAudioDevice::Options options;
        options.micPath = path;
        ASSERT_EQ(platform::VirtualAudioDevice::open(options, device), 0);
        platform::AudioSystem::setDevice(device);
    }

    void start() {
        seedAnsweredPrompt();
        showScene();
        ASSERT_NE(scene->audioController(), nullptr);
        scene->setAppRecordSampleRate();
    }

    std::shared_ptr<AQRecorder> recorder() const { return scene->audioController()->recorder(); }
    std::shared_ptr<AQPlayer> player() const { return scene->audioController()->player(); }
    // The cast brings both pointers to the same type for the comparison; it is static because a
    // talk animation is a sound animation.
    bool talking() const {
        return scene->currAnimation() == std::static_pointer_cast<SoundAnimation>(scene->talkAnimation());
    }
    // The first test keeps a missing current animation from matching a missing listen animation.
    bool listening() const {
        return scene->currAnimation() && scene->currAnimation() == scene->listeningAnim();
    }

    std::shared_ptr<platform::VirtualAudioDevice> device;
};

TEST_F(ListenLoopTest, AnUtteranceIsHeardRepeatedAndListeningResumes) {
    useMicrophone({1.0});
    start();
    EXPECT_TRUE(recorder()->IsRunning());
    // The burst lasts from 1.0 to 2.0 s, so listening must begin while it still sounds, and
    // talking can follow only once it is over.
    ASSERT_TRUE(runUntilTrue([&] { return listening(); }, 1.5));
    ASSERT_TRUE(runUntilTrue([&] { return talking(); }, 2.5));
    EXPECT_FALSE(recorder()->IsRunning());
    EXPECT_TRUE(player()->IsActive());
    ASSERT_TRUE(runUntilTrue([&] { return !player()->IsActive(); }, 3));
    // The recorder does not restart in the same instant the player stops; the scene gets a moment
    // to notice the end.
    runFor(0.2);
    EXPECT_TRUE(recorder()->IsRunning()) << "listening restarted";
    EXPECT_EQ(shownFrame(), 0) << "the talk animation was reset";
}

TEST_F(ListenLoopTest, AnAnimationWithSoundsThatForbidsListeningDropsTheUtterance) {
    useMicrophone({1.0});
    start();
    runFor(0.5);
    auto meow = SoundAnimation::initWithFolder("talk", SoundList{{"meow"}}, true);
    // Thirty repeats keep the animation running past the burst, so the refusal holds for the whole
    // utterance.
    meow->setRepeatCount(30);
    meow->setCanListen(false);
    meow->setDelegate(scene);
    scene->playAnimation(meow);
    ASSERT_EQ(scene->currAnimation(), meow);
    runFor(3.5);
    EXPECT_FALSE(std::count(scene->played.begin(), scene->played.end(), "listen"));
    EXPECT_FALSE(talking());
    EXPECT_FALSE(player()->IsActive());
}

TEST_F(ListenLoopTest, SpeechEndingWhilePausedIsNotRepeated) {
    useMicrophone({1.0});
    start();
    ASSERT_TRUE(runUntilTrue([&] { return listening(); }, 1.5));
    scene->pauseAnimations();
    // Two seconds of pause reach beyond the end of the burst at 2.0 s, so the utterance finishes
    // while nothing may play.
    runFor(2);
    scene->resumeAnimations();
    runFor(3);
    EXPECT_EQ(std::count(scene->played.begin(), scene->played.end(), "talk"), 0);
    EXPECT_TRUE(recorder()->IsRunning());
}

TEST_F(ListenLoopTest, ATouchAnimationCutsTheListenAnimationShortAndTheRecorderRestartsLater) {
    useMicrophone({1.0});
    start();
    ASSERT_TRUE(runUntilTrue([&] { return listening(); }, 1.5));
    auto poke = SoundAnimation::initWithFolder("talk", std::nullopt, true);
    poke->setDelegate(scene);
    scene->playAnimation(poke);
    EXPECT_FALSE(recorder()->IsRunning());
    // The two waits bracket the restart delay: 1.95 s is just before it and 2.05 s just after.
    runFor(1.95);
    EXPECT_FALSE(recorder()->IsRunning());
    runFor(0.1);
    EXPECT_TRUE(recorder()->IsRunning()) << "2.0 s later";
    runFor(3);
    // The touch animation uses the "talk" folder too, so it accounts for one entry; a repeated
    // utterance would make it two.
    EXPECT_EQ(std::count(scene->played.begin(), scene->played.end(), "talk"), 1)
        << "only the touch animation";
}

TEST_F(ListenLoopTest, GatesAndRefusals) {
    useMicrophone({});
    start();
    runFor(0.5);
    // A wish to listen taken back within 0.3 s: listening stays suspended.
    scene->setShouldListenFlag(false);
    scene->setShouldListenFlag(true);
    // 0.2 s is shorter than the 0.3 s delay before listening resumes, so the second change must
    // cancel the pending resume. The full second afterwards would reveal one that was left
    // running.
    runFor(0.2);
    scene->setShouldListenFlag(false);
    runFor(1);
    EXPECT_TRUE(recorder()->listeningSuspended());
    scene->setShouldListenFlag(true);
    runFor(0.31);
    EXPECT_FALSE(recorder()->listeningSuspended());

    // The talk animation cannot start once the recorder has stopped.
    scene->stopAudioRecording();
    EXPECT_FALSE(scene->playTalkAnimation());

    // While a recorded performance replays, nothing else starts.
    auto replay = RecordingAnimation::initWithRecording(AnimRecording::sharedRecording());
    // Forty copies of the start picture make the replay long enough to still be current during the
    // checks below.
    replay->setImages(std::vector<std::string>(40, scene->getAnimationStartImagePath().value_or("")));
    scene->setRecAnimation(replay);
    scene->playAnimation(replay);
    ASSERT_EQ(scene->currAnimation(), replay);
    EXPECT_FALSE(scene->canPlayAnimation(scene->listeningAnim()));
    EXPECT_FALSE(scene->canPlayAnimation(scene->talkAnimation()));
    auto other = SoundAnimation::initWithFolder("listen", std::nullopt, true);
    EXPECT_FALSE(scene->canPlayAnimation(other));
}

TEST_F(ListenLoopTest, TalkDidFinishNoKeepsTheTalkPollRunning) {
    useMicrophone({1.0});
    start();
    scene->talkDidFinish = false;
    ASSERT_TRUE(runUntilTrue([&] { return talking(); }, 3));
    ASSERT_TRUE(runUntilTrue([&] { return !player()->IsActive(); }, 3));
    // The sound is over but the scene still reports the talk as unfinished, so the recorder has to
    // stay off however long this lasts. Once the flag turns true, the next poll restarts it within
    // 0.2 s.
    runFor(3);
    EXPECT_FALSE(recorder()->IsRunning());
    scene->talkDidFinish = true;
    runFor(0.2);
    EXPECT_TRUE(recorder()->IsRunning());
}

// The refusals are tried one after another on the same scene, so each is undone before the next:
// the folder name is cleared, the processor gets time to finish. The pause comes last because it
// is not undone. `poke` serves as the control that shows which refusals touch only listen and
// talk.
TEST_F(ListenLoopTest, EachRefusalOfAnAnimationKeepsTheSceneAsItWas) {
    useMicrophone({});
    start();
    makeFrames("poke", 4);
    runFor(0.5);
    auto poke = SoundAnimation::initWithFolder("poke", std::nullopt, true);
    poke->setDelegate(scene);
    auto meow = SoundAnimation::initWithFolder("talk", SoundList{{"meow"}}, true);
    meow->setRepeatCount(30);
    meow->setCanListen(false);
    meow->setDelegate(scene);
    auto replay = RecordingAnimation::initWithRecording(AnimRecording::sharedRecording());
    replay->setImages(std::vector<std::string>(40, scene->getAnimationStartImagePath().value_or("")));
    scene->setRecAnimation(replay);

    // The character's own refusal.
    scene->refusedFolder = "poke";
    EXPECT_FALSE(scene->canPlayAnimation(poke));
    scene->playAnimation(poke);
    EXPECT_NE(scene->currAnimation(), poke);
    scene->refusedFolder.clear();

    // A pending clear of the voice processor holds the listen animation back, nothing else.
    ASSERT_TRUE(recorder()->IsRunning());
    scene->signalClearSoundProcessingBuffer();
    EXPECT_FALSE(scene->canPlayAnimation(scene->listeningAnim()));
    EXPECT_TRUE(scene->canPlayAnimation(poke));
    runFor(0.3);
    ASSERT_FALSE(scene->isPendinglClearSoundProcessingBuffer()) << "the processor cleared itself";
    EXPECT_TRUE(scene->canPlayAnimation(scene->listeningAnim()));

    // A sound that forbids listening keeps listen and talk away while it plays.
    scene->playAnimation(meow);
    ASSERT_EQ(scene->currAnimation(), meow);
    runFor(0.3);
    EXPECT_FALSE(scene->canPlayAnimation(scene->talkAnimation()));
    EXPECT_FALSE(scene->canPlayAnimation(scene->listeningAnim()));
    EXPECT_TRUE(scene->canPlayAnimation(poke)) << "other animations may cut it short";

    // A paused scene plays only the replay of a recorded performance.
    scene->pauseAnimations();
    EXPECT_FALSE(scene->canPlayAnimation(poke));
    EXPECT_TRUE(scene->canPlayAnimation(replay));

    // A scene that was never shown has no audio controller: nothing plays.
    auto unbuilt = VessioViewController::create<TestScene>();
    EXPECT_FALSE(unbuilt->canPlayAnimation(poke));
}

TEST_F(ListenLoopTest, ACharacterThatWillNotListenDropsTheUtteranceAndListensAgainLater) {
    // The first burst is refused and the second accepted. The 2.5 s wait below ends by 4.0 s at
    // the latest, before the second burst begins at 5.0 s.
    useMicrophone({1.0, 5.0});
    start();
    scene->willStartListening = false;
    ASSERT_TRUE(runUntilTrue([&] { return scene->willStartListeningCalls > 0; }, 1.5));
    runFor(2.5);
    EXPECT_EQ(std::count(scene->played.begin(), scene->played.end(), "listen"), 0);
    EXPECT_EQ(std::count(scene->played.begin(), scene->played.end(), "talk"), 0) << "nothing repeated";
    EXPECT_TRUE(recorder()->IsRunning()) << "the talk poll started it again";

    scene->willStartListening = true;
    ASSERT_TRUE(runUntilTrue([&] { return listening(); }, 2.5));
    EXPECT_TRUE(runUntilTrue([&] { return talking(); }, 2.5)) << "the next utterance is repeated";
}

TEST_F(ListenLoopTest, ListeningStopsWhileTheMicrophoneIsTakenAndComesBackWithIt) {
    struct Case {
        const char* name;
        std::function<void()> lose;
        std::function<void()> regain;
    };
    // The session is fetched once and used in both rounds, although the audio system is reset
    // between them.
    auto& session = platform::AudioSystem::session();
    const Case cases[] = {
        {"interruption", [&] { session.beginInterruptionForTesting(); },
         [&] { session.endInterruptionForTesting(); }},
        {"microphone unplugged", [&] { session.setInputAvailableForTesting(false); },
         [&] { session.setInputAvailableForTesting(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useMicrophone({1.0, 5.0});
        start();
        runFor(0.5);
        ASSERT_TRUE(recorder()->IsRunning());
        c.lose();
        runFor(0.1);
        EXPECT_FALSE(recorder()->IsRunning());
        // Input is lost at 0.5 s and returns at 3.6 s, so the burst from 1.0 to 2.0 s is missed
        // completely and the one at 5.0 s is heard.
        runFor(3); // the first utterance falls into the gap
        EXPECT_EQ(std::count(scene->played.begin(), scene->played.end(), "listen"), 0);
        EXPECT_EQ(std::count(scene->played.begin(), scene->played.end(), "talk"), 0);

        c.regain();
        runFor(0.1);
        EXPECT_TRUE(recorder()->IsRunning());
        EXPECT_TRUE(runUntilTrue([&] { return talking(); }, 3.5)) << "the second utterance is repeated";

        // Each round needs its own scene and device, so this one is wound down in the same order
        // as in TearDown before the next case opens a new microphone.
        scene->pauseAnimations();
        runUntilIdle();
        scene.reset();
        device->close();
        platform::AudioSystem::resetForTesting();
    }
}

} // namespace
} // namespace scene_test
