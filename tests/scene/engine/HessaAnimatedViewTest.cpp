// The overlay animation view: its sounds through the player's file sources and its layer of the
// performance recording.

#include "EngineTestSupport.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/AQPlayerFile.h"
#include "scene/animation/HessaAnimatedView.h"
#include "scene/animation/SoundAnimation.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/testing/media/TestSignals.h"

#include <fstream>

namespace ts = platform::testing;

namespace {

// Checks how the overlay view passes its sounds to an audio player and its images to the shared
// performance recording. Each test starts with the view on layer 3, holding an animation of three
// small images, and with a player the view does not use until setAudioPlayer is called. A sound is
// then both the view's audioFile and a file source of the player, and replacing, stopping or
// releasing it has to keep the two in step.
class HessaAnimatedViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        openDevice();
        player_ = std::make_shared<AQPlayer>();
        player_->SetDataFormat(AQPlayer::SetupPlaybackFormat());
        view_ = HessaAnimatedView::initWithLayerIndex(3);
        view_->setFrame({{10, 20}, {40, 40}});
        animation_ = std::make_shared<SoundAnimation>();
        std::vector<std::string> frames;
        for (int k = 0; k < 3; ++k) {
            frames.push_back(dir_.file("frame" + std::to_string(k) + ".png"));
            const auto png =
                platform::Image::filled(4, 4, platform::Color{0.1 * k, 0.5, 0.5, 1})->encodePng();
            // The stream is a temporary, closed at the end of this statement, so the image is
            // complete on disk before setImages gets its path.
            std::ofstream(frames.back(), std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        }
        animation_->setImages(frames);
        view_->setCurrentAnimation(animation_);
    }
    void TearDown() override {
        // Releasing the view takes its sound out of the player, so it goes first, while the player
        // and the device are still there.
        view_.reset();
        animation_.reset();
        player_.reset();
        EngineTest::TearDown();
    }
    // Three seconds is longer than the 0.2 s and 0.1 s runs below, so a source that disappears
    // there was removed and did not play out.
    std::string sound(const std::string& name) { return writeWav(name, ts::tone(440, 3, kRecordRate, 5000)); }

    std::shared_ptr<AQPlayer> player_;
    std::shared_ptr<HessaAnimatedView> view_;
    std::shared_ptr<SoundAnimation> animation_;
};

} // namespace

TEST_F(HessaAnimatedViewTest, ItsSoundsPlayAsFileSourcesOfThePlayer) {
    // Without a player nothing plays.
    EXPECT_TRUE(view_->animationPlaySound(sound("a.wav")));
    // The call above returns true even without a player, so its result does not tell whether a
    // sound plays; audioFile() does.
    EXPECT_FALSE(view_->audioFile());

    view_->setAudioPlayer(player_);
    view_->animationPlaySound(dir_.file("a.wav"));
    ASSERT_TRUE(view_->audioFile());
    EXPECT_EQ(view_->audioFile()->filePath(), dir_.file("a.wav"));
    EXPECT_EQ(player_->fileSourceCount(), 1u);
    EXPECT_TRUE(player_->IsActive());
    runFor(0.2);

    // The next sound replaces the current one.
    view_->animationPlaySound(sound("b.wav"));
    EXPECT_EQ(player_->fileSourceCount(), 1u);
    EXPECT_EQ(view_->audioFile()->filePath(), dir_.file("b.wav"));
    EXPECT_TRUE(player_->IsActive());

    view_->animationStopSound();
    EXPECT_FALSE(view_->audioFile());
    EXPECT_EQ(player_->fileSourceCount(), 0u);
    // The source is gone at once, but the player is expected to be idle only after the pending
    // work has run.
    runUntilIdle();
    EXPECT_FALSE(player_->IsActive());

    // Releasing the view stops its sound.
    view_->animationPlaySound(dir_.file("a.wav"));
    runFor(0.1);
    EXPECT_TRUE(player_->IsRunning());
    view_.reset();
    EXPECT_EQ(player_->fileSourceCount(), 0u);
    runUntilIdle();
    EXPECT_FALSE(player_->IsActive());
}

TEST_F(HessaAnimatedViewTest, ThePopSoundIsTheSharedSoundNamedPop4) {
    view_->setAudioPlayer(player_);
    view_->playPopSound();
    ASSERT_TRUE(view_->audioFile());
    EXPECT_EQ(view_->audioFile()->filePath(), SoundAnimation::getSoundPath("pop4"));
}

TEST_F(HessaAnimatedViewTest, ItRecordsOnItsOwnLayerUntilItIsRemoved) {
    auto recording = AnimRecording::sharedRecording();
    recording->startRecording();
    EXPECT_EQ(animation_->delegate().get(), static_cast<SoundAnimationDelegate*>(view_.get()));

    view_->loadStartImage();
    EXPECT_TRUE(view_->image());
    animation_->setAnimationPaused(false);
    view_->addStartImageToRecordingIfNeeded(); // playing: nothing
    animation_->setAnimationPaused(true);
    view_->addStartImageToRecordingIfNeeded();
    runFor(0.5);
    view_->removeMe();
    EXPECT_TRUE(view_->removeFlag());
    EXPECT_TRUE(view_->isHidden());
    EXPECT_TRUE(animation_->animationPaused());
    // The three images have the indexes 0 to 2, so 3 is one past the last: removal leaves the
    // animation at its end.
    EXPECT_EQ(animation_->currentFrame(), 3);

    const auto layer = recording->timeline(3);
    ASSERT_EQ(layer.size(), 3u);
    EXPECT_EQ(layer[0].path, dir_.file("frame0.png"));
    // The position is the origin of the frame given in SetUp, not its centre, which would be (30,
    // 40).
    EXPECT_EQ(layer[0].position, (platform::Point{10, 20}));
    EXPECT_EQ(layer[1].path, dir_.file("frame0.png"));
    // The removal is recorded as an entry without a path, timed from the start of the recording:
    // 0.5 s of clock time.
    EXPECT_FALSE(layer[2].path);
    EXPECT_DOUBLE_EQ(layer[2].time, 0.5);

    // Once the end is marked, a missing frame is left out; a frame still goes in.
    recording->markRecordingStop();
    view_->addImageToRecording(std::nullopt);
    EXPECT_EQ(recording->timeline(3).size(), 3u);
    view_->addImageToRecording(dir_.file("frame1.png"));
    EXPECT_EQ(recording->timeline(3).size(), 4u);
}

TEST_F(HessaAnimatedViewTest, PlayShowsTheAnimationOnTheView) {
    // Giving the view its animation in SetUp shows nothing yet; the image is there once play() has
    // been called and time has passed.
    EXPECT_FALSE(view_->image());
    view_->setAnimationFrozen(true);
    EXPECT_TRUE(animation_->animationFrozen());
    view_->setAnimationFrozen(false);
    view_->play();
    runFor(0.3);
    EXPECT_TRUE(view_->image());
}
