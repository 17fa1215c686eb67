// The toy sound player on the virtual device: what the speaker plays and when, the start-up code
// and its chained beeps, dropped requests, refusals and queue failures.

#include "ToyAudioFixture.h"

#include "scene/audio/AQPlayerFromBuffer.h"
#include "scene/audio/CAXException.h"
#include "scene/animation/MakeStartTimeAfter.h"
#include "scene/audio/VorlixSoundPlayer.h"

#include <cmath>
#include <cstring>

using namespace toytest;
using P = VorlixSoundPlayer;

namespace {

// 1.25 s of sound per code: the code, then silence.
constexpr std::size_t kCodeSamples = 55125;
// The same length in seconds: 55,125 / 44,100 = 1.25. Tests run 0.01 s longer so that the end of a
// code has been handled before they look.
constexpr double kCodeSeconds = 1.25;

// Opens the device without a microphone file. The speaker file begins with the opening, so a
// sample position in it is the time since SetUp times 44,100.
class VorlixSoundPlayerTest : public ToyAudioTest {
protected:
    void SetUp() override {
        ToyAudioTest::SetUp();
        openDevice();
    }
};

// The current beep reports the request, -42, and not the 218 that sounds. The beep chained after
// it keeps its setting once played, unlike the next beep.
TEST_F(VorlixSoundPlayerTest, TheStartUpRequestPlays218AndChainsTheBeepAfterStartUpWhichStaysSet) {
    P::setVorlixBeepAfterInitOnStartup(5);
    P::playSound(P::kStartUpRequest);
    EXPECT_TRUE(P::isPlaying());
    EXPECT_EQ(P::getCurrentBeep(), -42);

    runFor(kCodeSeconds + 0.01);
    EXPECT_TRUE(P::isPlaying());
    EXPECT_EQ(P::getCurrentBeep(), 5);
    EXPECT_EQ(P::getVorlixBeepAfterInitOnStartup(), 5);

    // Two codes last 2.5 s and the clock is now at 2.51 s, so the chained beep has ended and
    // nothing follows it.
    runFor(kCodeSeconds);
    EXPECT_FALSE(P::isPlaying());
    EXPECT_EQ(P::getCurrentBeep(), -1);
    EXPECT_EQ(P::getVorlixBeepAfterInitOnStartup(), 5);

    const Samples s = speaker();
    EXPECT_TRUE(holdsAt(s, 0, codeSound(218)));
    EXPECT_TRUE(allZero(s, 48069, kCodeSamples));
    // The chained beep starts exactly one code length after the first, at sample 55,125, although
    // the test looked 0.01 s later.
    EXPECT_TRUE(holdsAt(s, kCodeSamples, codeSound(5)));
    EXPECT_TRUE(allZero(s, kCodeSamples + 48069, s.size()));
}

TEST_F(VorlixSoundPlayerTest, TheNextBeepPlaysOnceAndIsCleared) {
    P::setVorlixNextBeep(7);
    // The next beep is taken when code 3 ends, not when it is requested, and it is used up by
    // that.
    P::playSound(3);
    runFor(kCodeSeconds + 0.01);
    EXPECT_EQ(P::getCurrentBeep(), 7);
    runFor(kCodeSeconds + 0.01);
    EXPECT_FALSE(P::isPlaying());
    // A third code does not bring the next beep back.
    P::playSound(9);
    runFor(kCodeSeconds + 0.01);
    EXPECT_FALSE(P::isPlaying());

    const Samples s = speaker();
    EXPECT_TRUE(holdsAt(s, 0, codeSound(3)));
    EXPECT_TRUE(holdsAt(s, kCodeSamples, codeSound(7)));
    // The clock stood at 2 * 1.26 = 2.52 s when code 9 was requested, which is sample 111,132.
    // Rounding is needed because the product in doubles may fall just below the whole number.
    const auto ninth = std::size_t(std::lround(2 * (kCodeSeconds + 0.01) * 44100));
    EXPECT_TRUE(allZero(s, kCodeSamples + 48069, ninth));
    EXPECT_TRUE(holdsAt(s, ninth, codeSound(9)));
    EXPECT_TRUE(allZero(s, ninth + 48069, s.size()));
}

// Only a code that runs to its end chains another. Stopping at 0.5 s silences the speaker from
// sample 22,050 on, and the beep that was set does not start in the two seconds after.
TEST_F(VorlixSoundPlayerTest, AStoppedCodeChainsNothing) {
    P::setVorlixNextBeep(7);
    P::playSound(3);
    runFor(0.5);
    P::stopSound();
    EXPECT_FALSE(P::isPlaying());
    EXPECT_EQ(P::getCurrentBeep(), -1);
    runFor(2.0);
    EXPECT_FALSE(P::isPlaying());

    const Samples s = speaker();
    EXPECT_FALSE(allZero(s, 0, 22050));
    EXPECT_TRUE(allZero(s, 22050, s.size()));
}

TEST_F(VorlixSoundPlayerTest, ARequestWhileACodePlaysIsDroppedNotQueued) {
    P::playSound(3);
    runFor(0.5);
    P::playSound(9);
    // The running code keeps its number, and the silence after sample 48,069 shows that code 9 was
    // not played later either.
    EXPECT_EQ(P::getCurrentBeep(), 3);
    runFor(2.0);
    EXPECT_FALSE(P::isPlaying());

    const Samples s = speaker();
    EXPECT_TRUE(holdsAt(s, 0, codeSound(3)));
    EXPECT_TRUE(allZero(s, 48069, s.size()));
}

TEST_F(VorlixSoundPlayerTest, AStartAheadLeavesTheSpeakerSilentUntilThen) {
    P::playSound(38, MakeStartTimeAfter(0.8));
    // Playing from the request on: a second request meanwhile is dropped.
    EXPECT_TRUE(P::isPlaying());
    // The end moves with the start: 0.8 s of lead and 1.25 s of code, so the player is busy for
    // 2.05 s after the request.
    runFor(0.8 + kCodeSeconds + 0.01);
    EXPECT_FALSE(P::isPlaying());

    const Samples s = speaker();
    EXPECT_TRUE(allZero(s, 0, 35280));
    EXPECT_TRUE(holdsAt(s, 35280, codeSound(38)));
}

TEST_F(VorlixSoundPlayerTest, RefusedNumbersLeaveThePlayerIdle) {
    // 256 is the first number above the codes, -1 is the value that stands for no beep, and -43
    // lies right beside the start-up request.
    for (int n : {256, -1, -43, 1000}) {
        SCOPED_TRACE(n);
        P::playSound(n);
        EXPECT_FALSE(P::isPlaying());
        EXPECT_EQ(P::getCurrentBeep(), -1);
    }
    // The start-up request has no sound data under its own number; its sound has to be fetched as
    // 218.
    EXPECT_FALSE(P::getVorlixFileData(-42));
    auto data = P::getVorlixFileData(218);
    ASSERT_TRUE(data);
    // The data is counted in bytes: 55,125 samples of two bytes each. It includes the silence that
    // fills the 1.25 s.
    ASSERT_EQ(data->size(), 110250u);
    Samples samples(kCodeSamples);
    // Copying the bytes into 16-bit samples avoids reading the byte buffer through a pointer of
    // another type.
    std::memcpy(samples.data(), data->data(), data->size());
    EXPECT_TRUE(holdsAt(samples, 0, codeSound(218)));
    EXPECT_TRUE(allZero(samples, 48069, kCodeSamples));
}

// A playback rate of 0 makes building the queue fail. Play throws in that case, but playSound
// prints the error and returns with the player idle.
TEST_F(VorlixSoundPlayerTest, AQueueThatCannotBeBuiltIsPrintedAndThePlayerStaysIdle) {
    P::sharedPlayer()->setPlaybackRateForTesting(0);
    testing::internal::CaptureStderr();
    P::playSound(3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: AudioQueueNew failed ('fmt?')\n");
    EXPECT_FALSE(P::isPlaying());
    EXPECT_EQ(P::getCurrentBeep(), -1);
    EXPECT_FALSE(P::sharedPlayer()->vorlixSound());

    // The next request plays.
    P::sharedPlayer()->setPlaybackRateForTesting(44100);
    // The failed request must leave nothing behind that makes the player look busy, or this one
    // would be dropped.
    P::playSound(3);
    EXPECT_TRUE(P::isPlaying());
}

// Here the queue can be built and the device refuses to start it. The player must let go of the
// sound it had prepared, just as after a failed build.
TEST_F(VorlixSoundPlayerTest, AQueueThatCannotStartLeavesThePlayerIdle) {
    device_->refuseStart(1);
    P::playSound(3);
    EXPECT_FALSE(P::isPlaying());
    EXPECT_EQ(P::getCurrentBeep(), -1);
    EXPECT_FALSE(P::sharedPlayer()->vorlixSound());
}

// The player acts on an end only if it comes from the sound it is playing now. The beep 7 is set
// so that a wrongly accepted end would show as a chained code.
TEST_F(VorlixSoundPlayerTest, TheEndOfAnotherPlayerDoesNotCutTheCurrentCode) {
    P::setVorlixNextBeep(7);
    P::playSound(3);
    auto stale = std::make_shared<AQPlayerFromBuffer>(std::weak_ptr<AQPlayerFromBufferDelegate>{});
    P::sharedPlayer()->aqPlayerDidFinish(stale, true);
    P::sharedPlayer()->aqPlayerDidFinish(nullptr, true);
    EXPECT_TRUE(P::isPlaying());
    EXPECT_EQ(P::getCurrentBeep(), 3);
}

// An interruption has the same effect as a stop: the player is idle at once and has no current
// beep.
TEST_F(VorlixSoundPlayerTest, AnInterruptionStopsTheCode) {
    P::playSound(3);
    P::sharedPlayer()->audioPlayerBeginInterruption();
    EXPECT_FALSE(P::isPlaying());
    EXPECT_EQ(P::getCurrentBeep(), -1);
}

// Keeps a strong reference to each player that ended, so a test can compare the pointer and read
// the finished flag later.
class FinishLog : public AQPlayerFromBufferDelegate {
public:
    bool aqPlayerDidFinish(const std::shared_ptr<AQPlayerFromBuffer>& player, bool finished) override {
        ends.emplace_back(player, finished);
        return true;
    }
    std::vector<std::pair<std::shared_ptr<AQPlayerFromBuffer>, bool>> ends;
};

TEST_F(VorlixSoundPlayerTest, DataShorterThanTheQueuesBuffersStillEndsAndReportsIt) {
    auto log = std::make_shared<FinishLog>();
    auto player = std::make_shared<AQPlayerFromBuffer>(log);
    const Samples tone = codeSound(1);
    // The size is in bytes, twice the number of samples. The data is the bare code without the
    // silence that follows it in the player's own sounds.
    platform::Data data(tone.size() * 2);
    std::memcpy(data.data(), tone.data(), data.size());
    ASSERT_EQ(player->Play(data, 44100, std::nullopt), platform::kAudioNoError);
    EXPECT_TRUE(player->IsRunning());
    // 48,069 samples last about 1.09 s, so 1.2 s is enough for the queue to play out and report
    // its end.
    runFor(1.2);
    ASSERT_EQ(log->ends.size(), 1u);
    EXPECT_EQ(log->ends[0].first, player);
    EXPECT_TRUE(log->ends[0].second);
    EXPECT_FALSE(player->IsRunning());
    EXPECT_TRUE(player->IsDone());

    // A disposed player reports nothing.
    auto second = std::make_shared<AQPlayerFromBuffer>(log);
    ASSERT_EQ(second->Play(data, 44100, std::nullopt), platform::kAudioNoError);
    runFor(0.5);
    // Disposed at 0.5 s, before its sound is over. The clock then runs to 1.5 s, well past the
    // natural end, and the log must still hold just the first player's entry.
    second->Dispose();
    runFor(1.0);
    EXPECT_EQ(log->ends.size(), 1u);
}

// The exception leaves Play itself, so a direct caller has to catch it. FAIL() returns from the
// test, so reaching it reports the missing exception.
TEST_F(VorlixSoundPlayerTest, PlayThrowsWhenTheQueueCannotBeBuilt) {
    auto player = std::make_shared<AQPlayerFromBuffer>(std::weak_ptr<AQPlayerFromBufferDelegate>{});
    try {
        player->Play(platform::Data(100), 0, std::nullopt);
        FAIL() << "no exception";
    } catch (const CAXException& e) {
        EXPECT_STREQ(e.operation(), "AudioQueueNew failed");
    }
}

} // namespace
