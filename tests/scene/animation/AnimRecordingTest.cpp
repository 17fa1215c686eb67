// The part of the performance recorder the animation engine calls.

#include "sharing/recording/AnimRecording.h"

#include "platform/device/DeviceProfile.h"
#include "platform/testing/ManualClockTest.h"

#include <cmath>
#include <limits>

using platform::DeviceProfile;

namespace {

// The shared recording and the current device outlive a single test, so both are reset before the
// base class teardown; otherwise one test's settings would reach the next.
class AnimRecordingTest : public platform::ManualClockTest {
protected:
    void TearDown() override {
        AnimRecording::resetForTesting();
        DeviceProfile::resetCurrent();
        ManualClockTest::TearDown();
    }
};

} // namespace

// The limit is 45 s with H.264 encoding. Without it the limit is 30 s, or 20 s for NivelTuftin.
// The countdown starts 9 s before the limit, for example at 36 or at 11.
TEST_F(AnimRecordingTest, LengthLimitsFollowTheDeviceAndTheApplication) {
    struct Case {
        bool h264;
        const char* applicationId;
        double maximum;
    } cases[] = {{true, "", 45}, {false, "", 30}, {true, "NivelTuftin", 45}, {false, "NivelTuftin", 20},
                 {true, "MirrowTuftin", 45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applicationId);
        DeviceProfile device;
        device.setOffers(DeviceProfile::kH264Encoding, c.h264);
        DeviceProfile::setCurrent(device);
        AnimRecording::setApplicationId(c.applicationId);
        // Drops the recording of the previous case, so the next one is created under the device
        // and application id just set.
        AnimRecording::releaseSharedRecording();
        auto recording = AnimRecording::sharedRecording();
        EXPECT_EQ(recording->maxRecordingTime(), c.maximum);
        EXPECT_EQ(recording->countDownStartTime(), c.maximum - 9);
        EXPECT_EQ(AnimRecording::sharedRecording(), recording);
    }
}

TEST_F(AnimRecordingTest, WhileIdleOnlyTheLastBasePictureIsKept) {
    auto recording = AnimRecording::sharedRecording();
    recording->addImage("a.png");
    recording->addImage("b.png", 1, {5, 5}, 1.0); // an overlay is not kept
    recording->addImage(std::nullopt);             // nor a missing picture
    recording->addImage("c.png", 0.5);
    EXPECT_EQ(recording->lastImageBeforeRecording(), "c.png");
    EXPECT_TRUE(recording->timelines().empty());

    // Idle time does not count: the kept picture enters the timeline at 0, not at 2.
    runFor(2.0);
    recording->startRecording();
    ASSERT_EQ(recording->timeline(0).size(), 1u);
    EXPECT_EQ(recording->timeline(0)[0], (AnimRecording::TimelineEntry{"c.png", 0, 0, {0, 0}, 1}));
}

TEST_F(AnimRecordingTest, TimelinesPerLayer) {
    auto recording = AnimRecording::sharedRecording();
    recording->startRecording();
    runFor(1.0);
    // The second argument shifts the entry against the recording time: 1.0 - 0.05 gives 0.95.
    recording->addImage("base1.png", -0.05);
    recording->addImage(std::nullopt, 0.0); // ignored on the base layer
    // On an overlay the shift is the last argument, so this entry lands at 1.0 + 0.02 = 1.02.
    recording->addImage("hat.png", 2, {10, 20}, 0.5, 0.02);
    // On an overlay a missing picture is recorded, as an entry without a name. NaN as the shift
    // takes the time of the last base frame, 0.95, so entries of a layer need not be in time
    // order.
    recording->addImage(std::nullopt, 2, {10, 20}, 1.0, std::numeric_limits<double>::quiet_NaN());
    recording->addImage("scarf.png", 3, {1, 2}, 1.0);

    EXPECT_EQ(recording->timeline(0), (AnimRecording::Timeline{{"base1.png", 0.95, 0, {0, 0}, 1}}));
    EXPECT_EQ(recording->lastBaseFrameTime(), 0.95);
    EXPECT_EQ(recording->timeline(2), (AnimRecording::Timeline{{"hat.png", 1.02, 2, {10, 20}, 0.5},
                                                               {std::nullopt, 0.95, 2, {10, 20}, 1}}));

    runFor(0.5);
    recording->removeSublayersAtTheEnd();
    // Each overlay ends with an empty entry at the current time, 1.0 + 0.5 = 1.5, with its
    // position back at zero; the base layer gets none.
    EXPECT_EQ(recording->timeline(3).back(), (AnimRecording::TimelineEntry{std::nullopt, 1.5, 3, {0, 0}, 1}));
    // Layer 2 already ended in an empty entry at 0.95, yet its last entry is now at 1.5.
    EXPECT_EQ(recording->timeline(2).back().time, 1.5);
    EXPECT_EQ(recording->timeline(0).size(), 1u);

    // While paused, new pictures are dropped, so the base layer keeps its single entry.
    recording->setRecordingPaused(true);
    recording->addImage("base2.png");
    EXPECT_EQ(recording->timeline(0).size(), 1u);
}

TEST_F(AnimRecordingTest, RecordingTimeStopMarkAndReplay) {
    auto recording = AnimRecording::sharedRecording();
    recording->startRecording();
    EXPECT_TRUE(recording->isRecording());
    runFor(1.5);
    EXPECT_DOUBLE_EQ(recording->recordingTime(), 1.5);
    // One frame forward adds 0.1 s without the clock moving.
    recording->seekRecordingOneFrameForward();
    EXPECT_NEAR(recording->recordingTime(), 1.6, 1e-9);
    clock().setNow(clock().now() + 3600); // the wall clock does not move a recording
    EXPECT_NEAR(recording->recordingTime(), 1.6, 1e-9);

    recording->setRecordingPaused(true);
    // Setting the mark lifts the pause and holds the recording time at 1.6, so the second that
    // runs next does not count.
    recording->markRecordingStop();
    EXPECT_TRUE(recording->isEndTimeSet());
    EXPECT_FALSE(recording->recordingPaused());
    runFor(1.0);
    EXPECT_NEAR(recording->recordingTime(), 1.6, 1e-9);
    recording->stopRecording();
    EXPECT_FALSE(recording->isRecording());
    EXPECT_TRUE(recording->isReplaying());
    EXPECT_NEAR(recording->recordingTime(), 1.6, 1e-9); // the mark set before stays

    // Clears both the mark and the replay state, and the same object can record again.
    recording->reInitForNewRecording();
    EXPECT_FALSE(recording->isEndTimeSet());
    EXPECT_FALSE(recording->isReplaying());

    recording->setVideoEndingFrame("end.png");
    EXPECT_EQ(recording->videoEndingFrame(), "end.png");
    AnimRecording::releaseSharedRecording();
    EXPECT_NE(AnimRecording::sharedRecording(), recording);
}

TEST_F(AnimRecordingTest, StoppingWithoutAMarkMarksNow) {
    auto recording = AnimRecording::sharedRecording();
    recording->startRecording();
    runFor(2.0);
    // With no mark set, stopping sets it at 2.0, and the second that follows is not counted.
    recording->stopRecording();
    runFor(1.0);
    EXPECT_DOUBLE_EQ(recording->recordingTime(), 2.0);
}
