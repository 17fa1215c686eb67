#pragma once

// QZPuzzleGalleryViewController: the puzzle picture gallery, presented modally. One page per
// picture in a paged strip that wraps around (the arrows of the page control go from the first
// page to the last and back without animation); at most three page views live at a time, the
// current one and its two neighbours. Its opener sets the properties before presenting it.
//
// On its first appearance with revealNewPuzzlePartsOnFirstAppear, new parts of the picture in
// progress are revealed on its page; while the reveal plays the close, share and unlock buttons and
// the arrows are hidden. The before-reveal block runs as the reveal starts with whether it completed
// the picture, the after-reveal block when it ends. A completed page offers PLAY (the jigsaw) and,
// outside child mode, the share button; the page in progress UNLOCK, later pages UNLOCK ALL.
//
// Closing asks for a rating first when enough parts were revealed (the rate dialog's end closes
// the gallery), stops the sound effects, saves the page seen and runs the close block once; the
// opener dismisses the gallery. A launch back from a social sign-on reopens the share screen of
// the page saved before leaving. Main thread only; blocks run on the main thread.

#include "marketing/rate/QZRateThisApp.h"
#include "minigames/puzzles/QZPuzzleGalleryPuzzleView.h"
#include "minigames/puzzles/QZPuzzleUnlockPopupDelegate.h"
#include "minigames/puzzles/QZWardrobePageControl.h"
#include "shell/QZViewController.h"

#include "platform/ui/views/ScrollView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
class Image;
class ImageView;
} // namespace platform
class QZBiggerButton;
class QZPuzzleGallerySharingFactory;
class QZPuzzleManager;
class QZPuzzleUnlockHelper;
class QZPuzzleUnlockPopup;
class QZSharingViewController;
class QZVideoInstructionsControl;

class QZPuzzleGalleryViewController : public QZViewController,
                                      public platform::ScrollViewDelegate,
                                      public QZPuzzleGalleryPuzzleViewDelegate,
                                      public QZPuzzleUnlockPopupDelegate,
                                      public QZWardrobePageControlDelegate,
                                      public QZRateAppDelegate {
public:
    using CloseBlock = std::function<void()>;
    // The gallery and whether the reveal (or the jigsaw's unlock) completed a picture.
    using RevealBlock =
        std::function<void(const std::shared_ptr<QZPuzzleGalleryViewController>& gallery, bool unlockedNow)>;
    using BeforeRevealBlock = RevealBlock;

    // The user-defaults key of the revealed-part count at the last rate prompt.
    static constexpr const char* kRatePuzzleKey = "kRatePuzzle";
    static constexpr unsigned kFirstRateThreshold = 3;
    static constexpr unsigned kSecondRateThreshold = 12;
    static constexpr unsigned kNeverThreshold = 999999;
    static constexpr double kPopupFade = 0.5;

    // The gallery, observing the application's becoming active for its lifetime.
    static std::shared_ptr<QZPuzzleGalleryViewController> create();
    ~QZPuzzleGalleryViewController() override;
    std::string className() const override { return "QZPuzzleGalleryViewController"; }

    // ---- properties, set before presenting
    const std::shared_ptr<QZPuzzleManager>& puzzleManager() const { return puzzleManager_; }
    void setPuzzleManager(std::shared_ptr<QZPuzzleManager> manager) { puzzleManager_ = std::move(manager); }
    const std::shared_ptr<QZPuzzleGallerySharingFactory>& puzzleGallerySharingFactory() const {
        return sharingFactory_;
    }
    void setPuzzleGallerySharingFactory(std::shared_ptr<QZPuzzleGallerySharingFactory> factory) {
        sharingFactory_ = std::move(factory);
    }
    const std::shared_ptr<QZPuzzleUnlockHelper>& puzzleUnlockHelper() const { return unlockHelper_; }
    void setPuzzleUnlockHelper(std::shared_ptr<QZPuzzleUnlockHelper> helper) { unlockHelper_ = std::move(helper); }
    // Seconds between two showings of the tutorial movie.
    double maxInstructionsVideoTimePassed() const { return maxInstructionsVideoTimePassed_; }
    void setMaxInstructionsVideoTimePassed(double seconds) { maxInstructionsVideoTimePassed_ = seconds; }
    const std::shared_ptr<platform::Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<platform::Image> image) { backgroundImage_ = std::move(image); }
    bool revealNewPuzzlePartsOnFirstAppear() const { return revealOnFirstAppear_; }
    void setRevealNewPuzzlePartsOnFirstAppear(bool reveal) { revealOnFirstAppear_ = reveal; }
    void setOnCloseBlock(CloseBlock block) { onClose_ = std::move(block); }
    void setBeforePuzzlePartsRevealBlock(RevealBlock block) { beforeReveal_ = std::move(block); }
    void setAfterPuzzlePartsRevealBlock(RevealBlock block) { afterReveal_ = std::move(block); }
    bool hasOnCloseBlock() const { return static_cast<bool>(onClose_); }
    bool hasRevealBlocks() const { return beforeReveal_ || afterReveal_; }

    // ---- the screen
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Every page slot back to empty.
    void initPuzzleViews();
    // The reveal of the current page to the mask (all bits: the whole picture).
    void revealCurrentPuzzleForParts(unsigned mask);
    void updateViewForPage(unsigned page);
    void updateUnlockButton(bool hideAll);
    // The page and its two neighbours loaded; the pages two away dropped.
    void loadPagesForPage(unsigned page);
    void loadScrollViewWithPage(unsigned page);
    void changePageManually(unsigned page, bool animated);
    void processNotificationBecameActive();
    unsigned currentPage() const;
    // Every part revealed so far: 9 per completed picture and the parts of the one in progress.
    unsigned getRevealedParts() const;
    // Shows the rate dialog when due; true when it did.
    bool rateApp();
    void touchClose();
    void touchShare();
    std::shared_ptr<platform::Image> createPuzzleImage();
    void openSharing();
    void onSharingViewClose(const std::shared_ptr<QZSharingViewController>& sharing);
    void onUnlockAllPuzzles();

    // ---- captions
    std::string getCaptionForPage(unsigned page) const;
    std::optional<std::string> getPathForCaption(unsigned pack) const;
    // The caption of entry `image` for `language` in a caption file's text; "" for anything that is
    // not the expected shape.
    static std::string captionFromText(const std::string& text, unsigned image, const std::string& language);
    // The user's language as caption files key it: "pt" and "zh" for their variants.
    static std::string captionLanguage(const std::string& language);

    // ---- delegates
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(platform::ScrollView& scrollView) override;
    void onShowInstructions() override;
    void onGameButtonPress() override;
    void onUnlockButtonPress() override;
    void onUnlockAllButtonPress() override;
    void onUnlockPuzzlePopupClose(const std::shared_ptr<QZPuzzleUnlockPopup>& popup) override;
    void didUnlockPuzzlePopup(const std::shared_ptr<QZPuzzleUnlockPopup>& popup, unsigned result) override;
    bool buttonBack() override;
    bool buttonForward() override;
    void userFinishedRatingApp() override;

    // ---- state, for tests and tools
    unsigned numberOfPages() const { return numberOfPages_; }
    bool isScrollingInProgress() const { return isScrollingInProgress_; }
    // Parts revealed at the first appearance (0 when none were).
    unsigned revealedOnAppear() const { return revealedOnAppear_; }
    const std::shared_ptr<platform::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<QZWardrobePageControl>& pageCounter() const { return pageCounter_; }
    const std::shared_ptr<platform::Button>& btnShare() const { return btnShare_; }
    const std::shared_ptr<QZBiggerButton>& btnClose() const { return btnClose_; }
    // The page's view, or null when it is not loaded.
    std::shared_ptr<QZPuzzleGalleryPuzzleView> puzzleView(unsigned page) const;
    // The loaded pages, ascending.
    std::vector<unsigned> loadedPages() const;
    const std::shared_ptr<QZPuzzleUnlockPopup>& unlockPopup() const { return unlockPopup_; }
    const std::shared_ptr<QZVideoInstructionsControl>& tutorial() const { return tutorial_; }
    double lastTutorialShow() const { return lastTutorialShow_; }

private:
    struct Layout {
        double scrollTop;
        double scrollHeight;
        double pageControlHeight;
        double pageControlDistance;
        double closeWidening;
        double shareX;
    };
    static Layout layout();
    std::shared_ptr<QZPuzzleGalleryViewController> self();
    // p + n - k, mod n, on values that cannot wrap below zero.
    unsigned neighbour(unsigned page, int offset) const;
    void setControlsShown(bool shown);
    void saveLastPageSeen();
    void runRevealBlock(const RevealBlock& block, bool completed);

    std::uint32_t numberOfPages_ = 0;
    bool isScrollingInProgress_ = false;
    bool revealOnFirstAppear_ = false;
    std::shared_ptr<QZPuzzleManager> puzzleManager_;
    std::shared_ptr<QZPuzzleGallerySharingFactory> sharingFactory_;
    std::shared_ptr<QZPuzzleUnlockHelper> unlockHelper_;
    CloseBlock onClose_;
    RevealBlock beforeReveal_;
    RevealBlock afterReveal_;
    std::shared_ptr<platform::Image> backgroundImage_;
    std::shared_ptr<platform::ImageView> backgroundView_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<QZWardrobePageControl> pageCounter_;
    std::vector<std::shared_ptr<QZPuzzleGalleryPuzzleView>> puzzleViews_;
    std::shared_ptr<platform::Button> btnShare_;
    std::shared_ptr<QZBiggerButton> btnClose_;
    double maxInstructionsVideoTimePassed_ = 0;
    double lastTutorialShow_ = 0;

    bool didAppear_ = false;
    unsigned revealedOnAppear_ = 0;
    std::uint64_t becameActiveToken_ = 0;
    std::shared_ptr<QZPuzzleUnlockPopup> unlockPopup_;
    std::shared_ptr<QZVideoInstructionsControl> tutorial_;
};
