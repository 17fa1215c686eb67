/*
 * Checks the audio session's stored properties, its listeners and the record permission, again on
 * a virtual device and a manual clock. The session is one shared object, and resetting AudioSystem
 * also puts it back to its defaults, so the fixture does that around a test. Listener calls are
 * posted to the main loop: a test acts, lets the loop run with runUntilIdle, then compares what
 * was heard. Permission answers arrive on another thread instead, so the tests collect them under
 * a mutex or in an atomic.
 */
#include "platform/audio/AudioSession.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/testing/ManualClockTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

using namespace platform;

namespace {

class AudioSessionTest : public ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        AudioSystem::resetForTesting();
        ASSERT_EQ(VirtualAudioDevice::open({}, device_), kAudioNoError);
        AudioSystem::setDevice(device_);
    }
    void TearDown() override {
        AudioSystem::resetForTesting();
        // The permission test installs its own device profile, which would otherwise carry over
        // into later tests.
        DeviceProfile::resetCurrent();
        ManualClockTest::TearDown();
    }
    AudioSession& session() { return AudioSession::shared(); }

    std::shared_ptr<VirtualAudioDevice> device_;
};

TEST_F(AudioSessionTest, ASecondInitializeAnswersAlreadyInitialisedAndKeepsTheFirstListener) {
    std::vector<std::pair<std::string, std::uint32_t>> calls;
    // Builds a listener that signs its calls with a name, so the log tells which of the two
    // registrations was kept.
    auto listener = [&calls](const char* who) {
        return [&calls, who](std::uint32_t state) {
            EXPECT_TRUE(RunLoop::isMainThread());
            calls.emplace_back(who, state);
        };
    };
    EXPECT_FALSE(session().isInitialized());
    EXPECT_EQ(session().initialize(listener("first")), kAudioNoError);
    EXPECT_EQ(session().initialize(listener("second")), kAudioSessionAlreadyInitializedError);
    EXPECT_TRUE(session().isInitialized());
    ASSERT_EQ(session().setActive(true), kAudioNoError);

    session().beginInterruptionForTesting();
    EXPECT_TRUE(calls.empty()); // posted to the main loop, never called inline
    // The session is inactive at once, before the listener has heard of the interruption.
    EXPECT_FALSE(session().isActive());
    // The loop runs between begin and end, so the first notice is delivered before the second is
    // posted.
    runUntilIdle();
    session().endInterruptionForTesting();
    runUntilIdle();
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, std::uint32_t>>{
                         {"first", kAudioSessionBeginInterruption}, {"first", kAudioSessionEndInterruption}}));

    // The reset clears the initialised state, so the next initialize succeeds; it also accepts
    // having no listener.
    AudioSystem::resetForTesting();
    EXPECT_EQ(session().initialize(nullptr), kAudioNoError);
}

TEST_F(AudioSessionTest, RouteAndInputListenersHearEachChangeOnTheMainThread) {
    std::vector<std::string> heard;
    // One function listens to both properties. Input availability arrives as a plain bool, a route
    // change as a dictionary with the old route and a reason number.
    auto record = [&heard](AudioSessionProperty property, const Value& value) {
        EXPECT_TRUE(RunLoop::isMainThread());
        if (property == AudioSessionProperty::audioInputAvailable) {
            heard.push_back(std::string("input ") + (value.asBool() ? "yes" : "no"));
        } else {
            heard.push_back("route from " + value["OldRoute"].asString() + " reason " +
                            std::to_string(value["Reason"].asInt()));
        }
    };
    ASSERT_EQ(session().addPropertyListener(AudioSessionProperty::audioInputAvailable, record), kAudioNoError);
    ASSERT_EQ(session().addPropertyListener(AudioSessionProperty::audioRouteChange, record), kAudioNoError);
    std::shared_ptr<VirtualAudioDevice> deaf;
    ASSERT_EQ(VirtualAudioDevice::open({"", "", false}, deaf), kAudioNoError);

    // The steps form a chain: each starts from the category, override and device the one before
    // left. The first begins at the default category, whose route is Speaker. When the input goes
    // away, its notice comes ahead of the route's. Passing nullopt drops the forced value, so the
    // fixture's device, which has a microphone, counts again. No notice is expected where nothing
    // changes, as when the override is repeated or when media playback keeps the Speaker route.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> heard;
        const char* route;
        bool input;
    } steps[] = {
        {"play and record", [&] { session().setCategory(AudioSessionCategory::playAndRecord); },
         {"route from Speaker reason 3"}, "ReceiverAndMicrophone", true},
        {"to the speaker", [&] { session().setOverrideCategoryDefaultToSpeaker(true); },
         {"route from ReceiverAndMicrophone reason 4"}, "SpeakerAndMicrophone", true},
        {"the same override again", [&] { session().setOverrideCategoryDefaultToSpeaker(true); }, {},
         "SpeakerAndMicrophone", true},
        {"input lost", [&] { session().setInputAvailableForTesting(false); },
         {"input no", "route from SpeakerAndMicrophone reason 2"}, "Speaker", false},
        {"following the device again", [&] { session().setInputAvailableForTesting(std::nullopt); },
         {"input yes", "route from Speaker reason 1"}, "SpeakerAndMicrophone", true},
        {"a device without microphone", [&] { AudioSystem::setDevice(deaf); },
         {"input no", "route from SpeakerAndMicrophone reason 2"}, "Speaker", false},
        {"media playback", [&] { session().setCategory(AudioSessionCategory::mediaPlayback); }, {}, "Speaker", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        heard.clear();
        step.act();
        // Nothing may be heard inside the call that made the change; notices wait for the loop.
        EXPECT_TRUE(heard.empty());
        runUntilIdle();
        EXPECT_EQ(heard, step.heard);
        std::string route;
        // Starts as the opposite of the expected value, so a getter that answers success without
        // writing its result is caught.
        bool input = !step.input;
        EXPECT_EQ(session().audioRoute(route), kAudioNoError);
        EXPECT_EQ(session().audioInputAvailable(input), kAudioNoError);
        EXPECT_EQ(route, step.route);
        EXPECT_EQ(input, step.input);
    }
    // An unknown property is refused at registration, so a listener cannot wait unnoticed for
    // changes that never come.
    EXPECT_EQ(session().addPropertyListener(AudioSessionProperty(fourCharCode("zzzz")), record),
              kAudioSessionUnsupportedPropertyError);
}

TEST_F(AudioSessionTest, PropertiesKeepWhatWasSet) {
    double rate = 0;
    float volume = 0;
    // This and the category below start with values other than the defaults expected later, so the
    // checks prove that the getters wrote them.
    bool toSpeaker = true;
    AudioSessionCategory category = AudioSessionCategory::playAndRecord;
    EXPECT_EQ(session().preferredHardwareSampleRate(rate), kAudioNoError);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(session().setPreferredHardwareSampleRate(22050), kAudioNoError);
    // A rate of 0 is refused and must not disturb the stored one: the next read still gives 22050.
    EXPECT_EQ(session().setPreferredHardwareSampleRate(0), kAudioSessionUnsupportedPropertyError);
    EXPECT_EQ(session().preferredHardwareSampleRate(rate), kAudioNoError);
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(session().currentHardwareOutputVolume(volume), kAudioNoError);
    EXPECT_EQ(volume, 1.0f);
    session().setHardwareOutputVolumeForTesting(0.25f);
    EXPECT_EQ(session().currentHardwareOutputVolume(volume), kAudioNoError);
    EXPECT_EQ(volume, 0.25f);
    EXPECT_EQ(session().overrideCategoryDefaultToSpeaker(toSpeaker), kAudioNoError);
    EXPECT_FALSE(toSpeaker);
    EXPECT_EQ(session().category(category), kAudioNoError);
    EXPECT_EQ(category, AudioSessionCategory::soloAmbient);
    EXPECT_EQ(session().setActive(true), kAudioNoError);
    EXPECT_TRUE(session().isActive());

    // The reset brings back the default rate of 44100 and ends the active state set just above.
    AudioSystem::resetForTesting();
    EXPECT_EQ(session().preferredHardwareSampleRate(rate), kAudioNoError);
    EXPECT_EQ(rate, 44100);
    EXPECT_FALSE(session().isActive());
}

// The device profile decides whether the question can be asked at all, the test setting what the
// answer is. In the third case permission is granted but not offered, so the request fails and its
// callback is never called.
TEST_F(AudioSessionTest, RecordPermissionAnswersOnAnotherThreadWhenItCanBeAsked) {
    struct Case {
        bool offered;
        bool granted;
        OSStatus status;
    } cases[] = {
        {true, true, kAudioNoError},
        {true, false, kAudioNoError},
        {false, true, kAudioSessionRecordPermissionUnavailableError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.offered ? "offered" : "not offered") + (c.granted ? ", granted" : ", denied"));
        DeviceProfile profile;
        profile.setOffers(DeviceProfile::kRecordPermission, c.offered);
        DeviceProfile::setCurrent(profile);
        session().setRecordPermissionForTesting(c.granted);
        EXPECT_EQ(session().canRequestRecordPermission(), c.offered);

        std::mutex mutex;
        std::vector<bool> answers;
        // Starts as true, so only an answer that really came on another thread can turn it false.
        bool onMain = true;
        EXPECT_EQ(session().requestRecordPermission([&](bool granted) {
            std::lock_guard lock(mutex);
            answers.push_back(granted);
            onMain = RunLoop::isMainThread();
        }),
                  c.status);
        runUntilIdle(); // the answer's thread counts as background work
        // Taken only after the loop is idle. The answering thread needs the same mutex, so holding
        // it while waiting would block both.
        std::lock_guard lock(mutex);
        if (c.status == kAudioNoError) {
            EXPECT_EQ(answers, std::vector<bool>{c.granted});
            EXPECT_FALSE(onMain);
        } else {
            EXPECT_TRUE(answers.empty());
        }
    }
}

TEST_F(AudioSessionTest, AnUndeterminedPermissionAsksItsQuestionOnceAndKeepsTheAnswer) {
    std::function<void(bool)> pendingAnswer;
    int asked = 0;
    bool askedOnMain = false;
    // The question function only stores the answer callback, which lets the test play the user and
    // choose when to reply.
    session().setRecordPermission(RecordPermission::undetermined, [&](std::function<void(bool)> answer) {
        ++asked;
        askedOnMain = RunLoop::isMainThread();
        pendingAnswer = std::move(answer);
    });
    std::mutex mutex;
    std::vector<bool> answers;
    const auto request = [&] {
        return session().requestRecordPermission([&](bool granted) {
            std::lock_guard lock(mutex);
            answers.push_back(granted);
        });
    };
    ASSERT_EQ(request(), kAudioNoError);
    runUntilIdle();
    ASSERT_EQ(asked, 1);
    EXPECT_TRUE(askedOnMain) << "the system's question shows on the main loop";
    EXPECT_TRUE(answers.empty()) << "until the user answers";
    // While the question is open the state stays undetermined, and the request that caused it
    // waits.
    EXPECT_EQ(session().recordPermission(), RecordPermission::undetermined);

    // One reply does two things: it stores the refusal as the session's state and releases the
    // waiting request.
    pendingAnswer(false);
    runUntilIdle();
    EXPECT_EQ(session().recordPermission(), RecordPermission::denied);
    ASSERT_EQ(request(), kAudioNoError);
    runUntilIdle();
    EXPECT_EQ(asked, 1) << "a refusal is remembered, not asked again";
    std::lock_guard lock(mutex);
    // One false came from the reply itself, the other from the second request, answered out of the
    // stored state with asked still at 1.
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

TEST_F(AudioSessionTest, AnUndeterminedPermissionWithNoQuestionIsGranted) {
    session().setRecordPermission(RecordPermission::undetermined);
    // Atomic because the answer comes on another thread. A refusal adds 0, so a count of 1 means
    // exactly one answer that granted.
    std::atomic<int> granted{0};
    ASSERT_EQ(session().requestRecordPermission([&](bool g) { granted += g ? 1 : 0; }), kAudioNoError);
    runUntilIdle();
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(session().recordPermission(), RecordPermission::granted);
}

} // namespace
