/*
 * Checks that the fur mode held in the character status carries along what depends on it: the
 * three idle animations, the animation slots, the start image and the voice processing. Tests
 * change the mode with the shower and dryer buttons, with head and foot taps or with
 * changeTuftinMode, and expectMode compares the dependent parts in one go. The status is saved
 * about a second after a change, so the tests on saving delete its file and watch for its return.
 * A seeded status file has to exist before showScene, which loads it. The last fixture compares
 * rendered pictures instead of pointers.
 */
#include "KittenFixture.h"

#include "scene/audio/AQRecorder.h"
#include "scene/audio/SoundProcessing.h"
#include "scene/voice/SpeakHereController.h"

#include "platform/graphics/Image.h"
#include "platform/ui/Compositor.h"

#include <cmath>
#include <cstdlib>

namespace kitten_test {
namespace {

constexpr int kDry = MirrowViewController::kModeDry;
constexpr int kWet = MirrowViewController::kModeWet;
constexpr int kFluffy = MirrowViewController::kModeFluffy;

class FurModeTest : public KittenTest {
protected:
    std::vector<std::string> idleFolders() const {
        std::vector<std::string> names;
        for (const auto& animation : scene->animations())
            names.push_back(animation->imagesFolderName());
        return names;
    }
    int voiceMode() const { return scene->audioController()->recorder()->processor()->voiceMode(); }
    std::shared_ptr<TalkChunkSink> processorTalk() const {
        return scene->audioController()->recorder()->processor()->talkAnimation();
    }
    // Slots are compared by pointer, the getter without an argument against the one asked for this
    // mode, so a rebuild that missed a slot shows. Pass one of the three known modes, since any
    // other value falls to the D suffix.
    void expectMode(int mode) {
        SCOPED_TRACE(mode);
        const char* suffix = mode == kWet ? "W" : mode == kFluffy ? "F" : "D";
        EXPECT_EQ(status->tuftinMode(), mode);
        EXPECT_EQ(idleFolders(), (std::vector<std::string>{std::string("tuftinBlinks") + suffix,
                                                           std::string("tuftinHeadFalls") + suffix,
                                                           std::string("tuftinMovesTips") + suffix}));
        EXPECT_EQ(scene->talkAnimation(), scene->animTalk(mode));
        EXPECT_EQ(scene->listeningAnim(), scene->animListen(mode));
        EXPECT_EQ(scene->animPokeHead(), scene->animPokeHead(mode));
        EXPECT_EQ(scene->animShower(), scene->animShower(mode));
        EXPECT_EQ(scene->animHairdryer(), scene->animHairdryer(mode));
        // Swiping has no set per mode: its slot holds the dry animation in wet and fluffy fur too.
        EXPECT_EQ(scene->animSwipe(), scene->animSwipeD());
        EXPECT_EQ(SoundAnimation::animationStartImagePath(), scene->animTalk(mode)->images().front());
        EXPECT_EQ(voiceMode(), mode == kWet ? 1 : 0);
        // The processor holds a talk animation of its own beside the scene's slot, so a mode
        // change has to replace both.
        EXPECT_EQ(processorTalk(), std::static_pointer_cast<TalkChunkSink>(scene->animTalk(mode)));
    }
    // The finger stays down for the given seconds of the manual clock; the release comes last, so
    // callers look at the scene just after it.
    void pressShower(double seconds) {
        scene->btnShower()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
        runFor(seconds);
        scene->btnShower()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    }
};

TEST_F(FurModeTest, EveryRunStartsDryAndSavesTheDryModeAboutASecondLater) {
    seedStatusFile(kFluffy);
    showScene();
    expectMode(kDry);
    const auto path = TuftinCharacterStatus::statusFilePath();
    // With the seeded file gone, a file found later can only come from the delayed save. showScene
    // already ran 0.05 s, so the two looks fall about 0.95 s and 1.15 s after the scene was shown.
    platform::FileSystem::removeItem(path);
    runFor(0.9);
    EXPECT_FALSE(platform::FileSystem::exists(path));
    runFor(0.2);
    ASSERT_TRUE(platform::FileSystem::exists(path));
    EXPECT_EQ(TuftinCharacterStatus::loadStatus()->tuftinMode(), kDry);
}

TEST_F(FurModeTest, TheShowerWetsTheFurAndTheDryerFluffsIt) {
    showScene();
    pressShower(0.5);
    expectMode(kWet);
    EXPECT_EQ(scene->currentFolder(), "tuftinShowerStartW");
    settle();
    scene->btnHaridryer()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    // No time has run since the touch, so the mode must change within the touch-down itself.
    expectMode(kFluffy);
    EXPECT_EQ(scene->currentFolder(), "tuftinHDryerStartF");
    scene->btnHaridryer()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
}

TEST_F(FurModeTest, TheSameModeSavesNothingAndAForcedChangeRebuildsTheSlots) {
    showScene();
    // Lets the save that follows the start pass first; otherwise it would bring the file back and
    // look like a save for the unchanged mode.
    runFor(2);
    const auto path = TuftinCharacterStatus::statusFilePath();
    platform::FileSystem::removeItem(path);
    scene->changeTuftinMode(kDry);
    runFor(2);
    EXPECT_FALSE(platform::FileSystem::exists(path));

    scene->changeTuftinMode(kWet);
    expectMode(kWet);
    // Another program changed the stored value behind the scene: only a forced change rebuilds.
    status->setTuftinMode(kDry);
    // The status already says dry, so the unforced call finds nothing to change and the slots stay
    // wet.
    scene->changeTuftinMode(kDry);
    EXPECT_EQ(scene->talkAnimation(), scene->animTalk(kWet));
    scene->changeTuftinMode(kDry, true);
    expectMode(kDry);
    runFor(1.1);
    EXPECT_TRUE(platform::FileSystem::exists(path));
}

TEST_F(FurModeTest, AnUnknownModeIsStoredButTheSlotsStay) {
    showScene();
    // Wet first, because the start is dry: a fall back to the dry slots on the unknown mode would
    // then be noticed.
    scene->changeTuftinMode(kWet);
    scene->changeTuftinMode(7);
    EXPECT_EQ(status->tuftinMode(), 7);
    EXPECT_EQ(scene->talkAnimation(), scene->animTalk(kWet));
    EXPECT_EQ(scene->animations().size(), 3u);
}

TEST_F(FurModeTest, AHeadTapInWetFurTurnsItDryAtTheStartWithNoBlinkAfter) {
    showScene();
    pressShower(0.3);
    settle();
    ASSERT_EQ(status->tuftinMode(), kWet);
    // Forgets the shower's steps, so started() lists just what the tap sets off.
    scene->steps.clear();
    tap(centre(scene->btnHead()));
    EXPECT_EQ(scene->currentFolder(), "tuftinPokeW");
    // Read before settling: the wet poke is still playing while the mode is already dry.
    EXPECT_EQ(status->tuftinMode(), kDry);
    settle();
    runFor(1.5); // shorter than the idle delay of 2 s
    EXPECT_EQ(scene->started(), std::vector<std::string>{"tuftinPokeW"});
}

TEST_F(FurModeTest, AFootTapInWetFurShakesItDryThenTheDryBlinkFollows) {
    showScene();
    pressShower(0.3);
    settle();
    scene->steps.clear();
    tap(centre(scene->btnLeftFoot()));
    EXPECT_EQ(scene->currentFolder(), "tuftinPokeW");
    // Unlike the head tap, the foot tap keeps the fur wet while the poke plays and dries it at the
    // end.
    EXPECT_EQ(status->tuftinMode(), kWet);
    // The blink follows without a pause, so settle finds no empty folder between the two
    // animations and waits for both.
    settle();
    EXPECT_EQ(status->tuftinMode(), kDry);
    EXPECT_EQ(scene->started(), (std::vector<std::string>{"tuftinPokeW", "tuftinBlinksD"}));
}

// The scene image at rest against the talk frames of the three modes.
class RestingPictureTest : public FurModeTest {
protected:
    // Mean absolute difference per channel, 0..255, of the scene image and a frame file drawn
    // the same way on an image view of the same frame.
    double differenceTo(int mode) {
        auto shown = platform::Compositor::renderView(*scene->myAnimatedView());
        auto view = platform::ImageView::create(scene->myAnimatedView()->frame());
        // A different content mode would scale or place the frame differently, and the difference
        // would measure layout instead of fur.
        view->setContentMode(scene->myAnimatedView()->contentMode());
        view->setImage(SoundAnimation::loadImageFromPathRetina(scene->animTalk(mode)->images().front()));
        auto expected = platform::Compositor::renderView(*view);
        EXPECT_EQ(shown->pixelWidth(), expected->pixelWidth());
        double sum = 0;
        const int w = shown->pixelWidth();
        const int h = shown->pixelHeight();
        // Every second pixel of every second row is enough for a mean and takes a quarter of the
        // work.
        for (int y = 0; y < h; y += 2) {
            for (int x = 0; x < w; x += 2) {
                const auto a = shown->pixelAt(x, y);
                const auto b = expected->pixelAt(x, y);
                for (int shift : {0, 8, 16})
                    sum += std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
            }
        }
        // (w + 1) / 2 counts the sampled columns for odd widths too: a width of 5 samples x = 0, 2
        // and 4, which is 3. The factor 3.0 stands for the three channels summed per pixel.
        return sum / (3.0 * ((w + 1) / 2) * ((h + 1) / 2));
    }
};

TEST_F(RestingPictureTest, EachModeRestsOnItsOwnTalkFrame) {
    showScene();
    for (int mode : {kDry, kWet, kFluffy}) {
        SCOPED_TRACE(mode);
        scene->changeTuftinMode(mode);
        scene->resetAnimatedViewWithAnimationStartImage();
        const double own = differenceTo(mode);
        EXPECT_LT(own, 1.0);
        for (int other : {kDry, kWet, kFluffy}) {
            if (other != mode) {
                // The margin is relative to the mode's own difference: if that is 0.4, the other
                // modes must exceed 5.4. This also fails if two modes' frames look nearly alike.
                EXPECT_GT(differenceTo(other), own + 5.0) << "against " << other;
            }
        }
    }
}

} // namespace
} // namespace kitten_test
