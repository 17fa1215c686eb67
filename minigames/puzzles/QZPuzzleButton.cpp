/*
 * Shows progress as stacked picture pieces, each an image view with its own list of frames.
 * setOpenedPuzzles builds the views on first use and picks the first or last frame for each;
 * animatePuzzle then plays the newest opened piece. Part count and button size must be set before
 * that first use, since existing views are not rebuilt.
 */
#include "minigames/puzzles/QZPuzzleButton.h"

#include "shell/foundation/ImageExtras.h"

#include "platform/core/Format.h"
#include "platform/ui/views/ImageView.h"

#include <algorithm>

QZPuzzleButton::QZPuzzleButton() : platform::Button(platform::ButtonType::custom) {}

std::shared_ptr<QZPuzzleButton> QZPuzzleButton::create() {
    return std::make_shared<QZPuzzleButton>();
}

std::shared_ptr<QZPuzzleButton> QZPuzzleButton::puzzleButtonWithPartCount(unsigned count) {
    auto button = create();
    button->setPartCount(count);
    return button;
}

void QZPuzzleButton::initPuzzleParts() {
    // With a part count of 0 nothing is made, so a later call tries again.
    if (!puzzleParts_.empty())
        return;
    const platform::Size size = bounds().size;
    for (unsigned piece = 1; piece <= partCount_; ++piece) {
        std::vector<std::shared_ptr<platform::Image>> frames;
        for (int frame = 1; frame <= kFrames; ++frame)
            frames.push_back(universalImageNamed(platform::format("puzzle%d_%d.png", static_cast<int>(piece), frame)));
        auto view = platform::ImageView::create(platform::Rect::make(0, 0, size.width, size.height));
        view->setImage(frames.front());
        puzzleParts_.push_back(view);
        frames_.push_back(std::move(frames));
        addSubview(view);
    }
}

void QZPuzzleButton::setOpenedPuzzles(unsigned opened) {
    openedPuzzles_ = std::min(opened, partCount_);
    initPuzzleParts();
    for (std::size_t i = 0; i < puzzleParts_.size(); ++i)
        puzzleParts_[i]->setImage(i < openedPuzzles_ ? frames_[i].back() : frames_[i].front());
}

void QZPuzzleButton::animatePuzzle() {
    // Guards the index below: 0 would wrap around when 1 is subtracted, and a part count raised
    // after the views were made can let the opened count exceed them.
    if (openedPuzzles_ == 0 || openedPuzzles_ > puzzleParts_.size())
        return;
    ++puzzleAnimationCount_;
    const std::size_t piece = openedPuzzles_ - 1;
    auto& view = puzzleParts_[piece];
    // The still image is what remains after the last repeat.
    view->setImage(frames_[piece].back());
    view->setAnimationImages(frames_[piece]);
    view->setAnimationDuration(kAnimationDuration);
    view->setAnimationRepeatCount(kAnimationRepeats);
    view->startAnimating();
}
