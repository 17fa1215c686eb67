#pragma once

// QZPuzzleGalleryViewController: the puzzle picture gallery, presented modally. Its opener sets
// the properties before presenting it.
//
// On its first appearance with revealNewPuzzlePartsOnFirstAppear, new parts of the picture in
// progress are revealed and the before-reveal block runs with the gallery and whether that
// completed (unlocked) the picture. Closing saves the page seen and runs the close block once; the
// opener dismisses the gallery. Main thread only.

#include "shell/QZViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
}
class QZPuzzleGallerySharingFactory;
class QZPuzzleManager;
class QZTuftinPuzzleUnlockHelper;

class QZPuzzleGalleryViewController : public QZViewController {
public:
    using CloseBlock = std::function<void()>;
    using BeforeRevealBlock =
        std::function<void(const std::shared_ptr<QZPuzzleGalleryViewController>& gallery, bool unlockedNow)>;

    static std::shared_ptr<QZPuzzleGalleryViewController> create() {
        return std::make_shared<QZPuzzleGalleryViewController>();
    }
    std::string className() const override { return "QZPuzzleGalleryViewController"; }

    const std::shared_ptr<QZPuzzleManager>& puzzleManager() const { return puzzleManager_; }
    void setPuzzleManager(std::shared_ptr<QZPuzzleManager> manager) { puzzleManager_ = std::move(manager); }
    const std::shared_ptr<QZPuzzleGallerySharingFactory>& puzzleGallerySharingFactory() const {
        return sharingFactory_;
    }
    void setPuzzleGallerySharingFactory(std::shared_ptr<QZPuzzleGallerySharingFactory> factory) {
        sharingFactory_ = std::move(factory);
    }
    const std::shared_ptr<QZTuftinPuzzleUnlockHelper>& puzzleUnlockHelper() const { return unlockHelper_; }
    void setPuzzleUnlockHelper(std::shared_ptr<QZTuftinPuzzleUnlockHelper> helper) {
        unlockHelper_ = std::move(helper);
    }
    // Seconds between two showings of the tutorial movie.
    double maxInstructionsVideoTimePassed() const { return maxInstructionsVideoTimePassed_; }
    void setMaxInstructionsVideoTimePassed(double seconds) { maxInstructionsVideoTimePassed_ = seconds; }
    const std::shared_ptr<platform::Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<platform::Image> image) { backgroundImage_ = std::move(image); }
    bool revealNewPuzzlePartsOnFirstAppear() const { return revealOnFirstAppear_; }
    void setRevealNewPuzzlePartsOnFirstAppear(bool reveal) { revealOnFirstAppear_ = reveal; }
    void setOnCloseBlock(CloseBlock block) { onClose_ = std::move(block); }
    void setBeforePuzzlePartsRevealBlock(BeforeRevealBlock block) { beforeReveal_ = std::move(block); }

    void viewDidAppear(bool animated) override;

    // The picture page shown: the page last seen until the user turns to another.
    unsigned currentPage() const;
    void showPage(unsigned page) { currentPage_ = page; }
    // Parts revealed at the first appearance (0 when none were).
    unsigned revealedOnAppear() const { return revealedOnAppear_; }

    // The user closes the gallery.
    void close();

private:
    std::shared_ptr<QZPuzzleManager> puzzleManager_;
    std::shared_ptr<QZPuzzleGallerySharingFactory> sharingFactory_;
    std::shared_ptr<QZTuftinPuzzleUnlockHelper> unlockHelper_;
    double maxInstructionsVideoTimePassed_ = 0;
    std::shared_ptr<platform::Image> backgroundImage_;
    bool revealOnFirstAppear_ = false;
    CloseBlock onClose_;
    BeforeRevealBlock beforeReveal_;
    bool didAppear_ = false;
    bool closed_ = false;
    unsigned revealedOnAppear_ = 0;
    std::optional<unsigned> currentPage_;
};
