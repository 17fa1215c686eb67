// Unlocking from the gallery: the popup of the picture in progress, the unlock-all purchase, and
// what child mode leaves out.

#include "GalleryFixture.h"

#include "minigames/puzzles/QZPuzzleUnlockPopup.h"

namespace gallery_test {
namespace {

// The tests rest on a page's index against the unlocked count: below it the picture is completed,
// at it the picture is in progress and offers UNLOCK, above it the page offers UNLOCK ALL. An
// unlock or a purchase moves that border, so the buttons of the neighbouring pages are checked as
// well.
class GalleryUnlockTest : public GalleryFixture {};

TEST_F(GalleryUnlockTest, TheUnlockPopupFadesInAndPayingShowsTheWholePictureAndMovesUnlockOn) {
    setToothpaste(30);
    auto gallery = open(3, 0x7, 2, false);
    ASSERT_EQ(gallery->currentPage(), 2u);
    forward();
    runFor(0.5);
    ASSERT_EQ(gallery->currentPage(), 3u);
    ASSERT_FALSE(page()->btnUnlock()->isHidden());
    EXPECT_TRUE(gallery->puzzleView(2)->btnUnlock()->isHidden());
    EXPECT_FALSE(gallery->puzzleView(4)->btnUnlockAll()->isHidden()) << "a later page offers UNLOCK ALL";

    page()->btnUnlock()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    auto popup = gallery->unlockPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->superview(), gallery->view());
    EXPECT_NEAR(popup->alpha(), 1, 1e-9) << "the model at once";
    // The view's own alpha takes its final value when the animation starts, so the fade can only
    // be followed in presentation().
    EXPECT_LT(popup->presentation().alpha, 0.1) << "drawn from nearly transparent";
    runFor(0.25);
    EXPECT_GT(popup->presentation().alpha, 0.2);
    EXPECT_LT(popup->presentation().alpha, 0.9);
    runFor(0.5);

    popup->yesButton()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
    runFor(0.1);
    EXPECT_FALSE(popup->superview());
    // The new count and the price, 30 - 12 = 18 left, are booked before the reveal has played;
    // only the second block and the controls wait for its end.
    EXPECT_EQ(status_->unlockedPuzzles(), 4u);
    EXPECT_EQ(status_->toothpasteCount(), 30 - 12);
    EXPECT_EQ(blocks, std::vector<std::string>{"before YES"});
    EXPECT_TRUE(controlsHidden());
    settle();
    EXPECT_TRUE(wholePicture(*page()));
    EXPECT_FALSE(page()->btnGame()->isHidden());
    EXPECT_TRUE(shareShown());
    EXPECT_EQ(blocks, (std::vector<std::string>{"before YES", "after YES"}));
    EXPECT_TRUE(page()->btnUnlock()->isHidden());
    EXPECT_FALSE(gallery->puzzleView(4)->btnUnlock()->isHidden()) << "the next page is now the one in progress";
}

TEST_F(GalleryUnlockTest, BuyingUnlockAllRebuildsEveryPageCompletedOnTheSamePage) {
    requestProducts();
    store_->queueOutcome(platform::PaymentOutcome::purchased(1));
    auto gallery = open(3, 0x7, 0, false);
    gallery->changePageManually(7, false);
    ASSERT_EQ(gallery->currentPage(), 7u);
    // Holding the old view keeps it alive, so the rebuilt one cannot have its address, and its
    // removal from the strip can still be checked.
    const auto before = page();
    ASSERT_FALSE(before->btnUnlockAll()->isHidden());
    before->btnUnlockAll()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    // Short enough to catch the purchase screen while it is up; the 3 s further down let the
    // payment end and the screen go.
    runFor(0.4);
    EXPECT_TRUE(gallery->presentedViewController()) << "the purchase screen over the gallery";
    runFor(3);
    EXPECT_FALSE(gallery->presentedViewController());
    EXPECT_EQ(status_->unlockedPuzzles(), kPages);
    EXPECT_EQ(gallery->currentPage(), 7u);
    EXPECT_EQ(gallery->loadedPages(), (std::vector<unsigned>{6, 7, 8}));
    EXPECT_NE(page(), before) << "rebuilt";
    EXPECT_FALSE(before->superview());
    for (unsigned p : gallery->loadedPages()) {
        EXPECT_TRUE(gallery->puzzleView(p)->unlocked()) << p;
        EXPECT_TRUE(gallery->puzzleView(p)->btnUnlockAll()->isHidden()) << p;
    }
    EXPECT_TRUE(shareShown());
    EXPECT_TRUE(controlsShown());
}

TEST_F(GalleryUnlockTest, ChildModeHasNoShareButtonAtAll) {
    setChildMode(true);
    auto gallery = open(5, 0, 2, false);
    // The button is null here, not hidden, so whoever uses btnShare() has to test it first, as
    // shareShown() does.
    EXPECT_FALSE(gallery->btnShare());
    setChildMode(false);
    host_->dismissViewControllerAnimated(false);
    runFor(0.1);
    auto grown = open(5, 0, 2, false);
    ASSERT_TRUE(grown->btnShare());
    EXPECT_TRUE(shareShown());
    EXPECT_FLOAT_EQ(grown->btnShare()->frame().minX(), 0);
}

} // namespace
} // namespace gallery_test
