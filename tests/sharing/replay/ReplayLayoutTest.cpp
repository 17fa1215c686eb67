// The replay animation on its own: where overlays land on each device, hidden and shown again,
// an image that cannot be loaded, and the sound-sync correction of each hardware model.

#include "scene/SceneGlobals.h"
#include "scene/animation/SoundAnimation.h"
#include "sharing/RecordingAnimation.h"
#include "sharing/recording/AnimRecording.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/TemporaryHome.h"
#include "platform/ui/views/ImageView.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using platform::DeviceProfile;

namespace {

// Recording and replay both run on the manual clock, so a replay step is exactly 0.1 s of `runFor`
// and no test waits in real time. The recorder is a shared object, which is why it is reset on
// both sides of a test.
class ReplayAnimationTest : public platform::ManualClockTest {
protected:
    // The temporary home comes before anything is recorded, because `writeImage` puts its files
    // under the sandbox home.
    void SetUp() override {
        ManualClockTest::SetUp();
        home_.emplace();
        AnimRecording::resetForTesting();
    }
    // The device profile and scene state outlive a test, so a device chosen by `useDevice` would
    // otherwise carry over into the next one. The home goes after the objects that may refer to
    // files in it.
    void TearDown() override {
        AnimRecording::resetForTesting();
        SceneGlobals::resetForTesting();
        DeviceProfile::resetCurrent();
        home_.reset();
        ManualClockTest::TearDown();
    }
    // Call this before `writeImage` or `recordOverlays`: they size their pixels by the scale that
    // is set here. The scene state is dropped first, so that the folder lookup at the end works
    // from the new profile and not from the previous row's device. Without a model the profile has
    // no identifier set by the test.
    void useDevice(DeviceProfile::Kind kind, std::optional<std::string> model = std::nullopt) {
        SceneGlobals::resetForTesting();
        DeviceProfile device(kind);
        device.setModelIdentifier(std::move(model));
        DeviceProfile::setCurrent(device);
        (void)SoundAnimation::getAnimationsFolder(); // sets the animation scale of the device
    }
    // A solid image of `width` x `height` points at the device's animation scale.
    std::string writeImage(const std::string& name, int width, int height) {
        // At scale 2 the 60 x 40 overlay becomes a file of 120 x 80 pixels, at scale 1 one of 60 x
        // 40. The size in points, which the expected frames build on, stays the same.
        const int scale = SoundAnimation::isRetinaAnimationGraphics() ? 2 : 1;
        const std::string path = platform::Sandbox::home() + "/" + name;
        auto image = platform::Image::filled(width * scale, height * scale, platform::Color::rgb255(200, 30, 30));
        EXPECT_TRUE(platform::FileSystem::writeFileAtomically(path, image->encodePng()));
        return path;
    }
    // Layer 1: the overlay at (100, 200), hidden, then at (10, 20) with opacity 0.5. Layer 2: an
    // image that cannot be loaded. The output frames run to a whole second.
    std::shared_ptr<AnimRecording> recordOverlays() {
        const auto base = writeImage("base.png", 320, 480);
        const auto overlay = writeImage("overlay.png", 60, 40);
        auto recording = AnimRecording::sharedRecording();
        recording->startRecording();
        // Starting at 0.05 s puts the entries at 0.05, 0.15 and 0.25 s, in the middle of frames 0,
        // 1 and 2, so rounding at a frame border cannot move one into a neighbouring frame.
        clock().advance(0.05);
        recording->addImage(base);
        recording->addImage(overlay, 1, {100, 200}, 1.0);
        clock().advance(0.1);
        // An entry without a path is how a layer is hidden; its position and opacity play no part
        // in what the test expects.
        recording->addImage(std::nullopt, 1, {0, 0}, 1.0);
        recording->addImage(platform::Sandbox::home() + "/missing.png", 2, {5, 5}, 1.0);
        clock().advance(0.1);
        recording->addImage(overlay, 1, {10, 20}, 0.5);
        clock().advance(0.15);
        recording->stopRecording();
        // The clock has moved 0.4 s in total, which is four frames of 0.1 s; padding at the end
        // may add more, hence a lower bound.
        EXPECT_GE(recording->imagePaths().size(), 4u);
        return recording;
    }

    std::optional<platform::testing::TemporaryHome> home_;
};

// One device and where the two overlay entries must land on its screen, in points.
struct DeviceRow {
    DeviceProfile::Kind kind;
    platform::Rect first;  // the overlay recorded at (100, 200), 60 x 40
    platform::Rect second; // recorded at (10, 20)
};

TEST_F(ReplayAnimationTest, OverlaysFollowTheDeviceMappingAndHideOnNullEntries) {
    // The tall phone scales by 1.109375 and then shifts left by 53: x is 100 * 1.109375 - 53 =
    // 57.9375, y is 200 * 1.109375 = 221.875, and the width is 60 * 1.109375 = 66.5625. The other
    // retina phone keeps the size and subtracts 32 from both coordinates, 100 to 68 and 200 to
    // 168. The remaining two take the recorded values unchanged.
    const DeviceRow rows[] = {
        {DeviceProfile::Kind::RetinaPhone4Inch, platform::Rect::make(57.9375, 221.875, 66.5625, 44.375),
         platform::Rect::make(-53 + 11.09375, 22.1875, 66.5625, 44.375)},
        {DeviceProfile::Kind::Pad, platform::Rect::make(100, 200, 60, 40), platform::Rect::make(10, 20, 60, 40)},
        {DeviceProfile::Kind::RetinaPhone, platform::Rect::make(68, 168, 60, 40), platform::Rect::make(-22, -12, 60, 40)},
        {DeviceProfile::Kind::Phone, platform::Rect::make(100, 200, 60, 40), platform::Rect::make(10, 20, 60, 40)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(DeviceProfile(row.kind).modelIdentifier());
        // `SetUp` runs once for the whole loop, so each row has to empty the shared recorder
        // itself.
        AnimRecording::resetForTesting();
        useDevice(row.kind);
        auto recording = recordOverlays();
        auto replay = RecordingAnimation::initWithRecording(recording);
        auto screen = platform::ImageView::create(platform::Rect::make(0, 0, 320, 480));
        replay->play(screen);

        // Frame 0: the base image and the overlay, in a view over the base view.
        ASSERT_TRUE(screen->image());
        // Layer views are looked up by the layer number as text. The pointer is kept through the
        // later frames, so the checks below also show that one view is reused for the layer.
        auto overlay = replay->getImageViewForLayerImage("1");
        EXPECT_EQ(overlay->superview().get(), screen.get());
        EXPECT_FALSE(overlay->isHidden());
        EXPECT_EQ(overlay->frame(), row.first);
        EXPECT_DOUBLE_EQ(overlay->alpha(), 1.0);

        // Frame 1: the null entry hides it; the unloadable image leaves its view empty.
        runFor(0.1);
        EXPECT_TRUE(overlay->isHidden());
        EXPECT_FALSE(overlay->image());
        auto broken = replay->getImageViewForLayerImage("2");
        EXPECT_FALSE(broken->image());

        // Frame 2: a later entry shows it again, at its own place and opacity.
        runFor(0.1);
        EXPECT_FALSE(overlay->isHidden());
        ASSERT_TRUE(overlay->image());
        EXPECT_EQ(overlay->frame(), row.second);
        EXPECT_DOUBLE_EQ(overlay->alpha(), 0.5);

        // The replay goes on to its end, which takes the overlay views away.
        const int frames = int(recording->imagePaths().size());
        // Three frames are already out, so this runs more steps than are left. The count must
        // still equal the number of frames, which shows that it stops at the end.
        runFor(0.1 * frames);
        EXPECT_EQ(replay->totalFramesPlayed(), frames);
        EXPECT_TRUE(replay->animationFinished() || replay->animationPaused());
        EXPECT_TRUE(replay->layerViews().empty());
        EXPECT_TRUE(screen->subviews().empty());
    }
}

TEST_F(ReplayAnimationTest, ASecondRunStartsAgainAtTheFirstFrame) {
    useDevice(DeviceProfile::Kind::RetinaPhone4Inch);
    auto replay = RecordingAnimation::initWithRecording(recordOverlays());
    auto screen = platform::ImageView::create(platform::Rect::make(0, 0, 320, 568));
    replay->play(screen);
    runFor(0.2);
    // `play` shows frame 0 at once and 0.2 s adds two steps, so the count is 3.
    EXPECT_EQ(replay->totalFramesPlayed(), 3);
    EXPECT_TRUE(replay->getImageViewForLayerImage("1")->isHidden() == false);
    replay->play(screen);
    // A run that went on from the old position would give 4 here. The overlay is also back at its
    // first place, although the last run had moved it.
    EXPECT_EQ(replay->totalFramesPlayed(), 1);
    EXPECT_EQ(replay->getImageViewForLayerImage("1")->frame(), platform::Rect::make(57.9375, 221.875, 66.5625, 44.375));
}

TEST_F(ReplayAnimationTest, ARecordingWithoutFramesEndsAtTheFirstStep) {
    useDevice(DeviceProfile::Kind::RetinaPhone4Inch);
    // Nothing was recorded since the reset in `SetUp`, so the frame list is empty and `play` has
    // no first picture to show.
    auto replay = RecordingAnimation::initWithRecording(AnimRecording::sharedRecording());
    auto screen = platform::ImageView::create(platform::Rect::make(0, 0, 320, 568));
    replay->play(screen);
    runFor(0.1);
    EXPECT_TRUE(replay->animationPaused());
    EXPECT_EQ(replay->totalFramesPlayed(), 0);
    EXPECT_FALSE(screen->image());
}

TEST_F(ReplayAnimationTest, SoundSyncCorrectionFollowsTheHardwareModel) {
    // The float 0.1f widened to double is about 0.1000000015. `EXPECT_DOUBLE_EQ` allows a few
    // units in the last place, so a plain 0.1 would not match.
    const double base = static_cast<double>(0.1f);
    // The model decides, not the kind of device: a `Phone` with the model "iPhone2,1" gets the
    // extra 0.2 s, while a `Phone` without a model stays at the base value.
    const struct {
        DeviceProfile::Kind kind;
        std::optional<std::string> model;
        double correction;
    } rows[] = {
        {DeviceProfile::Kind::Phone, "iPod4,1", base + 0.2},
        {DeviceProfile::Kind::Phone, "iPhone2,1", base + 0.2},
        {DeviceProfile::Kind::RetinaPhone, "iPhone3,1", base + 0.2},
        {DeviceProfile::Kind::RetinaPhone4Inch, "iPhone5,2", base},
        {DeviceProfile::Kind::RetinaPad, "iPad3,4", base},
        {DeviceProfile::Kind::Phone, std::nullopt, base},
        {DeviceProfile::Kind::RetinaPhone, std::nullopt, base},
        {DeviceProfile::Kind::RetinaPhone4Inch, std::nullopt, base},
        {DeviceProfile::Kind::Pad, std::nullopt, base},
        {DeviceProfile::Kind::RetinaPad, std::nullopt, base},
    };
    for (const auto& row : rows) {
        useDevice(row.kind, row.model);
        auto replay = RecordingAnimation::initWithRecording(AnimRecording::sharedRecording());
        EXPECT_DOUBLE_EQ(replay->getSoundSyncFixedCorrection(), row.correction)
            << DeviceProfile::current().modelIdentifier();
    }
}

} // namespace
