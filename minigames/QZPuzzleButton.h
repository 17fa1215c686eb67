#pragma once

// QZPuzzleButton: the scene's puzzle button, which shows how many pieces of the current set are
// done. So far it keeps its counts and the animations asked of it; the drawing grows in place.
// Main thread only.

#include "platform/ui/Button.h"

#include <memory>
#include <string>

class QZPuzzleButton : public platform::Button {
public:
    QZPuzzleButton();
    static std::shared_ptr<QZPuzzleButton> create();

    unsigned partCount() const { return partCount_; }
    void setPartCount(unsigned count) { partCount_ = count; }
    // The first n pieces show done, the others not done; n is capped at the part count.
    unsigned openedPuzzles() const { return openedPuzzles_; }
    void setOpenedPuzzles(unsigned opened);
    // Animates the last done piece; nothing without a done piece.
    void animatePuzzle();
    int puzzleAnimationCount() const { return puzzleAnimationCount_; }

    std::string className() const override { return "QZPuzzleButton"; }

private:
    unsigned partCount_ = 0;
    unsigned openedPuzzles_ = 0;
    int puzzleAnimationCount_ = 0;
};
