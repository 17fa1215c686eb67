/*
 * Caps the done pieces when they are set, so setPartCount has to come first: with the initial
 * count of 0, setOpenedPuzzles(3) keeps 0 and animatePuzzle then does nothing.
 */
#include "minigames/QZPuzzleButton.h"

#include <algorithm>

QZPuzzleButton::QZPuzzleButton() : platform::Button(platform::ButtonType::custom) {}

std::shared_ptr<QZPuzzleButton> QZPuzzleButton::create() {
    return std::make_shared<QZPuzzleButton>();
}

void QZPuzzleButton::setOpenedPuzzles(unsigned opened) {
    openedPuzzles_ = std::min(opened, partCount_);
}

void QZPuzzleButton::animatePuzzle() {
    if (openedPuzzles_ == 0)
        return;
    ++puzzleAnimationCount_;
}
