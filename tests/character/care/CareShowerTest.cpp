/*
 * Presses the shower and dryer buttons and checks the progress timers, the flags they set in the
 * status, the gauge and the sound that reaches the speaker. The shower's progress grows by one
 * step per tick while the button is down and is kept over a release, and passing kShowerDone sets
 * the flag and opens a puzzle piece. CareShowerTest drives this through touch events and simulated
 * time. The sound test builds its scene itself, because it records the output to a file and
 * measures that.
 */
#include "../scene/KittenFixture.h"

#include "platform/testing/media/AudioAnalysis.h"
#include "platform/testing/media/TestAudioFiles.h"

namespace kitten_test {
namespace {

using platform::ControlEvent;

class CareShowerTest : public KittenTest {
protected:
    void SetUp() override {
        KittenTest::SetUp();
        showScene();
        settle();
    }
    void pressShower() { scene->btnShower()->sendActionsForControlEvents(ControlEvent::touchDown); }
    void liftShower() { scene->btnShower()->sendActionsForControlEvents(ControlEvent::touchUpInside); }
    bool showered() const { return status->didTuftinShower(); }
};

TEST_F(CareShowerTest, TheFlagIsSetAtTheFiftiethTickFourPointNineSecondsAfterThePress) {
    pressShower();
    EXPECT_EQ(scene->currentFolder(), "tuftinShowerStartW");
    runFor(4.89);
    EXPECT_FALSE(showered());
    runFor(0.02);
    EXPECT_TRUE(showered());
    EXPECT_EQ(scene->btnGallery()->openedPuzzles(), 1u);
    EXPECT_EQ(scene->btnGallery()->puzzleAnimationCount(), 1);
    liftShower();
    // Saved with the status's delayed save.
    runFor(1.1);
    EXPECT_TRUE(TuftinCharacterStatus::loadStatus()->didTuftinShower());
}

TEST_F(CareShowerTest, TheDurationCarriesAcrossAReleaseAndANewPress) {
    pressShower();
    runFor(2);
    liftShower();
    settle();
    EXPECT_FALSE(scene->hasShowerProgressTimer());
    const double first = scene->gameShowerDuration();
    // The tick at the press puts the counted duration ahead of the two seconds held.
    ASSERT_GT(first, 2.0);
    // Ticks still owed: the first runs at the press, then one every 0.1 s.
    int ticks = 0;
    // Adds the step again and again, as the ticks do, instead of dividing, so that rounding falls
    // the same way. The last tick counted is the one that takes the sum past kShowerDone.
    for (double d = first; d <= MirrowViewController::kShowerDone; d += MirrowViewController::kCareStep)
        ++ticks;
    pressShower();
    // Tick n comes (n - 1) * 0.1 s after the press. With 29 ticks owed that is 2.8 s, so the test
    // looks at 2.75 s and again at 2.85 s.
    runFor((ticks - 1) * 0.1 - 0.05);
    EXPECT_FALSE(showered());
    runFor(0.1);
    EXPECT_TRUE(showered());
    liftShower();
}

TEST_F(CareShowerTest, WithTheFlagSetTheGaugeIsFullAtOnceAndNoSecondFlagEventHappens) {
    status->setDidTuftinShower(true);
    pressShower();
    EXPECT_EQ(scene->gameShowerDuration(), MirrowViewController::kShowerDone);
    ASSERT_NE(scene->showerProgressBar(), nullptr);
    EXPECT_EQ(scene->showerProgressBar()->superview(), scene->view());
    // Longer than the 4.9 s a fresh shower needs, so a second flag event would have happened by
    // now.
    runFor(6);
    EXPECT_EQ(scene->btnGallery()->puzzleAnimationCount(), 0);
    liftShower();
}

TEST_F(CareShowerTest, WithAllPuzzlesUnlockedNothingSetsAFlagAndNoGaugeShows) {
    status->puzzleManager()->unlockAllPuzzles();
    pressShower();
    runFor(6);
    EXPECT_FALSE(showered());
    // The gauge may not exist at all or may exist without being in a view; both count as not
    // showing.
    EXPECT_TRUE(!scene->showerProgressBar() || !scene->showerProgressBar()->superview());
    EXPECT_EQ(scene->currentFolder(), "tuftinShowerStartW");
    liftShower();
}

TEST_F(CareShowerTest, StartingTheDryerCancelsTheShowerAndTheFrameMarkerStopsItsTimer) {
    pressShower();
    runFor(1);
    ASSERT_TRUE(scene->hasShowerProgressTimer());
    scene->btnHaridryer()->sendActionsForControlEvents(ControlEvent::touchDown);
    // Checked with no time run since the dryer's press, so the shower's timer has to stop within
    // the touch event itself.
    EXPECT_FALSE(scene->hasShowerProgressTimer());
    EXPECT_TRUE(!scene->showerProgressBar() || !scene->showerProgressBar()->superview());
    EXPECT_TRUE(scene->hasDryerProgressTimer());
    EXPECT_EQ(scene->currentFolder(), "tuftinHDryerStartF");
    scene->btnHaridryer()->sendActionsForControlEvents(ControlEvent::touchUpInside);
    // The pass under way ends, the marker frame comes and the timer goes.
    runFor(1.2);
    EXPECT_FALSE(scene->hasDryerProgressTimer());
}

TEST_F(CareShowerTest, DryingLongEnoughSetsTheDriedFlagAndKeepsTheFurFluffy) {
    scene->btnHaridryer()->sendActionsForControlEvents(ControlEvent::touchDown);
    // Held past the point where the dried flag is set; the release comes later, so the flag does
    // not depend on it.
    runFor(5);
    EXPECT_TRUE(status->didTuftinDriedHair());
    EXPECT_EQ(status->tuftinMode(), MirrowViewController::kModeFluffy);
    scene->btnHaridryer()->sendActionsForControlEvents(ControlEvent::touchUpInside);
    settle();
    // Asked again once the closing animation has settled, since the end of drying must not put the
    // earlier fur mode back.
    EXPECT_EQ(status->tuftinMode(), MirrowViewController::kModeFluffy);
}

TEST_F(CareShowerTest, AfterTheShowerThePremiumAdOfItsPositionIsAsked) {
    pressShower();
    runFor(0.5);
    liftShower();
    settle();
    EXPECT_EQ(scene->premiumAds, std::vector<std::string>{"qz_ad_pos_shower"});
}

// Derives from KittenTest directly, because the SetUp of CareShowerTest would already show the
// scene without the speaker file.
class CareShowerSoundTest : public KittenTest {};

TEST_F(CareShowerSoundTest, TheSpeakerHoldsTheShowerLoopWhileTheFingerIsDownAndItsTailAfter) {
    const std::string speaker = home_->file("speaker.wav");
    // Taken right before the scene opens the speaker file, so that times on this clock can be
    // compared with positions in the recording.
    const double opened = platform::Clock::shared().monotonic();
    showScene(speaker);
    // The start-up's toy detection plays its own sounds first.
    for (int i = 0; i < 200 && !scene->isVorlixRecordingDone(); ++i)
        runFor(0.1);
    ASSERT_TRUE(scene->isVorlixRecordingDone());
    settle();
    runFor(1.5);
    const double pressAt = platform::Clock::shared().monotonic() - opened;
    scene->btnShower()->sendActionsForControlEvents(ControlEvent::touchDown);
    runFor(5);
    scene->btnShower()->sendActionsForControlEvents(ControlEvent::touchUpInside);
    runFor(4);
    scene->pauseAnimations();
    runUntilIdle();
    // The device is closed before the recording is read back below.
    ASSERT_EQ(device_->close(), 0);

    platform::testing::MonoSound loop;
    ASSERT_EQ(
        platform::testing::readMono16(QZStorageUtil::storegePath("SoundsTuftin") + "/shower_loop.wav", loop),
        0);
    const double fileLength = double(loop.samples.size()) / loop.rate;
    const auto fileSegments =
        platform::testing::nonSilentSegments(loop.samples.data(), loop.samples.size(), loop.rate);
    ASSERT_FALSE(fileSegments.empty());
    // Silence at the head of the loop file delays the first audible sample, so it is added to the
    // press time when the start is checked.
    const double fileLead = double(fileSegments.front().start) / loop.rate;
    platform::testing::MonoSound out;
    ASSERT_EQ(platform::testing::readMono16(speaker, out), 0);
    // What sounds from the press on (the start-up's toy detection may play before it).
    std::vector<platform::testing::Segment> segments;
    for (const auto& segment :
         platform::testing::nonSilentSegments(out.samples.data(), out.samples.size(), out.rate)) {
        // Keeps a segment that ends after the press even if it began earlier; such an overlap
        // would then fail the check on the start.
        if (double(segment.end) / out.rate > pressAt)
            segments.push_back(segment);
    }
    ASSERT_FALSE(segments.empty());
    const double start = double(segments.front().start) / out.rate;
    const double end = double(segments.back().end) / out.rate;
    double sounding = 0;
    for (const auto& s : segments)
        sounding += double(s.length()) / out.rate;
    // The loop sounds from the press through the whole hold; after the release it plays out to
    // the file's end, so it stops within one more run of the file.
    // The output queue starts within a few of its buffers after the press.
    EXPECT_GE(start, pressAt + fileLead - 0.01);
    // With a file lead of 0.1 s, the accepted start lies between 0.09 s and 0.45 s after the
    // press.
    EXPECT_LT(start, pressAt + fileLead + 0.35);
    EXPECT_EQ(segments.size(), 1u) << "the loop has no gap while the finger is down";
    EXPECT_GT(sounding, 4.9);
    EXPECT_GT(end, pressAt + 5.0);
    // The finger lifts at 5 s, so with a file 2 s long the sound would have to end before 7.35 s
    // after the press.
    EXPECT_LT(end, pressAt + 5.0 + fileLength + 0.35);
}

} // namespace
} // namespace kitten_test
