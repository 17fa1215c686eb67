/*
 * Drives recording from its button to its soundtrack, and the gallery button beside it, on a
 * manual clock. The recording tests build a scene with showControls(), call allowRecording() so
 * that a recording can start, and then let time run; blinking, count-down and limit follow that
 * clock. Frames and sound are read back from the shared AnimRecording, events from the analytics
 * simulator and calls on the scene from its hooks list. Device, upgrade and configure are set
 * before showControls(), because the layout is checked on the scene as built.
 */
#include "ControlsTestSupport.h"

#include "scene/audio/AQRecorder.h"
#include "scene/audio/AudioEngineSettings.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/audio/SoundProcessing.h"
#include "sharing/gallery/MediaPreviewViewController.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/ShellConstants.h"

#include "platform/core/Format.h"

#include "platform/testing/media/TestSignals.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace scene_test {
namespace {

using K = platform::DeviceProfile::Kind;

class RecordingControlsTest : public ControlsTest {
protected:
    std::shared_ptr<AnimRecording> recording() const { return AnimRecording::sharedRecording(); }
    // Compares pixels, so the button need not hold the same image object that imageNamed()
    // returns.
    bool showsImage(const char* name) const {
        return samePicture(
            controls->recordVideoButton()->backgroundImageForState(platform::ControlState::normal),
            imageNamed(name));
    }
    std::string label() const { return controls->countDownLabel()->text(); }
};

// Follows one recording in steps of 0.5 s, with MAX the limit and CD = MAX - 9. The number is the
// time left, rounded to whole seconds: at CD - 0.5 there are 9.5 s left, shown as 10. With MAX 45
// the plate comes out at 35 s and the recording ends at 45 s.
TEST_F(RecordingControlsTest, CountDownPlateSlidesInAndTheLimitEndsTheRecording) {
    showControls();
    allowRecording();
    const double max = recording()->maxRecordingTime();
    const double countDown = recording()->countDownStartTime();
    ASSERT_EQ(countDown, max - 9);

    EXPECT_TRUE(showsImage("RecButton1.png")) << "resting";
    controls->hooks.clear();
    controls->toggleRecording();
    ASSERT_TRUE(recording()->isRecording());
    EXPECT_TRUE(showsImage("RecButton0.png")) << "the first blink image at once";
    EXPECT_EQ(controls->hooks, std::vector<std::string>({"startRecording"}));
    runFor(0.5);
    EXPECT_TRUE(showsImage("RecButton2.png"));
    runFor(0.5);
    EXPECT_TRUE(showsImage("RecButton0.png"));

    // One second has run, so this wait ends at CD - 1.5: with CD 36 it lasts 33.5 s and stops at
    // 34.5 s. The plate still being hidden there pins its appearance to the next tick.
    runFor(countDown - 1 - 1.0 - 0.5); // the tick before CD - 1
    EXPECT_FALSE(controls->isCountDownPlateVisible());
    runFor(0.5); // T = CD - 1
    EXPECT_TRUE(controls->isCountDownPlateVisible());
    EXPECT_EQ(label(), "") << "the plate slides in without a number";
    EXPECT_EQ(controls->countDownPlate()->frame().origin.y, controls->resetCountDownPosShow());
    runFor(0.5);
    EXPECT_EQ(label(), "10") << "once the plate is out it counts";
    runFor(0.5); // T = CD
    EXPECT_EQ(label(), "9");
    runFor(0.5);
    EXPECT_EQ(label(), "9") << "8.5 rounds to 9";
    runFor(0.5);
    EXPECT_EQ(label(), "8");

    // The clock stands at CD + 1. With 45 and 36 this wait is 7.5 s, from 37 to 44.5 s, and the
    // 0.5 s left rounds up to 1.
    runFor(max - countDown - 1.5); // the tick before MAX
    EXPECT_TRUE(recording()->isRecording());
    EXPECT_EQ(label(), "1");
    runFor(0.5); // T = MAX
    EXPECT_FALSE(recording()->isRecording());
    EXPECT_EQ(controls->recTimer(), nullptr);
    EXPECT_TRUE(showsImage("RecButton1.png")) << "the resting image";
    EXPECT_FALSE(controls->isCountDownPlateVisible());
    EXPECT_EQ(controls->countDownPlate()->frame().origin.y, controls->resetCountDownPosHide());
    EXPECT_EQ(controls->hooks, std::vector<std::string>({"startRecording", "stopRecording"}));
    EXPECT_TRUE(controls->animationsPaused());
    ASSERT_EQ(eventsNamed("VideoRecording").size(), 1u);
    // Whole-number division gives the lower edge of the band: a limit of 45 expects "45-50", one
    // of 30 expects "30-35".
    EXPECT_EQ(eventsNamed("VideoRecording")[0].parameters.get("duration").asString(),
              platform::format("%d-%d", int(max) / 5 * 5, int(max) / 5 * 5 + 5));
}

TEST_F(RecordingControlsTest, CountDownPlateAndLabelSitAtTheRecordButton) {
    struct Case {
        K kind;
        bool upgraded;
        double plateY, hideY, showY; // the plate's height comes from its picture
        platform::Rect label;
    };
    // A new plate starts at plateY, which is lower than hideY, its place after a recording: by 7
    // on the phone and 15 on the tablet. showY is the lower edge of the plate when out, so its top
    // then lies at showY - h. The upgrade lifts plate and label by 50 on the phone.
    const Case cases[] = {
        {K::RetinaPhone4Inch, false, 45, 38, 130, {0, 51, 60, 125}},
        {K::RetinaPhone4Inch, true, -5, -12, 80, {0, 1, 60, 125}},
        {K::Pad, false, 85, 70, 240, {0, 95, 120, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tablet " << (c.kind == K::Pad) << " upgraded " << c.upgraded);
        useDevice(c.kind);
        setUpgraded(c.upgraded);
        showControls();
        auto plate = controls->countDownPlate();
        auto button = controls->recordVideoButton();
        const auto picture = imageNamed(c.kind == K::Pad ? "record_tray_ipad.png" : "record_tray.png");
        ASSERT_NE(picture, nullptr);
        const double h = picture->size().height;
        EXPECT_EQ(plate->frame(), (platform::Rect{0, c.plateY, picture->size().width, h}));
        EXPECT_EQ(controls->resetCountDownPosHide(), int(c.hideY));
        EXPECT_EQ(controls->resetCountDownPosShow(), int(c.showY - h));
        EXPECT_TRUE(plate->isHidden());
        EXPECT_EQ(controls->countDownLabel()->frame(), c.label);

        // Just behind the record button, the label just in front of the plate.
        const auto& order = controls->view()->subviews();
        // Later subviews are drawn in front, so a smaller index lies further back. Neighbouring
        // indexes let the plate slide out from behind the button with nothing between them.
        const auto at = [&](const std::shared_ptr<platform::View>& v) {
            return std::find(order.begin(), order.end(), v) - order.begin();
        };
        EXPECT_EQ(at(plate) + 1, at(controls->countDownLabel()));
        EXPECT_EQ(at(controls->countDownLabel()) + 1, at(button));
        controls->pauseAnimations();
    }
    // Reads the scene of the last row, the tablet, which controls still holds after the loop.
    const auto label = controls->countDownLabel();
    EXPECT_EQ(label->font().pointSize(), 20);
    EXPECT_EQ(label->textColor(), platform::Color::rgba(138 / 255.0, 1 / 255.0, 1 / 255.0, 1));
    EXPECT_EQ(label->shadowColor(), platform::Color::white());
    EXPECT_EQ(label->textAlignment(), platform::TextAlignment::center);
}

TEST_F(RecordingControlsTest, LimitsFollowTheDeviceAndTheApplication) {
    struct Case {
        bool h264;
        const char* applicationId;
        double max;
        double countDown;
    };
    // The count-down starts 9 s before the limit in each row: 45 - 9 = 36, 30 - 9 = 21, 20 - 9 =
    // 11. The application identifier matters only where H.264 encoding is not offered.
    const Case cases[] = {{true, "Tuftin", 45, 36}, {false, "Tuftin", 30, 21}, {true, "NivelTuftin", 45, 36}, {false, "NivelTuftin", 20, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applicationId);
        platform::DeviceProfile profile(platform::DeviceProfile::Kind::RetinaPhone4Inch);
        profile.setOffers(platform::DeviceProfile::kH264Encoding, c.h264);
        platform::DeviceProfile::setCurrent(profile);
        // Reset after the profile is set and before the identifier is, so that a row does not work
        // with the recording of the row before.
        AnimRecording::resetForTesting();
        AnimRecording::setApplicationId(c.applicationId);
        EXPECT_EQ(recording()->maxRecordingTime(), c.max);
        EXPECT_EQ(recording()->countDownStartTime(), c.countDown);
    }
}

TEST_F(RecordingControlsTest, DurationEventIsRoundedDownToFiveSecondBands) {
    struct Case {
        double seconds;
        const char* duration; // nullptr: no event
    };
    // 5.0 belongs to the band it opens, so it gives "5-10" while 4.9 gives "0-5". A recording of
    // no length logs nothing, though 0.3 s already counts.
    const Case cases[] = {{12.7, "10-15"}, {4.9, "0-5"}, {5.0, "5-10"}, {0.3, "0-5"}, {0, nullptr}};
    showControls();
    allowRecording();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // One scene serves all rows: the events are cleared so that a count of one means this row,
        // and the animations are resumed because an ended recording can leave them paused, as the
        // limit test sees.
        analytics->clear();
        controls->resumeAnimations();
        controls->startAnimationRecording();
        runFor(c.seconds);
        controls->stopAnimationRecording();
        const auto events = eventsNamed("VideoRecording");
        if (!c.duration) {
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].parameters.get("duration").asString(), c.duration);
    }
}

// A recording starts only when a replay animation is set and paused. A refusal is silent, so
// isRecording() is read after each try.
TEST_F(RecordingControlsTest, ToggleDoesNothingDuringAReplayOrWithoutAReplayAnimation) {
    showControls();
    controls->toggleRecording();
    EXPECT_FALSE(recording()->isRecording()) << "no replay animation set";

    allowRecording();
    controls->recAnimation()->setAnimationPaused(false); // a replay plays
    controls->toggleRecording();
    EXPECT_FALSE(recording()->isRecording());

    controls->recAnimation()->setAnimationPaused(true);
    controls->toggleRecording();
    EXPECT_TRUE(recording()->isRecording());
    controls->toggleRecording();
    EXPECT_FALSE(recording()->isRecording());
    EXPECT_EQ(controls->recTimer(), nullptr);
}

TEST_F(RecordingControlsTest, APausedRecordingAtTheLimitEndsOnlyAfterItResumes) {
    showControls();
    allowRecording();
    controls->toggleRecording();
    runFor(1.0);
    recording()->setRecordingPaused(true);
    // The pause lasts 5 s longer than the whole limit, so the recording would have ended here if
    // paused time counted.
    runFor(recording()->maxRecordingTime() + 5);
    EXPECT_TRUE(recording()->isRecording());
    // At 1.0 s the button shows RecButton0.png, as the first test sees, so this picture comes from
    // a tick after the pause began and then stays.
    EXPECT_EQ(controls->recButtonAnimImageIndex(), 1) << "held on the second blink image";
    EXPECT_TRUE(showsImage("RecButton2.png"));

    // The pause is cut out of the recording's time: the limit comes once the rest has run.
    recording()->setRecordingPaused(false);
    EXPECT_NEAR(recording()->recordingTime(), 1.0, 1e-9);
    // With 1.0 s already recorded this ends 0.5 s short of the limit: 43.5 s for a limit of 45 s.
    // The full second after it leaves room for the tick that notices the limit.
    runFor(recording()->maxRecordingTime() - 1.0 - 0.5);
    EXPECT_TRUE(recording()->isRecording());
    runFor(1.0);
    EXPECT_FALSE(recording()->isRecording());
}

// A stop in the middle of listening must not lose what was said: it flushes the open take, hands
// the levels to the talk animation, adds their mouth frames to the video and copies the voice to
// the soundtrack.
TEST_F(RecordingControlsTest, EndingWhileListeningAddsTheRepeatToTheVideo) {
    showControls();
    allowRecording();
    controls->playAnimation(controls->listeningAnim());
    ASSERT_EQ(controls->currAnimation(), controls->listeningAnim());
    controls->startAnimationRecording();
    ASSERT_TRUE(recording()->isListeningMarked());
    runFor(1.0);

    // The user speaks: the processor holds the voice not yet repeated.
    auto processor = controls->audioController()->recorder()->processor();
    speakInto(*processor);
    ASSERT_TRUE(processor->talkStarted());
    // Counted before the stop, so that only the added frames are compared: 10 levels would give 12
    // new frames, the last two with a closed mouth.
    const auto framesBefore = recording()->timeline(AnimRecording::kBaseLayer).size();

    controls->stopAnimationRecording();
    const auto chunks = controls->talkAnimation()->audioChunks();
    ASSERT_FALSE(chunks.empty()) << "the flushed take's levels reached the talk animation";
    const auto timeline = recording()->timeline(AnimRecording::kBaseLayer);
    // Every level once, then closed-mouth frames until the third used-up answer.
    ASSERT_EQ(timeline.size() - framesBefore, chunks.size() + 2);
    for (std::size_t i = 0; i < chunks.size(); ++i)
        EXPECT_EQ(timeline[framesBefore + i].path,
                  controls->talkAnimation()->getImageAtIndex(
                      TalkAnimation::getTalkAnimIndexFromAudioVal(chunks[i])));
    EXPECT_EQ(timeline.back().path, controls->talkAnimation()->getImageAtIndex(0));
    EXPECT_GT(recording()->audioFrameCount(), 0) << "the voice went into the soundtrack";
    EXPECT_FALSE(recording()->isListeningMarked());
}

TEST_F(RecordingControlsTest, EndingWhileRepeatingAddsTheRestOfTheUtterance) {
    showControls();
    allowRecording();
    controls->playAnimation(controls->listeningAnim());
    controls->startAnimationRecording();
    auto processor = controls->audioController()->recorder()->processor();
    speakInto(*processor);
    // speakInto() leaves the take open. The test ends it and the listening part by hand, because
    // no time runs here in which the scene could do so.
    processor->FlushInput();
    recording()->markListeningStop();

    auto talk = controls->talkAnimation();
    controls->playAnimation(talk);
    ASSERT_EQ(controls->currAnimation(), std::static_pointer_cast<SoundAnimation>(talk));
    processor->DeliverAudioChunks();
    const int levels = int(talk->audioChunks().size());
    ASSERT_GT(levels, 3);
    // Back to the first level, so that the two calls below use up exactly the first two. The check
    // for more than three levels makes sure that some are left for the stop to add.
    talk->resetTalkAnimation();
    talk->nextFramePath();
    talk->nextFramePath(); // two levels shown already
    const auto framesBefore = recording()->timeline(AnimRecording::kBaseLayer).size();

    controls->stopAnimationRecording();
    const auto added = recording()->timeline(AnimRecording::kBaseLayer).size() - framesBefore;
    // The levels not yet shown plus two closed-mouth frames: with 10 levels, 8 + 2 = 10.
    EXPECT_EQ(int(added), levels - 2 + 2);
}

TEST_F(RecordingControlsTest, NothingIsAddedWhenTheRecordingEndsDuringAnotherAnimation) {
    showControls();
    allowRecording();
    controls->startAnimationRecording();
    runFor(1.0);
    const auto before = recording()->timeline(AnimRecording::kBaseLayer);
    controls->stopAnimationRecording();
    // No talk frames; a recording without base frames gets only the resting image at its stop.
    auto expected = before;
    if (expected.empty())
        expected.push_back({SoundAnimation::animationStartImagePath(), 1.0, 0, {0, 0}, 1});
    EXPECT_EQ(recording()->timeline(AnimRecording::kBaseLayer), expected);
}

TEST_F(RecordingControlsTest, GalleryButtonFramesFollowDeviceHookAndUpgrade) {
    struct Case {
        platform::DeviceProfile::Kind kind;
        bool below;
        bool upgraded;
        platform::Rect frame;
    };
    // The hook's answer counts only without the upgrade, so the two upgraded rows of each device
    // share a frame. The upgrade lifts the button by 50 on the phone (62 to 12) and by 95 on the
    // tablet (118 to 23).
    const Case cases[] = {
        {K::RetinaPhone4Inch, false, false, {60, 62, 40, 40}},
        {K::RetinaPhone4Inch, true, false, {18, 130, 40, 40}},
        {K::RetinaPhone4Inch, false, true, {60, 12, 40, 40}},
        {K::RetinaPhone4Inch, true, true, {60, 12, 40, 40}},
        {K::Pad, false, false, {130, 118, 80, 80}},
        {K::Pad, true, false, {40, 240, 80, 80}},
        {K::Pad, false, true, {130, 23, 80, 80}},
        {K::Pad, true, true, {130, 23, 80, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tablet " << (c.kind == K::Pad) << " below " << c.below
                                        << " upgraded " << c.upgraded);
        useDevice(c.kind);
        setUpgraded(c.upgraded);
        // showControls() calls this on the new scene before the window takes it, so the hook
        // already answers as the row says when the layout is made.
        configure = [&](ControlsScene& s) { s.below = c.below; };
        showControls();
        EXPECT_EQ(controls->btnMedia()->frame(), c.frame);
        controls->pauseAnimations();
    }
}

TEST_F(RecordingControlsTest, GalleryButtonShowsOnlyWhenEnabledReadyAndNotInChildMode) {
    struct Case {
        bool enabled;
        bool ready;
        bool childMode;
        bool visible;
    };
    // All three conditions must hold; each of the last three rows breaks one of them.
    const Case cases[] = {{true, true, false, true},
                          {false, true, false, false},
                          {true, false, false, false},
                          {true, true, true, false}};
    showControls();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << c.ready << c.childMode);
        feedGalleryLists(c.ready);
        delegate()->setChildMode(c.childMode);
        auto item = QZSettingsController::settingForKey(kSettingUserRecordedVideos);
        ASSERT_NE(item, nullptr);
        std::dynamic_pointer_cast<QZSettingsItemBool>(item)->setValue(c.enabled);
        runUntilIdle();
        // Applies the visibility anew, once the work queued by the changed inputs has run.
        controls->toggleAllControls(true);
        EXPECT_EQ(controls->canShowMediaPreview(), c.visible);
        EXPECT_EQ(!controls->btnMedia()->isHidden(), c.visible);
    }
    controls->toggleAllControls(false);
    EXPECT_TRUE(controls->btnMedia()->isHidden()) << "hidden with the controls";
}

TEST_F(RecordingControlsTest, GalleryOpensOnlyWithInternetAndClosingResumes) {
    // The gallery is pushed onto a navigation controller, so the scene has to be the root of one.
    showControls(true);
    feedGalleryLists(true);
    controls->toggleAllControls(true);
    auto navigation = controls->navigationController();
    ASSERT_NE(navigation, nullptr);

    reach->setStatus(platform::NetworkStatus::None);
    const auto alertsBefore = alerts().size();
    controls->showMedia();
    ASSERT_EQ(alerts().size(), alertsBefore + 1);
    EXPECT_EQ(alerts().back()->message(), "No internet connection");
    EXPECT_EQ(alerts().back()->buttonTitleAtIndex(0), "OK");
    EXPECT_EQ(controls->mediaView(), nullptr);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(controls->animationsPaused());

    reach->setStatus(platform::NetworkStatus::Wifi);
    allowRecording();
    controls->startAnimationRecording();
    runFor(2.0);
    controls->showMedia();
    runFor(1.0);
    ASSERT_NE(controls->mediaView(), nullptr);
    EXPECT_FALSE(recording()->isRecording()) << "opening the gallery ends the recording";
    EXPECT_TRUE(controls->animationsPaused());
    EXPECT_EQ(navigation->topViewController(), controls->mediaView());

    controls->mediaView()->close();
    runFor(1.0);
    EXPECT_EQ(controls->mediaView(), nullptr);
    EXPECT_EQ(navigation->topViewController(), controls);
    EXPECT_FALSE(controls->animationsPaused());
    // The counts cover both tries, so the one refused for lack of internet must not have sent
    // these hooks as well.
    EXPECT_EQ(std::count(controls->hooks.begin(), controls->hooks.end(), "reloadInterstitial"), 1);
    EXPECT_EQ(std::count(controls->hooks.begin(), controls->hooks.end(), "didShowMedia"), 1);
}

// Works on the recording and a processor of its own, with no scene. A factor of 2 takes the
// processor's 22,050 samples a second to 44,100, so 0.1 s is 4,410 samples and each sample of the
// take is written twice.
TEST_F(RecordingControlsTest, SoundtrackCopyStartsAtTheListeningMarkAndIsUpsampled) {
    AnimRecording::resetForTesting();
    SetUpsampleFactor(2);
    auto rec = recording();
    SoundProcessing processor(22050 * 15, SoundProcessing::kBlockSize);
    speakInto(processor);
    processor.FlushInput();
    ASSERT_GT(processor.takeLength(), 0);

    rec->startRecording();
    EXPECT_EQ(rec->addAudioFromSoundProcessingBufferToSoundStartMark(processor), 0) << "no listening start";
    std::vector<std::int16_t> played(4410, 7);
    rec->addAudio(played.data(), int(played.size()));
    runFor(0.1); // the mark lies at the recording time: sample 4,410
    rec->markListeningStart();
    const int written = rec->addAudioFromSoundProcessingBufferToSoundStartMark(processor);
    std::vector<std::int16_t> take(std::size_t(processor.takeLength()));
    const int read = processor.ReadProcessedSamplesFrom(take.data(), 0, int(take.size()));
    EXPECT_EQ(written, 2 * read);
    // The recording has to outlast the copied voice. It stops at 2.1 s, or 92,610 samples, while
    // the mark plus at most 1.3 s of voice comes to 61,740.
    runFor(2.0);
    rec->stopRecording(); // the stop sets the soundtrack's length
    std::vector<std::int16_t> copied(std::size_t(4410 + written) + 10);
    const int got = rec->readAudioFromBuffer(copied.data(), 0, int(copied.size()));
    // Ten samples beyond the copy are asked for and delivered, so the length comes from the stop
    // and not from the last sample written.
    ASSERT_EQ(got, 4410 + written + 10);
    EXPECT_EQ(copied[4409], 7);
    // i / 2 pairs the samples: 4410 and 4411 both hold take[0], 4412 and 4413 hold take[1].
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(copied[std::size_t(4410 + i)], take[std::size_t(i / 2)]) << i;
    // The factor outlives the objects made here, so it goes back to 1 for the tests that follow.
    SetUpsampleFactor(1);
}

} // namespace
} // namespace scene_test
