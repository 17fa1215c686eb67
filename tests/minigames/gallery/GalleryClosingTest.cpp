// Closing the gallery (with the rate prompt before it), the jigsaw opened from PLAY, and the
// tutorial movie of a hidden part.

#include "GalleryFixture.h"

#include "minigames/puzzles/QZPuzzleGameViewController.h"
#include "minigames/puzzles/QZPuzzleUnlockPopup.h"
#include "scene/animation/SoundAnimation.h"
#include "shell/overlays/QZVideoInstructionsControl.h"

#include "platform/foundation/files/UserDefaults.h"

namespace gallery_test {
namespace {

// Presses the gallery's buttons and reads the outcome from what the host still presents, which
// blocks ran and the count kept in the user defaults. Time has to run on after each press, since
// dialogs, dismissals and movies do not finish inside the press.
class GalleryClosingTest : public GalleryFixture {
protected:
    void touchClose() {
        gallery_->btnClose()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
        runFor(0.5);
    }
    static std::int64_t storedRate() {
        return platform::UserDefaults::standard().integerForKey(QZPuzzleGalleryViewController::kRatePuzzleKey);
    }
    // The fixture's close block is what dismisses the gallery, so this turns true once that block
    // has run, not on the touch itself.
    bool closed() const { return !host_->presentedViewController(); }
};

// Nine parts make a picture, so the count is unlocked * 9 plus the bits set in the mask: 0 and
// 0xFF give 8, 1 and 0x7 give 12, 4 and 0xF give 40. A prompt stores the count it was shown at; a
// close without one leaves the stored number alone. With 8 stored the limit of 3 is used up and 12
// is next; with 12 stored nothing asks again, not even at 40.
TEST_F(GalleryClosingTest, TheRatePromptComesAtThreeAndAtTwelvePartsThenNever) {
    allowRating();
    // 8 parts in all: the first close asks and waits for the dialog.
    open(0, 0xFF, 0, false);
    touchClose();
    EXPECT_FALSE(closed());
    EXPECT_TRUE(rateDialog());
    EXPECT_EQ(storedRate(), 8);
    EXPECT_TRUE(blocks.empty());
    closeRateDialog();
    EXPECT_EQ(blocks, std::vector<std::string>{"close"}) << "the dialog's end closes the gallery";
    EXPECT_TRUE(closed());

    struct Step {
        const char* name;
        unsigned unlocked, mask;
        bool asks;
        std::int64_t stored;
    };
    const Step steps[] = {
        {"8 again", 0, 0xFF, false, 8},
        {"11 parts", 1, 0x3, false, 8},
        {"12 parts", 1, 0x7, true, 12},
        {"13 parts", 1, 0xF, false, 12},
        {"40 parts", 4, 0xF, false, 12},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Past the pause between two pop-ups.
        clock().setNow(clock().now() + QZRateThisApp::kPopUpInterval + 60);
        blocks.clear();
        open(s.unlocked, s.mask, 0, false);
        touchClose();
        EXPECT_EQ(closed(), !s.asks);
        EXPECT_EQ(storedRate(), s.stored);
        if (s.asks) {
            closeRateDialog();
            EXPECT_TRUE(closed());
        }
        EXPECT_EQ(blocks, std::vector<std::string>{"close"});
    }
}

TEST_F(GalleryClosingTest, WithFewPartsOrNoRateLinkClosingIsImmediate) {
    struct Case {
        const char* name;
        bool rating;
        unsigned mask;
    };
    // 0x1FF & ~1u leaves 8 parts, enough to ask, so only the absent link can hold the prompt back.
    // This case must stay first: allowRating() changes the shared grid and nothing in the loop
    // undoes it.
    const Case cases[] = {{"no rate link in the grid", false, 0x1FF & ~1u}, {"2 parts", true, 0x3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rating)
            allowRating();
        blocks.clear();
        auto gallery = open(0, c.mask, 0, false);
        touchClose();
        EXPECT_TRUE(closed());
        EXPECT_FALSE(rateDialog());
        EXPECT_EQ(storedRate(), 0);
        EXPECT_EQ(blocks, std::vector<std::string>{"close"});
        EXPECT_FALSE(gallery->hasOnCloseBlock());
        EXPECT_FALSE(gallery->hasRevealBlocks()) << "all three blocks cleared";
    }
}

TEST_F(GalleryClosingTest, ClosingSavesAChangedPageAndStopsTheSoundEffects) {
    auto gallery = open(6, 0, 2, false);
    // Loaded by hand so that the check after the close can tell a shut-down engine from one that
    // never had the sound.
    platform::SoundEffects::shared()->preload(SoundAnimation::getSoundPath(QZPuzzleGalleryPuzzleView::kPartSound));
    auto engine = platform::SoundEffects::shared();
    forward();
    runFor(0.5);
    touchClose();
    // Read anew through loadStatus(), because status_ in memory would not show that the page was
    // written.
    EXPECT_EQ(TuftinCharacterStatus::loadStatus()->lastPageSeen(), 3u) << "saved to the status file";
    EXPECT_FALSE(engine->isLoaded(SoundAnimation::getSoundPath(QZPuzzleGalleryPuzzleView::kPartSound)))
        << "the engine was shut down";
}

TEST_F(GalleryClosingTest, PlayOpensTheJigsawWhoseCloseClosesTheGalleryAfterTheRatePrompt) {
    allowRating();
    // Two pictures and one part make 2 * 9 + 1 = 19. Page 1 is a completed picture, so it has
    // PLAY.
    auto gallery = open(2, 0x1, 1, false);
    ASSERT_EQ(gallery->currentPage(), 1u);
    page()->btnGame()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    runFor(1);
    auto game = std::dynamic_pointer_cast<QZPuzzleGameViewController>(gallery->presentedViewController());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->currentPage(), 1u);
    EXPECT_EQ(game->modalTransitionStyle(), platform::ModalTransitionStyle::crossDissolve);
    game->closePressed(nullptr);
    runFor(0.5);
    EXPECT_FALSE(gallery->presentedViewController());
    EXPECT_TRUE(rateDialog()) << "19 parts in all: the prompt first";
    EXPECT_FALSE(closed());
    closeRateDialog();
    EXPECT_TRUE(closed());
    EXPECT_EQ(blocks, std::vector<std::string>{"close"});
}

TEST_F(GalleryClosingTest, TheJigsawsUnlockRunsBothRevealBlocksWithYes) {
    // Picture 2 is the one in progress, with no part shown, though the jigsaw is opened from page
    // 0. The unlock therefore raises the count from 2 to 3.
    auto gallery = open(2, 0, 0, false);
    page()->btnGame()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    runFor(1);
    auto game = std::dynamic_pointer_cast<QZPuzzleGameViewController>(gallery->presentedViewController());
    ASSERT_TRUE(game);
    // The game's popup paid for the picture in progress.
    game->didUnlockPuzzlePopup(nullptr, QZPuzzleUnlockPopup::kResultUnlocked);
    runFor(0.5);
    EXPECT_EQ(status_->unlockedPuzzles(), 3u);
    EXPECT_EQ(blocks, (std::vector<std::string>{"before YES", "after YES"}));
}

TEST_F(GalleryClosingTest, AHiddenPartPlaysTheTutorialAtMostEveryThirtySeconds) {
    auto gallery = open(3, 0x1, 3, false);
    gallery->changePageManually(3, false);
    ASSERT_EQ(gallery->currentPage(), 3u);
    auto tapHidden = [&] {
        // Part 8 (bottom right) is hidden.
        const auto& button = page()->pictureButton();
        const platform::Size size = button->bounds().size;
        platform::tapAt(window(), onScreen(*button, platform::Point{size.width * 0.9, size.height * 0.9}));
        runFor(0.3);
    };
    tapHidden();
    auto first = gallery->tutorial();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->superview(), gallery->view());
    first->close();
    runFor(0.1);
    EXPECT_FALSE(first->superview());

    runFor(10);
    tapHidden();
    EXPECT_FALSE(gallery->tutorial()) << "again within 30 s: nothing";
    // The next tap comes about 31.7 s after the first but only 21.3 s after the ignored one, so a
    // tap that plays nothing must not restart the 30 s.
    runFor(21);
    tapHidden();
    ASSERT_TRUE(gallery->tutorial());
    // first still owns the closed control, so a new one cannot share its address.
    EXPECT_NE(gallery->tutorial(), first);
    // A tap on a revealed part plays nothing.
    gallery->tutorial()->close();
    // Past the 30 s again, so only the place of the tap can keep the movie away: (5, 5) lies on
    // part 0, the one bit set in 0x1.
    runFor(31);
    const auto& button = page()->pictureButton();
    platform::tapAt(window(), onScreen(*button, platform::Point{5, 5}));
    runFor(0.3);
    EXPECT_FALSE(gallery->tutorial());
}

} // namespace
} // namespace gallery_test
