/*
 * Checks which idle animation the scene picks, how long it waits, and which codes it sends to the
 * toy as animations advance. TestKitten records the codes instead of playing them, and adds 1000
 * to those sent through playVorlixWithAVPlayer. Most of the code tests skip the clock: they set an
 * animation's frame, clear the record and call animationWillPlayNextFrame themselves, after the
 * scene has settled so that running animations add nothing. The timed brushing runs on the manual
 * clock instead.
 */
#include "KittenFixture.h"

#include "platform/core/SequenceRandom.h"

#include <set>

namespace kitten_test {
namespace {

class IdleAndToyCodeTest : public KittenTest {};

TEST_F(IdleAndToyCodeTest, TheIdleDelayIsAlwaysTwoThreeOrFourSeconds) {
    showScene();
    std::set<float> delays;
    for (int i = 0; i < 300; ++i)
        delays.insert(scene->getIdleAnimationDelay());
    // Comparing whole sets checks both ways: no other delay turns up, and each of the three does
    // within the 300 draws.
    EXPECT_EQ(delays, (std::set<float>{2, 3, 4}));
}

TEST_F(IdleAndToyCodeTest, WithNoCurrentAnimationTheIdleLoopBlinksAndAsksForTheFloaterFirst) {
    showScene();
    // Stops the test on an empty list, where front() would be undefined.
    ASSERT_FALSE(scene->started().empty());
    EXPECT_EQ(scene->started().front(), "tuftinBlinksD");
    ASSERT_FALSE(scene->floaterAds.empty());
    EXPECT_EQ(scene->floaterAds.front(), "qz_ad_pos_idle_anims");
}

TEST_F(IdleAndToyCodeTest, AfterTheIdleTimeAnIdleAnimationOfTheModeIsChosen) {
    showScene();
    scene->changeTuftinMode(MirrowViewController::kModeFluffy);
    std::set<std::string> chosen;
    for (int i = 0; i < 30; ++i) {
        // The running animation ends first, so the folder read below belongs to the new pick.
        settle();
        scene->playCharacterRandomAnimation(true);
        chosen.insert(scene->currentFolder());
    }
    EXPECT_EQ(chosen, (std::set<std::string>{"tuftinBlinksF", "tuftinHeadFallsF", "tuftinMovesTipsF"}));
}

TEST_F(IdleAndToyCodeTest, DuringAManualBrushingTheIdleLoopPlaysNothing) {
    showScene();
    status->addToothpastes(3);
    scene->touchTuftinToothbrush();
    ASSERT_TRUE(scene->isInToothbrushMode());
    ASSERT_EQ(scene->currentFolder(), "tuftinToothbrushD");
    // The count catches a restart of the brushing too, which the folder name alone would not show.
    // No time runs between the two readings, so the brushing adds no steps of its own.
    const auto before = scene->started().size();
    scene->playCharacterRandomAnimation(true);
    scene->playCharacterRandomAnimation(false);
    EXPECT_EQ(scene->started().size(), before);
    EXPECT_EQ(scene->currentFolder(), "tuftinToothbrushD");
}

// The code each animation sends before a frame, one step at a time.
TEST_F(IdleAndToyCodeTest, ToyCodesPerFrameFollowTheTable) {
    showScene();
    settle();
    using Pick = std::function<std::shared_ptr<SoundAnimation>(MirrowViewController&)>;
    // One row of the table: codes is the complete list expected for that single step, so an empty
    // list means silence, while -1 is a code that is really sent. The animation is a function
    // because it is looked up on the scene when its row runs.
    struct Case {
        const char* name;
        Pick animation;
        int frame;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"dryer frame 0", [](auto& s) { return s.animHairdryer(); }, 0, {2}},
        {"dryer later frames send nothing", [](auto& s) { return s.animHairdryer(); }, 3, {}},
        {"shower frame 0", [](auto& s) { return s.animShower(); }, 0, {11}},
        {"shower later", [](auto& s) { return s.animShower(); }, 6, {}},
        {"swipe frame 0", [](auto& s) { return s.animSwipe(); }, 0, {100}},
        {"blink frame 0", [](auto& s) { return s.animBlink(); }, 0, {218}},
        {"blink later", [](auto& s) { return s.animBlink(); }, 1, {}},
        {"head fall frame 0", [](auto& s) { return s.animHeadFall(); }, 0, {218}},
        {"any other animation, every frame", [](auto& s) { return s.animPokeBody(); }, 1, {-1}},
        {"the other modes' sets are other animations", [](auto& s) { return s.animShower(1); }, 0, {-1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto animation = c.animation(*scene);
        animation->setCurrentFrame(c.frame);
        scene->toyCodes.clear();
        // The scene matches the animation against its current slots. In dry fur animShower(1) is
        // not the slot's animation, so it gets -1 although the slot's own shower sends 11 at the
        // same frame.
        scene->animationWillPlayNextFrame(animation);
        EXPECT_EQ(scene->toyCodes, c.codes);
    }
}

TEST_F(IdleAndToyCodeTest, TheFirstResumeSendsOneOfTheThreeStartCodes) {
    showScene();
    ASSERT_EQ(scene->initCodes.size(), 1u);
    EXPECT_TRUE(scene->initCodes[0] == 1 || scene->initCodes[0] == 15 || scene->initCodes[0] == 16);
    // A pause and a second resume must not greet the toy again, so the count stays at one.
    scene->pauseAnimations();
    scene->resumeAnimations();
    EXPECT_EQ(scene->initCodes.size(), 1u);
}

TEST_F(IdleAndToyCodeTest, TheLaughSendsOneOfItsTwoCodesAsTheRandomDraws) {
    showScene();
    settle();
    for (std::uint64_t draw : {0u, 1u}) {
        // Installed after the scene has settled, so the start-up's own draws do not use up the
        // fixed one. A draw of 0 gives code 101, a draw of 1 gives code 1.
        platform::Random::setShared(
            std::make_shared<platform::SequenceRandom>(std::vector<std::uint64_t>{draw}));
        scene->animLOL()->setCurrentFrame(0);
        scene->toyCodes.clear();
        scene->animationWillPlayNextFrame(scene->animLOL());
        EXPECT_EQ(scene->toyCodes, std::vector<int>{draw == 0 ? 101 : 1});
    }
}

TEST_F(IdleAndToyCodeTest, TheManualBrushSends105OnceUntilABlinkOrAHeadFall) {
    showScene();
    settle();
    auto brush = scene->animToothbrush();
    std::vector<int> sent;
    auto step = [&](const std::shared_ptr<SoundAnimation>& animation, int frame) {
        animation->setCurrentFrame(frame);
        scene->toyCodes.clear();
        scene->animationWillPlayNextFrame(animation);
        sent.insert(sent.end(), scene->toyCodes.begin(), scene->toyCodes.end());
    };
    // The first brush step sends 105 and the next two are silent. The blink sends 218 and re-arms
    // the brush, so frame 2 sends 105 again although it is not a first frame, and frame 3 is
    // silent. The head fall re-arms it likewise for frame 4.
    step(brush, 0);
    step(brush, 1);
    step(brush, 5);
    step(scene->animBlink(), 0);
    step(brush, 2);
    step(brush, 3);
    step(scene->animHeadFall(), 0);
    step(brush, 4);
    EXPECT_EQ(sent, (std::vector<int>{105, 218, 105, 218, 105}));
}

TEST_F(IdleAndToyCodeTest, TheTimedBrushingBeepsAtItsFirstFrameAndEvery160Frames) {
    showScene();
    settle();
    // Cleared before the brushing starts, because its first beep belongs to frame 0.
    scene->toyCodes.clear();
    scene->autoToothBrush();
    ASSERT_TRUE(scene->autoToothBrushModeEnabled());
    // At ten frames a second this passes frame 320 at 32 s and ends well before frame 480 at 48 s,
    // so exactly three beeps fit.
    runFor(33.05);
    std::vector<int> beeps;
    for (int code : scene->toyCodes) {
        // Keeps the codes sent through playVorlixWithAVPlayer, recorded as 1106 for 106, and drops
        // plain ones such as a blink's 218.
        if (code >= 1000)
            beeps.push_back(code - 1000);
    }
    // Frames 0, 160 and 320: 0 s, 16 s and 32 s.
    EXPECT_EQ(beeps, (std::vector<int>{106, 106, 106}));
}

} // namespace
} // namespace kitten_test
