// The gallery's first page, its reveal on the first appearance and its paging.

#include "GalleryFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/app/Application.h"

namespace gallery_test {
namespace {

class GalleryPagesTest : public GalleryFixture {};

TEST_F(GalleryPagesTest, TheFirstPageFollowsTheProgressAndThePageSeen) {
    struct Case {
        const char* name;
        unsigned unlocked, mask, seen;
        bool reveal;
        unsigned page;
        bool revealed; // parts were revealed on the first appearance
    };
    const Case cases[] = {
        {"3 completed, seen 1", 3, 0, 1, false, 1, false},
        {"3 completed, seen 7", 3, 0, 7, false, 2, false},
        {"one completed", 1, 0, 0, false, 0, false},
        {"none completed", 0, 0x11, 5, false, 0, false},
        {"reveal with 64 of 65 completed", 64, 0, 3, true, 64, true},
        {"reveal of the picture at 10", 10, 0x3, 2, true, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        blocks.clear();
        auto gallery = open(c.unlocked, c.mask, c.seen, c.reveal);
        EXPECT_EQ(gallery->numberOfPages(), kPages);
        EXPECT_EQ(gallery->currentPage(), c.page);
        EXPECT_EQ(gallery->pageCounter()->pageLabel()->text(), std::to_string(c.page + 1) + " / 65");
        EXPECT_FLOAT_EQ(gallery->scrollView()->contentOffset().x, gallery->scrollView()->bounds().size.width * c.page);
        EXPECT_EQ(gallery->revealedOnAppear() > 0, c.revealed);
        EXPECT_FALSE(gallery->revealNewPuzzlePartsOnFirstAppear()) << "cleared by the first appearance";
        if (c.revealed) {
            EXPECT_TRUE(controlsHidden()) << "nothing to press while the picture changes";
            EXPECT_FALSE(shareShown());
            EXPECT_TRUE(unlockButtonsHidden());
            EXPECT_EQ(blocks, std::vector<std::string>{"before NO"});
        }
        settle();
        EXPECT_TRUE(controlsShown()) << "the view is updated for the page";
        EXPECT_EQ(shareShown(), c.page < c.unlocked) << "sharing only a completed picture";
        EXPECT_EQ(page()->parts(), QZPuzzleManager::partsNumberToArray(
                                       c.page < status_->unlockedPuzzles() ? 0x1FF : status_->revealedPuzzleParts()));
        if (c.revealed) {
            EXPECT_EQ(blocks, (std::vector<std::string>{"before NO", "after NO"}));
        }
        host_->dismissViewControllerAnimated(false);
        runFor(0.1);
    }
}

TEST_F(GalleryPagesTest, ARevealThatCompletesThePictureShowsItWholeThenPlayThenShare) {
    // Eight parts shown: whatever is drawn, the last one completes the picture.
    auto gallery = open(4, 0x1FF & ~0x20u, 0, true);
    ASSERT_EQ(gallery->currentPage(), 4u);
    EXPECT_EQ(blocks, std::vector<std::string>{"before YES"}) << "told at once, while the animation plays";
    EXPECT_EQ(status_->unlockedPuzzles(), 5u);
    EXPECT_FALSE(shareShown());
    runFor(1.9); // the three blinks
    EXPECT_FALSE(shareShown()) << "not before the reveal ends";
    settle();
    EXPECT_TRUE(wholePicture(*page()));
    EXPECT_FALSE(page()->btnGame()->isHidden()) << "PLAY";
    EXPECT_FALSE(page()->pictureFrame()->isHidden());
    EXPECT_TRUE(shareShown());
    EXPECT_TRUE(controlsShown());
    EXPECT_EQ(blocks, (std::vector<std::string>{"before YES", "after YES"}));
    // The next page is now the one in progress and offers UNLOCK.
    forward();
    runFor(0.5);
    EXPECT_FALSE(page()->btnUnlock()->isHidden());
}

// With the reveal asked for but no picture left in progress (the unlock-all pack bought after the
// day's tasks), the buttons hidden at load come back instead of shutting the user in.
TEST_F(GalleryPagesTest, WithNothingLeftToRevealTheCloseButtonAndArrowsComeBack) {
    auto gallery = open(kPages, 0, 7, true);
    EXPECT_EQ(gallery->currentPage(), kPages - 1);
    EXPECT_EQ(gallery->revealedOnAppear(), 0u);
    EXPECT_TRUE(blocks.empty());
    EXPECT_TRUE(controlsShown());
    EXPECT_TRUE(shareShown());
    gallery->btnClose()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    EXPECT_EQ(blocks, std::vector<std::string>{"close"});
}

TEST_F(GalleryPagesTest, AtMostThreePagesLiveAndTheArrowsWrapAroundWithoutAnimation) {
    auto gallery = open(3, 0, 0, false);
    ASSERT_EQ(gallery->currentPage(), 0u);
    EXPECT_EQ(gallery->loadedPages(), (std::vector<unsigned>{0, 1, 64}));

    back();
    EXPECT_FALSE(gallery->isScrollingInProgress()) << "the jump to the last page is not animated";
    EXPECT_EQ(gallery->currentPage(), 64u);
    EXPECT_EQ(gallery->loadedPages(), (std::vector<unsigned>{0, 63, 64}));
    forward();
    EXPECT_EQ(gallery->currentPage(), 0u);
    EXPECT_FALSE(gallery->isScrollingInProgress());

    // An animated step: a second press before the scroll ends is ignored.
    forward();
    EXPECT_TRUE(gallery->isScrollingInProgress());
    EXPECT_EQ(gallery->currentPage(), 1u);
    forward();
    back();
    EXPECT_EQ(gallery->currentPage(), 1u);
    runFor(0.1);
    EXPECT_FALSE(gallery->isScrollingInProgress());

    // A whole round forward and back: never more than three page views.
    std::size_t most = 0;
    for (unsigned i = 0; i < kPages + 2; ++i) {
        forward();
        runFor(0.05);
        most = std::max(most, gallery->loadedPages().size());
        std::size_t onScreen = 0;
        for (const auto& sub : gallery->scrollView()->subviews())
            onScreen += std::dynamic_pointer_cast<QZPuzzleGalleryPuzzleView>(sub) != nullptr;
        most = std::max(most, onScreen);
    }
    EXPECT_EQ(gallery->currentPage(), 3u);
    for (unsigned i = 0; i < kPages; ++i) {
        back();
        runFor(0.05);
        most = std::max(most, gallery->loadedPages().size());
    }
    EXPECT_EQ(gallery->currentPage(), 3u);
    EXPECT_EQ(most, 3u);
}

TEST_F(GalleryPagesTest, ADragTurnsThePageAndBecomingActiveRealignsTheStrip) {
    auto gallery = open(10, 0, 5, false);
    ASSERT_EQ(gallery->currentPage(), 5u);
    const double w = gallery->scrollView()->bounds().size.width;
    // A finger drags the strip most of a page to the left.
    platform::dragAlong(window(), {{260, 240}, {40, 240}}, 0.3);
    runFor(1);
    EXPECT_EQ(gallery->currentPage(), 6u);
    EXPECT_EQ(gallery->loadedPages(), (std::vector<unsigned>{5, 6, 7}));
    EXPECT_FLOAT_EQ(gallery->scrollView()->contentOffset().x, w * 6);

    // While the strip still settles after a flick, the arrows are ignored.
    platform::dragAlong(window(), {{200, 240}, {120, 240}}, 0.1);
    ASSERT_TRUE(gallery->scrollView()->isDecelerating());
    const unsigned settling = gallery->currentPage();
    forward();
    back();
    EXPECT_FALSE(gallery->isScrollingInProgress());
    EXPECT_EQ(gallery->currentPage(), settling);
    runFor(1);
    EXPECT_EQ(gallery->currentPage(), 7u) << "the flick's page";
    EXPECT_FLOAT_EQ(gallery->scrollView()->contentOffset().x, w * 7);
    back();
    runFor(0.5);
    EXPECT_EQ(gallery->currentPage(), 6u) << "the arrows work again once it rests";

    // Left between two pages (as after an interruption), the strip is put back on the page.
    gallery->scrollView()->setContentOffset({w * 6 + 40, 0});
    platform::NotificationCenter::defaultCenter().post(platform::kApplicationDidBecomeActiveNotification,
                                                                      nullptr);
    runFor(0.1);
    EXPECT_FLOAT_EQ(gallery->scrollView()->contentOffset().x, w * 6);
    EXPECT_EQ(gallery->currentPage(), 6u);
}

} // namespace
} // namespace gallery_test
