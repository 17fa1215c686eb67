#pragma once

// QZPuzzleGalleryPuzzleView: one page of the puzzle gallery: the picture as far as its 3 x 3
// parts are revealed, the grid of hidden parts, a frame around a complete picture, the caption and
// the PLAY, UNLOCK and UNLOCK ALL buttons (on one spot at the bottom). A complete page shows the
// whole picture with its frame and PLAY; an empty one the grid only; the picture in progress shows
// the shared masked picture (kept in MinigamesGlobals by picture path and part mask) under the
// grid. fadeIn plays the reveal on the clock and answers at once. Taps on the picture go to the
// delegate (not retained). Main thread only.

#include "minigames/QZPuzzleManager.h"

#include "platform/ui/views/Control.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Button;
class Image;
class ImageView;
} // namespace platform
class QZLabel;
class QZPuzzleGalleryButton;

class QZPuzzleGalleryPuzzleViewDelegate {
public:
    virtual ~QZPuzzleGalleryPuzzleViewDelegate() = default;
    virtual void onShowInstructions() = 0;
    virtual void onGameButtonPress() = 0;
    virtual void onUnlockButtonPress() = 0;
    virtual void onUnlockAllButtonPress() = 0;
};

class QZPuzzleGalleryPuzzleView : public platform::Control {
public:
    using PartArray = QZPuzzleManager::PartArray;
    using RevealCompletion = std::function<void(bool unlocked)>;

    // Reveal timings, seconds.
    static constexpr double kBlinkIn = 0.3, kBlinkBack = 1.2, kBlinkAgain = 0.22, kCompleteFade = 0.66;
    static constexpr const char* kPartSound = "puzzle_part";
    static constexpr const char* kCompleteSound = "puzzle_complete";

    static std::shared_ptr<QZPuzzleGalleryPuzzleView> initWithFrame(const platform::Rect& frame,
                                                                    const std::string& imagePath, const PartArray& parts,
                                                                    const std::string& caption);
    std::string className() const override { return "QZPuzzleGalleryPuzzleView"; }

    void checkIfUnlocked();
    // Corners rounded to the device's corner size, no border.
    std::shared_ptr<platform::Image> roundImage(const std::shared_ptr<platform::Image>& image) const;
    // The reveal of the new parts; answers at once whether the picture is now complete.
    bool fadeIn(const PartArray& parts, RevealCompletion completion);
    // The picture with only the revealed parts visible, in the shapes of their tiles.
    static std::shared_ptr<platform::Image> puzzleWithImagePath(const std::shared_ptr<platform::Image>& picture,
                                                                const PartArray& parts);
    // The picture where the mask is dark; a 3-unit strip along its bottom is cleared.
    static std::shared_ptr<platform::Image> maskImage(const std::shared_ptr<platform::Image>& picture,
                                                      const std::shared_ptr<platform::Image>& mask);
    // Drawn into a new bitmap of that pixel size at scale 1; orientation 3 (rotated right) is
    // drawn turned a quarter so the picture stands upright. Safe on any thread.
    static std::shared_ptr<platform::Image> scaleImage(const std::shared_ptr<platform::Image>& image, int width,
                                                       int height, int orientation = 0);
    // A tap at a point of the picture view.
    void touchPuzzle(platform::Point point);
    void touchGame();
    void touchUnlock();
    void touchUnlockAll();

    bool isEmpty() const { return empty_; }
    bool unlocked() const { return unlocked_; }
    std::shared_ptr<QZPuzzleGalleryPuzzleViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZPuzzleGalleryPuzzleViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<QZPuzzleGalleryButton>& btnGame() const { return btnGame_; }
    const std::shared_ptr<QZPuzzleGalleryButton>& btnUnlock() const { return btnUnlock_; }
    const std::shared_ptr<QZPuzzleGalleryButton>& btnUnlockAll() const { return btnUnlockAll_; }
    const PartArray& parts() const { return parts_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<platform::ImageView>& pictureFrame() const { return pictureFrame_; }
    const std::shared_ptr<platform::ImageView>& gridView() const { return gridView_; }
    const std::shared_ptr<QZLabel>& captionLabel() const { return captionLabel_; }
    const std::shared_ptr<platform::Image>& originalImage() const { return originalImage_; }
    const std::shared_ptr<platform::Button>& pictureButton() const { return pictureButton_; }

    // The tile origins of part k in picture points (before the retina doubling).
    static platform::Point tileOrigin(unsigned part, bool tablet);

private:
    void build(const std::string& caption);
    // The shared masked picture for this page's path and parts, made when it differs.
    std::shared_ptr<platform::Image> sharedMaskedPicture();
    void finishReveal(RevealCompletion completion);

    bool empty_ = false;
    bool unlocked_ = false;
    std::weak_ptr<QZPuzzleGalleryPuzzleViewDelegate> delegate_;
    std::shared_ptr<QZPuzzleGalleryButton> btnGame_;
    std::shared_ptr<QZPuzzleGalleryButton> btnUnlock_;
    std::shared_ptr<QZPuzzleGalleryButton> btnUnlockAll_;
    PartArray parts_{};
    std::string imagePath_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::ImageView> pictureFrame_;
    std::shared_ptr<platform::ImageView> gridView_;
    std::shared_ptr<QZLabel> captionLabel_;
    std::shared_ptr<platform::Image> originalImage_;
    std::shared_ptr<platform::Button> pictureButton_;
};
