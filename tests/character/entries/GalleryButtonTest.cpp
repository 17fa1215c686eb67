// The gallery button: the tutorial movie at most every 30 s while the puzzle is untouched, else
// the blink of the unfinished care buttons; the gallery with what the scene hands it; taps while
// another screen is on top.

#include "EntriesFixture.h"

#include "minigames/QZPuzzleManager.h"
#include "minigames/puzzles/QZTuftinPuzzleUnlockHelper.h"

namespace kitten_test {
namespace {

// Each test starts from a scene that has been launched and fully built with an untouched puzzle.
// Tests that want the gallery itself call leaveTheStart() first, since the button would otherwise
// take the tutorial or blink path.
class GalleryButtonTest : public EntriesTest {
protected:
    void SetUp() override {
        EntriesTest::SetUp();
        launch();
    }
    // Sends the event straight to the button, without a touch on the window. A tap therefore
    // reaches the scene's handler even while another screen covers the button.
    void tapGallery() { scene->btnGallery()->sendActionsForControlEvents(platform::ControlEvent::touchDown); }
    // Some parts were revealed in an earlier round: the button opens the gallery.
    void leaveTheStart() { puzzle()->setRevealedPuzzleParts(1u); }
};

TEST_F(GalleryButtonTest, AtTheStartTheTutorialPlaysAtMostEveryThirtySecondsElseTheUnfinishedButtonsBlink) {
    // Both values must hold for the tutorial path: the revealed parts still at their start value
    // and no puzzle unlocked.
    ASSERT_EQ(puzzle()->revealedPuzzleParts(), MirrowViewController::kStartRevealedPuzzleParts);
    ASSERT_EQ(puzzle()->unlockedPuzzles(), 0u);
    // Only the shower is done, so the three other care buttons are the ones that have to blink.
    setFlags(true, false, false, false);

    tapGallery();
    auto first = tutorial();
    ASSERT_TRUE(first);
    EXPECT_TRUE(scene->animationsPaused());
    EXPECT_FALSE(nav->presentedViewController());
    first->close();
    EXPECT_FALSE(tutorial());
    EXPECT_FALSE(scene->animationsPaused());

    struct Tap {
        double after; // seconds since the previous tap
        bool tutorial;
    };
    // The taps fall 10 s, 29.9 s and 30.1 s after the first movie. The last one plays it again
    // although the previous tap was only 0.2 s earlier, so the 30 s run from the last movie and
    // not from the last tap.
    for (const Tap& t : {Tap{10, false}, Tap{19.9, false}, Tap{0.2, true}}) {
        SCOPED_TRACE(t.after);
        runFor(t.after);
        tapGallery();
        EXPECT_EQ(tutorial() != nullptr, t.tutorial);
        // With the movie up there is no blink to check. It is closed so that no overlay is left
        // behind.
        if (auto overlay = tutorial()) {
            overlay->close();
            continue;
        }
        EXPECT_TRUE(blinking(scene->btnToiletScene()));
        EXPECT_TRUE(blinking(scene->btnHaridryer()));
        EXPECT_TRUE(blinking(scene->btnToothbrush()));
        EXPECT_FALSE(blinking(scene->btnShower())) << "the done task does not blink";
        EXPECT_FALSE(scene->animationsPaused());
    }
    EXPECT_FALSE(nav->presentedViewController());
}

TEST_F(GalleryButtonTest, TheGalleryGetsTheRevealFlagOnlyWithAllFourTasksAndComesBackToTheScene) {
    leaveTheStart();
    struct Case {
        const char* name;
        bool shower, dryer, paper, teeth;
        bool reveal;
    };
    // Three tasks stand for the near miss: one unfinished task is enough to withhold the reveal.
    const Case cases[] = {
        {"no task", false, false, false, false, false},
        {"three tasks", true, true, false, true, false},
        {"all four", true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setFlags(c.shower, c.dryer, c.paper, c.teeth);
        // Set again for each case, so that the false read back below shows that this tap cleared
        // it.
        status->setReturnToFacebookInvite(true);
        tapGallery();
        auto gallery = presented<QZPuzzleGalleryViewController>();
        ASSERT_TRUE(gallery);
        EXPECT_TRUE(scene->animationsPaused());
        EXPECT_EQ(gallery->revealNewPuzzlePartsOnFirstAppear(), c.reveal);
        EXPECT_EQ(gallery->puzzleManager(), status->puzzleManager());
        ASSERT_TRUE(gallery->puzzleUnlockHelper());
        // The helper has to work on the scene's own status object, not on a copy, hence the
        // comparison of pointers.
        EXPECT_EQ(std::dynamic_pointer_cast<QZTuftinPuzzleUnlockHelper>(gallery->puzzleUnlockHelper())->characterStatus(), status);
        EXPECT_TRUE(gallery->puzzleGallerySharingFactory());
        EXPECT_DOUBLE_EQ(gallery->maxInstructionsVideoTimePassed(), 30.0);
        EXPECT_TRUE(gallery->backgroundImage());
        // Read back from storage: the return flags must already be saved when the gallery opens,
        // because a sign-on may leave the program and come back in a new launch.
        auto saved = TuftinCharacterStatus::loadStatus();
        EXPECT_TRUE(saved->returnToPuzzlesAfterFbSso());
        EXPECT_FALSE(saved->returnToFacebookInvite());

        // The reveal happens when the gallery appears, not when it is presented, so the count is
        // read only after the transition.
        runFor(0.5);
        EXPECT_EQ(gallery->revealedOnAppear() > 0, c.reveal);
        gallery->touchClose();
        runFor(0.5);
        EXPECT_FALSE(nav->presentedViewController());
        EXPECT_FALSE(scene->animationsPaused());
    }
}

TEST_F(GalleryButtonTest, ATapWhileAnotherScreenIsOnTopIsIgnored) {
    leaveTheStart();
    // With all four tasks done a gallery that opened would also reveal parts and clear the flags.
    // The last check shows that they are untouched.
    setFlags(true, true, true, true);
    auto toilet = openToilet();
    ASSERT_TRUE(toilet);
    tapGallery();
    runFor(0.5);
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_FALSE(tutorial());
    EXPECT_EQ(nav->topViewController(), toilet);
    EXPECT_TRUE(scene->isTuftinReady4Bed());
}

TEST_F(GalleryButtonTest, ReadyForBedOpensTheGalleryOnlyWhileAPuzzleIsLockedAndNoRecordingRuns) {
    // All tasks are done and no puzzle is unlocked yet, so in the first two checks only the
    // recording can hold the gallery back.
    setFlags(true, true, true, true);
    AnimRecording::sharedRecording()->startRecording();
    EXPECT_FALSE(scene->showGalleryIfTuftinReady());
    AnimRecording::sharedRecording()->stopRecording();
    EXPECT_FALSE(scene->showGalleryIfTuftinReady()) << "a recording being replayed";
    // Stopping leaves a recording that still blocks the gallery. Only this call removes it, so
    // that the next refusal is due to the unlocked puzzles alone.
    AnimRecording::sharedRecording()->reInitForNewRecording();
    unlockAllPuzzles();
    EXPECT_FALSE(scene->showGalleryIfTuftinReady());
    EXPECT_FALSE(nav->presentedViewController());
    // One unlocked puzzle leaves others locked, and the same call that was refused three times now
    // opens the gallery.
    puzzle()->setUnlockedPuzzles(1);
    EXPECT_TRUE(scene->showGalleryIfTuftinReady());
    EXPECT_TRUE(presented<QZPuzzleGalleryViewController>());
}

} // namespace
} // namespace kitten_test
