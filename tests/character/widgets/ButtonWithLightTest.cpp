// The care buttons: their light pictures by type and device, the blink (frames, passes, the
// touch pause of each blink) and the ting through the scene's player, silent while recording,
// without a player, or when the player cannot start.

#include "WidgetFixture.h"

#include "character/QZButtonWithLight.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/AQPlayerFile.h"
#include "scene/audio/AudioEngineSettings.h"
#include "scene/animation/SoundAnimation.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "platform/testing/media/TestSignals.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Window.h"

#include <vector>

namespace {

using platform::ControlState;

// Owns the button, the player and the virtual speaker of one test. Only tests that need sound call
// openAudio; in the others player_ and device_ stay null.
class ButtonWithLightTest : public WidgetFixture {
protected:
    // The button is released before the player it points to, and the device is closed before the
    // audio system forgets it. device_ is null when the test opened no audio, hence the check.
    void TearDown() override {
        button_.reset();
        player_.reset();
        if (device_)
            device_->close();
        platform::AudioSystem::resetForTesting();
        WidgetFixture::TearDown();
    }

    // Puts a button of the given type in the window and keeps it in button_, which follows the
    // newest one when a test makes several.
    std::shared_ptr<QZButtonWithLight> makeButton(int type) {
        button_ = QZButtonWithLight::create(platform::Rect::make(0, 100, 60, 60));
        button_->setType(type);
        window()->addSubview(button_);
        return button_;
    }

    // A virtual speaker, the ting where the scene's sounds live, and the scene's mixer.
    void openAudio() {
        // The reset comes first so that nothing from earlier audio use remains, and both rates are
        // set before SetupPlaybackFormat is asked for the player's format.
        platform::AudioSystem::resetForTesting();
        SetRecordSampleRate(22050);
        SetUpsampleFactor(2);
        platform::VirtualAudioDevice::Options options;
        options.speakerPath = scratch_.file("speaker.wav");
        // A failed ASSERT leaves only this helper, not the calling test, and needs a function that
        // returns void.
        ASSERT_EQ(platform::VirtualAudioDevice::open(options, device_), platform::kAudioNoError);
        platform::AudioSystem::setDevice(device_);
        writeTing();
        player_ = std::make_shared<AQPlayer>();
        player_->SetDataFormat(AQPlayer::SetupPlaybackFormat());
    }
    static void writeTing() {
        // The path comes from the same lookup that the sound test compares the button's file with,
        // so the ting lies where the button looks for it. The folder is created before the file is
        // written into it.
        const std::string path = SoundAnimation::getSoundPath(QZButtonWithLight::kTingSoundName);
        ASSERT_TRUE(platform::FileSystem::createDirectories(
            SoundAnimation::getPathForUncompressedSound(std::nullopt)));
        ASSERT_EQ(platform::testing::writeWav16(path, platform::testing::tone(1760, 0.3, 22050, 8000), 22050),
                  platform::kAudioNoError);
    }

    static std::shared_ptr<platform::Image> bundleImage(const std::string& name) { return imageNamed(name); }

    platform::testing::ScratchFolder scratch_;
    std::shared_ptr<platform::VirtualAudioDevice> device_;
    std::shared_ptr<AQPlayer> player_;
    std::shared_ptr<QZButtonWithLight> button_;
};

} // namespace

TEST_F(ButtonWithLightTest, TheLightShowsTheTypesPictureForTheDevice) {
    struct Case {
        Kind kind;
        int type;
        bool on;
        const char* picture; // empty: no picture
    };
    // Tablets take the names ending in _ipad, while the three phone kinds share the plain names.
    // Types 4 and -1 lie outside the known ones and must end without a picture on either family.
    const Case cases[] = {
        {Kind::RetinaPhone4Inch, QZButtonWithLight::kTypeToothbrush, true, "toothbrush_ON.png"},
        {Kind::RetinaPhone4Inch, QZButtonWithLight::kTypeToothbrush, false, "toothbrush_0.png"},
        {Kind::Phone, QZButtonWithLight::kTypeHairDryer, true, "hairdryer_ON.png"},
        {Kind::RetinaPhone, QZButtonWithLight::kTypeShower, false, "shower_0.png"},
        {Kind::RetinaPad, QZButtonWithLight::kTypeShower, true, "shower_ON_ipad.png"},
        {Kind::RetinaPad, QZButtonWithLight::kTypeToiletPaper, false, "toiletpaper_0_ipad.png"},
        {Kind::RetinaPhone4Inch, 4, true, ""},
        {Kind::RetinaPad, -1, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.on ? " on " : " off ") << c.picture);
        useDevice(c.kind);
        auto button = makeButton(c.type);
        // The button starts with a picture that no case expects. An unknown type therefore has to
        // clear it, and a known type has to replace it.
        button->setImage(bundleImage("shower_3.png"), ControlState::normal);
        button->setLightOn(c.on);
        if (*c.picture == 0) {
            EXPECT_FALSE(button->imageForState(ControlState::normal));
            continue;
        }
        const auto expected = bundleImage(c.picture);
        // A picture missing from the bundle stops the test here, so the pixel comparison never
        // runs against null.
        ASSERT_TRUE(expected);
        EXPECT_TRUE(samePixels(button->imageForState(ControlState::normal), expected));
        // The other state's picture differs, so the light is visible.
        button->setLightOn(!c.on);
        EXPECT_FALSE(samePixels(button->imageForState(ControlState::normal), expected));
    }
}

TEST_F(ButtonWithLightTest, ABlinkPlaysSevenFramesTwiceAndPausesTouchesFor125Seconds) {
    auto button = makeButton(QZButtonWithLight::kTypeShower);
    button->setLightOn(false);
    const auto off = button->imageForState(ControlState::normal);
    // The plain blink changes only the image view's animation and the touches; lighting the button
    // belongs to animateBlinkWithSound.
    button->animateBlink();

    // Without sound the light stays as it was.
    EXPECT_EQ(button->imageForState(ControlState::normal), off);
    EXPECT_FALSE(button->adjustsImageWhenHighlighted());
    const auto view = button->imageView();
    // The count is asserted, not just expected, because the loop below indexes seven frames.
    ASSERT_EQ(view->animationImages().size(), 7u);
    // The light climbs to picture 3, stays there for three frames and falls back the same way.
    const int pattern[] = {1, 2, 3, 3, 3, 2, 1};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_TRUE(samePixels(view->animationImages()[i],
                               bundleImage("shower_" + std::to_string(pattern[i]) + ".png")))
            << "frame " << i;
    // The duration covers one pass of all seven frames, about 0.086 s each. Two passes take 1.2 s.
    EXPECT_DOUBLE_EQ(view->animationDuration(), 0.6);
    EXPECT_EQ(view->animationRepeatCount(), 2);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_FALSE(button->isUserInteractionEnabled());

    runFor(1.19);
    EXPECT_TRUE(view->isAnimating());
    runFor(0.02); // two passes of 0.6 s are over
    EXPECT_FALSE(view->isAnimating());
    // At 1.21 s the frames are over, but touches stay off until 1.25 s. The next steps check 1.24
    // s and then 1.25 s.
    EXPECT_FALSE(button->isUserInteractionEnabled());
    runFor(0.03);
    EXPECT_FALSE(button->isUserInteractionEnabled());
    runFor(0.01);
    EXPECT_TRUE(button->isUserInteractionEnabled());
}

TEST_F(ButtonWithLightTest, ASecondBlinkRestartsTheFramesAndTouchesReturnOnTheFirstBlinksTime) {
    auto button = makeButton(QZButtonWithLight::kTypeToothbrush);
    const auto view = button->imageView();
    button->animateBlink();
    const auto first = view->displayedImage();
    runFor(0.5);
    // Each frame lasts 0.6 / 7 s, so 0.5 s is 5.8 frames in: the sixth frame, picture 2, is
    // showing instead of picture 1.
    EXPECT_NE(view->displayedImage(), first);

    button->animateBlink();
    EXPECT_TRUE(samePixels(view->displayedImage(), first));
    runFor(0.74); // 1.24 s after the first blink
    EXPECT_FALSE(button->isUserInteractionEnabled());
    // Now 1.26 s after the first blink, whose pause ends at 1.25 s. The second blink began at 0.5
    // s and does not extend that pause to 1.75 s.
    runFor(0.02);
    EXPECT_TRUE(button->isUserInteractionEnabled());
    EXPECT_TRUE(view->isAnimating()); // the second blink's frames go on
    // This reaches 1.76 s. The second blink's frames ended at 0.5 + 1.2 = 1.7 s, and the end of
    // its own pause at 1.75 s leaves touches on.
    runFor(0.5);
    EXPECT_TRUE(button->isUserInteractionEnabled());
    EXPECT_FALSE(view->isAnimating());
}

TEST_F(ButtonWithLightTest, ABlinkOfAnotherTypeOnlyPausesTouches) {
    auto button = makeButton(9);
    button->animateBlinkWithSound();
    // An unknown type has no frames and no lit picture to show, yet the touch pause still runs its
    // full 1.25 s.
    EXPECT_TRUE(button->imageView()->animationImages().empty());
    EXPECT_FALSE(button->imageForState(ControlState::normal));
    EXPECT_FALSE(button->isUserInteractionEnabled());
    runFor(1.25);
    EXPECT_TRUE(button->isUserInteractionEnabled());
}

TEST_F(ButtonWithLightTest, ABlinkWithSoundLightsTheButtonAndRingsThroughThePlayer) {
    openAudio();
    auto button = makeButton(QZButtonWithLight::kTypeHairDryer);
    button->setAudioPlayer(player_.get());
    EXPECT_EQ(button->audioPlayer(), player_.get());
    // The light is switched off first, so the lit picture seen below must come from the blink
    // itself.
    button->setLightOn(false);

    button->animateBlinkWithSound();
    EXPECT_TRUE(samePixels(button->imageForState(ControlState::normal), bundleImage("hairdryer_ON.png")));
    ASSERT_TRUE(button->audioFile());
    EXPECT_EQ(button->audioFile()->filePath(), SoundAnimation::getSoundPath("ting_ting"));
    // The ting is attached to the player as one file source, and the player is started for it.
    EXPECT_EQ(player_->fileSourceCount(), 1u);
    EXPECT_TRUE(player_->IsActive());

    // A second ting replaces the first.
    const auto first = button->audioFile();
    button->playSound();
    // Holding the first file keeps its address in use, so a different pointer really means a new
    // file. The source count of 1 shows that the old ting was taken out of the player.
    EXPECT_NE(button->audioFile(), first);
    EXPECT_EQ(player_->fileSourceCount(), 1u);

    button->releaseSoundFile();
    EXPECT_FALSE(button->audioFile());
    // Releasing the file also removes its source from the player, not just the button's reference.
    EXPECT_EQ(player_->fileSourceCount(), 0u);
}

TEST_F(ButtonWithLightTest, TheTingStaysSilentWhileRecordingOrWithoutAPlayer) {
    openAudio();
    auto button = makeButton(QZButtonWithLight::kTypeShower);

    // No player: the light and the blink still happen.
    button->animateBlinkWithSound();
    EXPECT_TRUE(samePixels(button->imageForState(ControlState::normal), bundleImage("shower_ON.png")));
    EXPECT_TRUE(button->imageView()->isAnimating());
    EXPECT_FALSE(button->audioFile());

    // A performance recording runs.
    button->setAudioPlayer(player_.get());
    // The recording is a shared object, so the test stops it again below. The ting that then plays
    // shows that the recording alone had kept the button silent.
    AnimRecording::sharedRecording()->startRecording();
    button->playSound();
    EXPECT_FALSE(button->audioFile());
    EXPECT_EQ(player_->fileSourceCount(), 0u);
    AnimRecording::sharedRecording()->stopRecording();
    button->playSound();
    EXPECT_TRUE(button->audioFile());

    // The player is gone: the button does not keep it.
    button->releaseSoundFile();
    // The fixture held the player's last owning reference, so this destroys it. The button was
    // given a raw pointer but must notice the loss and answer null, or playSound would use a dead
    // player.
    player_.reset();
    EXPECT_EQ(button->audioPlayer(), nullptr);
    button->playSound();
    EXPECT_FALSE(button->audioFile());
}

TEST_F(ButtonWithLightTest, APlayerThatCannotStartLeavesTheButtonSilent) {
    // The sound file exists, so the silence checked below comes from the player and not from a
    // missing ting.
    writeTing();
    // No audio device: the player's queue cannot be built.
    auto player = std::make_shared<AQPlayer>();
    platform::AudioStreamFormat broken = AQPlayer::SetupPlaybackFormat();
    broken.bitsPerChannel = 12;
    player->SetDataFormat(broken);
    auto button = makeButton(QZButtonWithLight::kTypeToiletPaper);
    button->setAudioPlayer(player.get());
    // The failure to start must not escape to the caller. The button drops its file, no source
    // stays behind in the player, and the blink runs as usual.
    EXPECT_NO_THROW(button->animateBlinkWithSound());
    EXPECT_FALSE(button->audioFile());
    EXPECT_EQ(player->fileSourceCount(), 0u);
    EXPECT_TRUE(button->imageView()->isAnimating());
}
