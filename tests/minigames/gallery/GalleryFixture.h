#pragma once

// The puzzle gallery's fixture: the puzzle pages' fixture (home, store simulator with the
// unlock-all pack, status, reachability switch, bundle) with a gallery made as the scene makes it,
// presented over the host, and the blocks it runs written down in order.

#include "../pages/PagesFixture.h"

#include "marketing/rate/QZRateApp.h"
#include "marketing/rate/QZRateThisAppView.h"
#include "minigames/QZPuzzleData.h"
#include "minigames/puzzles/QZPageOfControl.h"
#include "minigames/puzzles/QZPuzzleGalleryButton.h"
#include "minigames/puzzles/QZPuzzleGallerySharingFactory.h"
#include "minigames/puzzles/QZPuzzleGalleryViewController.h"
#include "minigames/puzzles/QZPuzzleGalleryPuzzleView.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/widgets/QZBiggerButton.h"

#include "platform/audio/SoundEffects.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/ImageView.h"

#include <string>
#include <vector>

namespace gallery_test {

class GalleryFixture : public pages_test::PagesFixture {
protected:
    static constexpr unsigned kPages = 65;
    static constexpr unsigned kAllBits = 0xFFFFFFFFu;

    void TearDown() override {
        if (gallery_ && host_->presentedViewController())
            host_->dismissViewControllerAnimated(false);
        runFor(0.5);
        gallery_.reset();
        platform::SoundEffects::resetForTesting();
        PagesFixture::TearDown();
    }

    // Progress, page seen, made and presented; the first appearance has run when it returns.
    std::shared_ptr<QZPuzzleGalleryViewController> open(unsigned unlocked, unsigned mask, unsigned seen, bool reveal) {
        setProgress(unlocked, mask);
        status_->setLastPageSeen(seen);
        gallery_ = QZPuzzleGalleryViewController::create();
        gallery_->setPuzzleManager(status_->puzzleManager());
        gallery_->setPuzzleGallerySharingFactory(QZPuzzleGallerySharingFactory::create());
        gallery_->setPuzzleUnlockHelper(helper_);
        gallery_->setMaxInstructionsVideoTimePassed(30);
        gallery_->setBackgroundImage(imageNamed("puzzle_background.jpg"));
        gallery_->setRevealNewPuzzlePartsOnFirstAppear(reveal);
        gallery_->setOnCloseBlock([this] {
            blocks.push_back("close");
            host_->dismissViewControllerAnimated(false);
        });
        gallery_->setBeforePuzzlePartsRevealBlock(
            [this](const std::shared_ptr<QZPuzzleGalleryViewController>&, bool completed) {
                blocks.push_back(completed ? "before YES" : "before NO");
            });
        gallery_->setAfterPuzzlePartsRevealBlock(
            [this](const std::shared_ptr<QZPuzzleGalleryViewController>&, bool completed) {
                blocks.push_back(completed ? "after YES" : "after NO");
            });
        host_->presentViewController(gallery_, false);
        runFor(0.1);
        return gallery_;
    }
    // Long enough for any reveal to end (the completing one takes about 2.4 s).
    void settle() { runFor(3); }

    std::shared_ptr<QZPuzzleGalleryPuzzleView> page() const { return gallery_->puzzleView(gallery_->currentPage()); }
    static bool shownAndEnabled(const std::shared_ptr<platform::Button>& button) {
        return button && !button->isHidden() && button->isEnabled();
    }
    static bool hiddenAndDisabled(const std::shared_ptr<platform::Button>& button) {
        return button && button->isHidden() && !button->isEnabled();
    }
    bool controlsShown() const {
        return shownAndEnabled(gallery_->btnClose()) && shownAndEnabled(gallery_->pageCounter()->btnBack()) &&
               shownAndEnabled(gallery_->pageCounter()->btnForward());
    }
    bool controlsHidden() const {
        return hiddenAndDisabled(gallery_->btnClose()) && hiddenAndDisabled(gallery_->pageCounter()->btnBack()) &&
               hiddenAndDisabled(gallery_->pageCounter()->btnForward());
    }
    // No page offers UNLOCK or UNLOCK ALL.
    bool unlockButtonsHidden() const {
        for (unsigned p : gallery_->loadedPages())
            if (!gallery_->puzzleView(p)->btnUnlock()->isHidden() || !gallery_->puzzleView(p)->btnUnlockAll()->isHidden())
                return false;
        return true;
    }
    bool shareShown() const { return gallery_->btnShare() && !gallery_->btnShare()->isHidden(); }
    // The arrows of the page control, as a finger presses them.
    void back() { gallery_->pageCounter()->btnBack()->sendActionsForControlEvents(platform::ControlEvent::touchDown); }
    void forward() {
        gallery_->pageCounter()->btnForward()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    }
    // The page's picture shows whole: the page's image is its original picture.
    static bool wholePicture(const QZPuzzleGalleryPuzzleView& view) {
        return view.imageView()->image() && view.imageView()->image() == view.originalImage();
    }
    static platform::Point onScreen(const platform::View& view, std::optional<platform::Point> point = {}) {
        return view.convertPointToView(point.value_or(view.bounds().center()), nullptr);
    }

    // A grid that offers rating (with the pack table of the pages' fixture).
    void allowRating() {
        const std::string grid = std::string(R"({"rateAppUrl": "https://rate.example/%@", "iapuPacks": [{"id": ")") +
                                 kSmall + R"(", "price": "0.99", "items": [{"name": "toothpaste", "amount": "10"}]}, {"id": ")" +
                                 kUnlock + R"(", "price": "1.99", "items": [{"name": "unlockAllPuzzles", "amount": "1"}]}]})";
        RiduZoviRido::sharedRiduZoviRido()->updateAppsGridWithJSONStr(grid, true);
        setInternet(true);
    }
    std::shared_ptr<QZRateThisAppView> rateDialog() const { return QZRateApp::sharedRateApp()->rateView(); }
    // The dialog's close button, by touch.
    void closeRateDialog() {
        auto panel = rateDialog();
        ASSERT_TRUE(panel);
        platform::tapAt(window(), onScreen(*panel->btnClose()));
        runFor(1);
    }

    std::shared_ptr<QZPuzzleGalleryViewController> gallery_;
    std::vector<std::string> blocks;
};

} // namespace gallery_test
