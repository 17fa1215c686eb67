/*
 * Builds one page of the gallery and plays the animation that uncovers new parts of its picture.
 * The picture is loaded once and then shown whole, masked to its revealed parts or not at all,
 * depending on two flags derived from the parts array. The masked version sits in a single shared
 * slot, so a page made again with the same path and parts need not draw it anew. fadeIn changes
 * parts and flags at once, while the views follow in a chain of transitions that ends in the
 * caller's completion. The unlock buttons start hidden, and the page's owner shows them.
 */
#include "minigames/puzzles/QZPuzzleGalleryPuzzleView.h"

#include "minigames/MinigamesGlobals.h"
#include "minigames/puzzles/QZPuzzleGalleryButton.h"
#include "scene/animation/SoundAnimation.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/widgets/QZLabel.h"
#include "shell/foundation/QZUtils.h"

#include "platform/audio/SoundEffects.h"
#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRounding.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/controllers/ViewTransition.h"

#include <cmath>

namespace {

// The sizes and image names for one kind of device. pageDevice fills this by position, so a new
// field must go to the same place in its three lists.
struct PageDevice {
    bool tablet;
    bool retinaPhone;
    double nominalSide; // the picture's side in points when it cannot be loaded
    // Measured in units of the loaded picture, not of the view. On a retina phone the picture is
    // 600 wide and shown at 300, so 70 here looks like 35 points, close to the 33 of the plain
    // phone.
    double corner;
    double viewTopY;
    const char* grid;
    // Negative because the grid image begins above the page's top edge.
    double gridTopY;
    const char* frame;
    double captionMargin;
    double captionGap;
    double captionHeight;
    double captionFont;
};

PageDevice pageDevice() {
    const bool tablet = platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    if (tablet)
        return {true, false, 640, 70, 5, "Puzzle_Grid_ipad.png", -102, "puzzle_frame_ipad.png", 70, 15, 80, 30};
    if (QZUtils::isRetinaDisplay())
        return {false, true, 300, 70, 2, "Puzzle_Grid.png", -48, "puzzle_frame.png", 33, 5, 40, 22};
    return {false, false, 300, 33, 3, "Puzzle_Grid.png", -48, "puzzle_frame.png", 33, 5, 40, 22};
}

// Part origins in picture points, phone and tablet.
constexpr platform::Point kPhoneOrigins[9] = {{0, 0},     {100, 0},      {172.5, 0},  {0, 100.5},    {72.5, 100.5},
                                              {200.5, 72.5}, {0, 200}, {72.5, 200}, {200.5, 172.5}};
constexpr platform::Point kTabletOrigins[9] = {{0, 0},     {214, 0},     {368.5, 0}, {0, 214},  {155, 214},
                                               {427.5, 155}, {0, 427}, {155, 427}, {427, 368}};

double whole(double v) {
    return std::trunc(v);
}

void playSound(const char* name) {
    platform::SoundEffects::shared()->play(SoundAnimation::getSoundPath(name), 1, 0, 1);
}

// The picture button reports where its touch ended, in its own coordinates.
class PuzzlePictureButton : public platform::Button {
public:
    std::function<void(platform::Point)> onTap;

    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override {
        // The point is stored before the base class handles the touch, so an action sent from
        // there reads this touch and not the one before. An empty set leaves the old point in
        // place.
        if (!touches.empty())
            lastPoint_ = touches.front()->locationInView(this);
        platform::Button::touchesEnded(touches, event);
    }
    platform::Point lastPoint() const { return lastPoint_; }

private:
    platform::Point lastPoint_;
};

} // namespace

// Parts count row by row from 0 at the top left, so part 5 is the right one of the middle row. The
// remainder keeps a larger number inside the table.
platform::Point QZPuzzleGalleryPuzzleView::tileOrigin(unsigned part, bool tablet) {
    return tablet ? kTabletOrigins[part % 9] : kPhoneOrigins[part % 9];
}

std::shared_ptr<QZPuzzleGalleryPuzzleView> QZPuzzleGalleryPuzzleView::initWithFrame(const platform::Rect& frame,
                                                                                    const std::string& imagePath,
                                                                                    const PartArray& parts,
                                                                                    const std::string& caption) {
    // The order matters: build reads the bounds, the path and both flags, and it calls
    // shared_from_this, which needs an object already owned by a shared_ptr. That is why this work
    // is not done in a constructor.
    auto view = std::make_shared<QZPuzzleGalleryPuzzleView>();
    view->setFrame(frame);
    view->parts_ = parts;
    view->imagePath_ = imagePath;
    view->checkIfUnlocked();
    view->build(caption);
    return view;
}

// Derives both flags from parts_ and has to run after each change of it. Nine true parts give
// unlocked, nine false ones give empty, and a mixture leaves both flags false, which means the
// picture is in progress.
void QZPuzzleGalleryPuzzleView::checkIfUnlocked() {
    bool all = true, none = true;
    for (bool part : parts_) {
        all = all && part;
        none = none && !part;
    }
    unlocked_ = all;
    empty_ = none;
}

std::shared_ptr<platform::Image> QZPuzzleGalleryPuzzleView::roundImage(const std::shared_ptr<platform::Image>& image) const {
    if (!image)
        return nullptr;
    return platform::roundedCornerImage(image, static_cast<int>(pageDevice().corner), 0);
}

std::shared_ptr<platform::Image> QZPuzzleGalleryPuzzleView::scaleImage(const std::shared_ptr<platform::Image>& image,
                                                                       int width, int height, int orientation) {
    if (!image || width <= 0 || height <= 0)
        return nullptr;
    // At scale 1 one unit is one pixel, so the result measures exactly width by height. The source
    // is stretched to fill it, whatever its proportions.
    platform::Context context(platform::Size{static_cast<double>(width), static_cast<double>(height)}, 1);
    auto source = image->withScale(1);
    // The quarter turn sends a point (x, y) to (width - y, x). The shift by width brings the
    // turned picture back into the bitmap, and the rectangle swaps its sides because it is given
    // in turned coordinates. Without the shift the picture would land left of the visible area.
    if (orientation == 3) {
        // Stored on its side: turned a quarter clockwise it stands upright in the bitmap.
        context.translateBy(width, 0);
        context.rotateBy(M_PI / 2);
        context.drawImage(*source, platform::Rect::make(0, 0, height, width));
    } else {
        context.drawImage(*source, platform::Rect::make(0, 0, width, height));
    }
    return context.makeImage();
}

std::shared_ptr<platform::Image> QZPuzzleGalleryPuzzleView::maskImage(const std::shared_ptr<platform::Image>& picture,
                                                                      const std::shared_ptr<platform::Image>& mask) {
    if (!picture || !mask)
        return nullptr;
    auto masked = picture->masked(*mask);
    if (!masked)
        return nullptr;
    platform::Context context(*masked);
    const platform::Size size = masked->size();
    // The strip is measured in the masked picture's own units, so its top edge is at 597 in a
    // picture 600 high.
    context.clearRect(platform::Rect::make(0, size.height - 3, size.width, 3));
    return context.makeImage();
}

std::shared_ptr<platform::Image> QZPuzzleGalleryPuzzleView::puzzleWithImagePath(const std::shared_ptr<platform::Image>& picture,
                                                                                const PartArray& parts) {
    if (!picture)
        return nullptr;
    const PageDevice device = pageDevice();
    const platform::Size size = picture->size();
    // The mask gets the picture's size and scale so that the two cover each other exactly. It
    // starts white, which hides everything, and the tiles then darken the revealed parts.
    platform::Context context(size, picture->scale());
    context.setFillColor(platform::Color::white());
    context.fillRect(platform::Rect::make(0, 0, size.width, size.height));
    // Darken keeps the darker of the two pixels. Neighbouring tiles overlap where their shapes
    // interlock, and with normal drawing the light border of a later tile would cover the dark
    // area of an earlier one.
    context.setBlendMode(platform::BlendMode::darken);
    // Origins and tile sizes are in the points of a 300-point picture, but the retina phone works
    // on one of 600 units at scale 1. Part 4 therefore moves from (72.5, 100.5) to (145, 201).
    const double k = device.retinaPhone ? 2 : 1;
    for (unsigned part = 0; part < 9; ++part) {
        if (!parts[part])
            continue;
        // The file names count from 1, the parts from 0.
        auto tile = imageNamed(platform::format(device.tablet ? "Puzzle_Closed_0%d_ipad.jpg" : "Puzzle_Closed_0%d.jpg",
                                                static_cast<int>(part + 1)));
        if (!tile)
            continue; // a missing tile leaves its part hidden
        const platform::Point origin = tileOrigin(part, device.tablet);
        const platform::Size tileSize = tile->size();
        context.drawImage(*tile, platform::Rect::make(origin.x * k, origin.y * k, tileSize.width * k, tileSize.height * k));
    }
    return maskImage(picture, context.makeImage());
}

// The slot holds one picture for the whole gallery, and the path and part mask say whose it is. A
// different path, different parts or a stored null image makes a new entry that replaces the old
// one. A failed drawing is stored as null too, so the next call tries again.
std::shared_ptr<platform::Image> QZPuzzleGalleryPuzzleView::sharedMaskedPicture() {
    const unsigned mask = QZPuzzleManager::arrayToPartsNumber(parts_);
    auto& shared = MinigamesGlobals::shared().maskedPuzzlePicture;
    if (!shared || shared->path != imagePath_ || shared->mask != mask || !shared->image) {
        auto made = std::make_shared<MinigamesGlobals::MaskedPuzzlePicture>();
        made->path = imagePath_;
        made->mask = mask;
        made->image = puzzleWithImagePath(originalImage_, parts_);
        shared = made;
    }
    return shared->image;
}

void QZPuzzleGalleryPuzzleView::build(const std::string& caption) {
    const PageDevice device = pageDevice();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    // The button actions hold the page weakly. The page owns its buttons, so a strong reference in
    // them would form a cycle and the page would not be freed.
    std::weak_ptr<QZPuzzleGalleryPuzzleView> weak = std::static_pointer_cast<QZPuzzleGalleryPuzzleView>(shared_from_this());

    // Without a path or a readable file the picture stays null. The helpers below pass null on,
    // and the page is still laid out with the nominal size.
    auto picture = imagePath_.empty() ? nullptr : platform::Image::fromFile(imagePath_);
    if (picture && device.retinaPhone)
        picture = scaleImage(picture, 600, 600);
    originalImage_ = roundImage(picture);

    std::shared_ptr<platform::Image> shown;
    // An empty page gets no image, so the grid is all that shows in the picture's place.
    if (unlocked_)
        shown = originalImage_;
    else if (!empty_)
        shown = sharedMaskedPicture();

    platform::Size viewSize{device.nominalSide, device.nominalSide};
    if (originalImage_) {
        // The view takes the size of the prepared picture. On a retina phone 600 units become 300
        // points, so on a page 320 wide the view starts at x = 10.
        viewSize = originalImage_->size();
        if (device.retinaPhone)
            viewSize = {viewSize.width / 2, viewSize.height / 2};
    }
    imageView_ = platform::ImageView::create(platform::Rect::make(whole((w - viewSize.width) / 2), whole(device.viewTopY),
                                                                  whole(viewSize.width), whole(viewSize.height)));
    imageView_->setImage(shown);
    addSubview(imageView_);
    const platform::Rect pictureRect = imageView_->frame();

    // A complete page has no grid view, so gridView_ stays null there and finishReveal has to test
    // for it.
    if (!unlocked_) {
        auto grid = imageNamed(device.grid);
        const platform::Size gridSize = grid ? grid->size() : platform::Size{};
        gridView_ = platform::ImageView::create(platform::Rect::make(whole((w - gridSize.width) / 2), whole(device.gridTopY),
                                                                     whole(gridSize.width), whole(gridSize.height)));
        gridView_->setImage(grid);
        addSubview(gridView_);
    }

    pictureFrame_ = platform::ImageView::createWithImage(imageNamed(device.frame));
    // The frame keeps the size of its own image and shares just the centre with the picture. It is
    // built for an incomplete page as well, because finishReveal shows it later.
    pictureFrame_->setCenter(pictureRect.center());
    pictureFrame_->setHidden(!unlocked_);
    addSubview(pictureFrame_);

    // Added after the picture, grid and frame, so it lies above them and receives the taps for the
    // whole picture area.
    auto pictureButton = std::make_shared<PuzzlePictureButton>();
    pictureButton->setFrame(pictureRect);
    pictureButton->setExclusiveTouch(true);
    // Weak, because the action is stored in the button itself.
    std::weak_ptr<PuzzlePictureButton> weakButton = pictureButton;
    pictureButton->addAction(platform::ControlEvent::touchUpInside, [weak, weakButton] {
        auto self = weak.lock();
        auto button = weakButton.lock();
        if (self && button)
            self->touchPuzzle(button->lastPoint());
    });
    pictureButton_ = pictureButton;
    addSubview(pictureButton_);

    // The margin is taken off on both sides. On a retina phone with the picture at x = 10 the
    // label starts at 43 and is 300 - 66 = 234 wide, 5 points below the picture.
    captionLabel_ = QZLabel::create(platform::Rect::make(
        whole(device.captionMargin + pictureRect.origin.x),
        whole(pictureRect.origin.y + pictureRect.size.height + device.captionGap),
        whole(pictureRect.size.width - 2 * device.captionMargin), whole(device.captionHeight)));
    captionLabel_->setBackgroundColor(platform::Color::clear());
    captionLabel_->setTextColor(platform::Color::white());
    captionLabel_->setTextAlignment(platform::TextAlignment::center);
    captionLabel_->setNumberOfLines(0);
    captionLabel_->setLineBreakMode(platform::LineBreakMode::wordWrap);
    captionLabel_->setFont(platform::Font::boldSystemFont(device.captionFont));
    captionLabel_->setText(caption);
    // Comes last because the fit depends on the frame, font, line settings and text given above.
    captionLabel_->adjustFontSizeToFit();
    addSubview(captionLabel_);

    // One row for each bottom button. The slot points to the member that receives the button, and
    // the action is the method it calls.
    struct ButtonRow {
        const char* image;
        const char* title;
        std::shared_ptr<QZPuzzleGalleryButton>* slot;
        void (QZPuzzleGalleryPuzzleView::*action)();
    };
    const ButtonRow rows[] = {
        {"puzzle_game_button.png", "PLAY", &btnGame_, &QZPuzzleGalleryPuzzleView::touchGame},
        {"puzzle_unlock_button.png", "UNLOCK", &btnUnlock_, &QZPuzzleGalleryPuzzleView::touchUnlock},
        {"puzzle_unlockall_button.png", "UNLOCK ALL", &btnUnlockAll_, &QZPuzzleGalleryPuzzleView::touchUnlockAll},
    };
    for (const ButtonRow& row : rows) {
        auto button = QZPuzzleGalleryButton::initWithImage(universalImageNamed(row.image));
        button->setText(platform::Bundle::main().localizedString(row.title));
        const platform::Size size = button->bounds().size;
        button->setCenter(platform::Point{whole(w / 2), whole(h - size.height / 2)});
        // PLAY shows at once on a complete page. The other two stay hidden here whatever the
        // state, since they share PLAY's place and the decision needs knowledge the page does not
        // have.
        button->setHidden(row.slot != &btnGame_ || !unlocked_);
        // Copied out of the row because the rows are gone when build returns, while the action is
        // called later.
        auto action = row.action;
        button->addAction(platform::ControlEvent::touchDown, [weak, action] {
            if (auto self = weak.lock())
                ((*self).*action)();
        });
        *row.slot = button;
        addSubview(button);
    }
}

bool QZPuzzleGalleryPuzzleView::fadeIn(const PartArray& parts, RevealCompletion completion) {
    auto self = std::static_pointer_cast<QZPuzzleGalleryPuzzleView>(shared_from_this());
    parts_ = parts;
    checkIfUnlocked();
    // Null for a page that was empty, so the step back then shows the bare grid again.
    auto oldImage = imageView_->image();
    std::shared_ptr<platform::Image> newImage;
    auto& shared = MinigamesGlobals::shared().maskedPuzzlePicture;
    if (unlocked_) {
        newImage = originalImage_;
        // The finished picture needs no mask, so the slot is freed.
        shared.reset();
    } else {
        // Drawn directly, without asking the slot, because the parts have just changed. The result
        // goes into the slot so that a page rebuilt with these parts finds it.
        newImage = puzzleWithImagePath(originalImage_, parts_);
        auto made = std::make_shared<MinigamesGlobals::MaskedPuzzlePicture>();
        made->path = imagePath_;
        made->mask = QZPuzzleManager::arrayToPartsNumber(parts_);
        made->image = newImage;
        shared = made;
    }
    playSound(unlocked_ ? kCompleteSound : kPartSound);

    auto imageView = imageView_;
    platform::transitionCrossDissolve(self, kBlinkIn, [imageView, newImage] { imageView->setImage(newImage); },
        [self, imageView, oldImage, newImage, completion = std::move(completion)](bool) mutable {
            platform::transitionCrossDissolve(self, kBlinkBack, [imageView, oldImage] { imageView->setImage(oldImage); },
                [self, imageView, newImage, completion = std::move(completion)](bool) mutable {
                    platform::transitionCrossDissolve(self, kBlinkAgain,
                        [imageView, newImage] { imageView->setImage(newImage); },
                        [self, completion = std::move(completion)](bool) mutable {
                            if (!self->unlocked_) {
                                if (completion)
                                    completion(false);
                                return;
                            }
                            self->finishReveal(std::move(completion));
                        });
                });
        });
    return unlocked_;
}

// Second stage for a completed picture. The grid fades out while the picture dissolves, both over
// 0.66 seconds, and then PLAY and the frame appear. They are shown before the completion runs, so
// the caller meets a finished page.
void QZPuzzleGalleryPuzzleView::finishReveal(RevealCompletion completion) {
    auto self = std::static_pointer_cast<QZPuzzleGalleryPuzzleView>(shared_from_this());
    auto imageView = imageView_;
    auto original = originalImage_;
    auto grid = gridView_;
    if (grid)
        platform::View::animate(kCompleteFade, [grid] { grid->setAlpha(0); });
    platform::transitionCrossDissolve(self, kCompleteFade, [imageView, original] { imageView->setImage(original); },
        [self, completion = std::move(completion)](bool) {
            if (self->gridView_) {
                self->gridView_->removeFromSuperview();
                self->gridView_.reset();
            }
            self->btnGame_->setHidden(false);
            self->pictureFrame_->setHidden(false);
            if (completion)
                completion(true);
        });
}

// A complete picture starts the game from a tap anywhere on it. On an incomplete one a tap on a
// revealed part does nothing, and a tap on a hidden part asks for the instructions. An empty page
// skips the search for the part.
void QZPuzzleGalleryPuzzleView::touchPuzzle(platform::Point point) {
    if (unlocked_) {
        touchGame();
        return;
    }
    if (!empty_) {
        const platform::Size size = pictureButton_->bounds().size;
        // Turns the tap into a part number. In a button of 300 x 300 the point (250, 120) gives
        // fractions 0.83 and 0.4, so column 2, row 1 and part 1 * 3 + 2 = 5. Points beyond an edge
        // count to the nearest outer third, which keeps the index within 0 to 8.
        auto third = [](double fraction) { return fraction > 0.66 ? 2u : fraction > 0.33 ? 1u : 0u; };
        const unsigned column = size.width > 0 ? third(point.x / size.width) : 0;
        const unsigned row = size.height > 0 ? third(point.y / size.height) : 0;
        if (parts_[row * 3 + column])
            return;
    }
    if (auto d = delegate_.lock())
        d->onShowInstructions();
}

void QZPuzzleGalleryPuzzleView::touchGame() {
    if (auto d = delegate_.lock())
        d->onGameButtonPress();
}

void QZPuzzleGalleryPuzzleView::touchUnlock() {
    if (auto d = delegate_.lock())
        d->onUnlockButtonPress();
}

void QZPuzzleGalleryPuzzleView::touchUnlockAll() {
    if (auto d = delegate_.lock())
        d->onUnlockAllButtonPress();
}
