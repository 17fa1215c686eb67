// The puzzle gallery as its opener uses it: the reveal on first appearance and the close.

#include "ScreensFixture.h"

#include "../CountingPuzzleData.h"
#include "minigames/puzzles/QZPuzzleGallerySharingFactory.h"
#include "minigames/puzzles/QZPuzzleGalleryViewController.h"
#include "minigames/puzzles/QZTuftinPuzzleUnlockHelper.h"

namespace minigames_test {
namespace {

// Builds galleries over counting puzzle data and records their callbacks as strings in call order.
// The data outlives each gallery, so what a gallery reveals or saves is still there when a test
// looks.
class PuzzleGalleryTest : public ScreensFixture {
protected:
    std::shared_ptr<QZPuzzleGalleryViewController> makeGallery(bool reveal) {
        auto manager = std::make_shared<QZPuzzleManager>();
        manager->setData(data_);
        auto gallery = QZPuzzleGalleryViewController::create();
        gallery->setPuzzleManager(manager);
        gallery->setPuzzleGallerySharingFactory(QZPuzzleGallerySharingFactory::create());
        gallery->setPuzzleUnlockHelper(QZTuftinPuzzleUnlockHelper::initWithCharacterStatus(status_));
        gallery->setMaxInstructionsVideoTimePassed(30.0);
        gallery->setRevealNewPuzzlePartsOnFirstAppear(reveal);
        gallery->setOnCloseBlock([this] { events_.push_back("close"); });
        // The flag tells whether this reveal completed a picture, and the recorded text keeps the
        // two outcomes apart. The gallery is kept so a test can check that the block was handed
        // the one it presented.
        gallery->setBeforePuzzlePartsRevealBlock(
            [this](const std::shared_ptr<QZPuzzleGalleryViewController>& g, bool unlockedNow) {
                events_.push_back(unlockedNow ? "reveal, unlocked" : "reveal");
                revealedBy_ = g;
            });
        return gallery;
    }
    void present(const std::shared_ptr<QZPuzzleGalleryViewController>& gallery) {
        root_->presentViewController(gallery, true);
        runFor(1);
    }

    std::shared_ptr<CountingPuzzleData> data_ = std::make_shared<CountingPuzzleData>(2, 3);
    std::vector<std::string> events_;
    std::shared_ptr<QZPuzzleGalleryViewController> revealedBy_;
};

// Each case sets the progress, presents a new gallery and compares the events and the unlocked
// count, then has the gallery appear again to show that it reveals once.
TEST_F(PuzzleGalleryTest, TheFirstAppearanceRevealsPartsWhenAskedAndTellsWhetherThePictureCompleted) {
    struct Case {
        const char* name;
        bool reveal;
        unsigned unlocked;
        unsigned mask;
        std::vector<std::string> events;
        unsigned unlockedAfter;
    };
    // In the third case 0x1FF is nine parts and ~0x10 takes one away, so eight are shown;
    // revealing the ninth completes the picture and unlocked goes from 1 to 2.
    const Case cases[] = {
        {"not asked", false, 0, 0, {}, 0},
        {"parts of a picture", true, 1, 0, {"reveal"}, 1},
        {"the last part completes it", true, 1, 0x1FF & ~0x10u, {"reveal, unlocked"}, 2},
        {"nothing left to reveal", true, 6, 0, {}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data_->unlocked = c.unlocked;
        data_->revealed = c.mask;
        events_.clear();
        // Lets go of the gallery of the pass before, which this pointer would otherwise keep
        // alive.
        revealedBy_.reset();
        auto gallery = makeGallery(c.reveal);
        present(gallery);
        EXPECT_EQ(events_, c.events);
        EXPECT_EQ(data_->unlocked, c.unlockedAfter);
        if (!c.events.empty()) {
            EXPECT_EQ(revealedBy_, gallery);
            EXPECT_GE(gallery->revealedOnAppear(), 1u);
        }
        // A later appearance reveals nothing more.
        const unsigned mask = data_->revealed;
        // Called directly and without a new presentation, so it is the same gallery that appears
        // twice.
        gallery->viewDidAppear(false);
        EXPECT_EQ(data_->revealed, mask);
        EXPECT_EQ(events_.size(), c.events.size());
        root_->dismissViewControllerAnimated(false);
        runFor(1);
    }
}

TEST_F(PuzzleGalleryTest, ClosingSavesThePageSeenThenRunsTheCloseBlockOnce) {
    data_->unlocked = 5;
    data_->page = 3;
    auto gallery = makeGallery(false);
    present(gallery);
    EXPECT_EQ(gallery->currentPage(), 3u);
    gallery->buttonForward();
    runFor(0.5);
    EXPECT_EQ(gallery->currentPage(), 4u);
    // Replaces the block set by makeGallery, so "close" is recorded here. Checking inside the
    // block proves the order: a save made after it would still show page 3 and no saves.
    gallery->setOnCloseBlock([this] {
        events_.push_back("close");
        EXPECT_EQ(data_->page, 4u) << "saved before the block runs";
        EXPECT_EQ(data_->saves, 1);
    });
    gallery->touchClose();
    // The second touch must neither save nor run the block again.
    gallery->touchClose();
    EXPECT_EQ(events_, std::vector<std::string>{"close"});
    EXPECT_EQ(data_->saves, 1);
    EXPECT_EQ(std::dynamic_pointer_cast<QZTuftinPuzzleUnlockHelper>(gallery->puzzleUnlockHelper())->characterStatus(),
              status_);
    EXPECT_DOUBLE_EQ(gallery->maxInstructionsVideoTimePassed(), 30.0);
}

} // namespace
} // namespace minigames_test
