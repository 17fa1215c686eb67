#pragma once

// QZPuzzleButton: the scene's puzzle button, a picture made of partCount pieces (one per daily
// care task), the first openedPuzzles of them shown done. Piece i has seven frames
// "puzzle<i>_<1..7>.png" (device-variant lookup): frame 1 not done, frame 7 done, the frames
// between them the animation. Each piece's image view covers the whole button; they are made on
// the first setOpenedPuzzles. Main thread only.

#include "platform/ui/views/Button.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ImageView;
}

class QZPuzzleButton : public platform::Button {
public:
    static constexpr int kFrames = 7;
    static constexpr double kAnimationDuration = 0.6;
    static constexpr int kAnimationRepeats = 2;

    QZPuzzleButton();
    static std::shared_ptr<QZPuzzleButton> create();
    static std::shared_ptr<QZPuzzleButton> puzzleButtonWithPartCount(unsigned count);

    std::string className() const override { return "QZPuzzleButton"; }

    unsigned partCount() const { return partCount_; }
    void setPartCount(unsigned count) { partCount_ = count; }
    // Makes the piece views once: partCount views over the whole button, each with its frames.
    void initPuzzleParts();
    // The first n pieces show their done frame, the others their first; n is capped at the part
    // count.
    unsigned openedPuzzles() const { return openedPuzzles_; }
    void setOpenedPuzzles(unsigned opened);
    // Plays the frames of the last done piece over 0.6 s, twice, then it rests on its done frame;
    // nothing without a done piece.
    void animatePuzzle();
    int puzzleAnimationCount() const { return puzzleAnimationCount_; }

    const std::vector<std::shared_ptr<platform::ImageView>>& puzzleParts() const { return puzzleParts_; }
    void setPuzzleParts(std::vector<std::shared_ptr<platform::ImageView>> parts) { puzzleParts_ = std::move(parts); }
    // The frames of piece i (from 0), as looked up.
    const std::vector<std::shared_ptr<platform::Image>>& framesOfPiece(std::size_t piece) const {
        return frames_.at(piece);
    }

private:
    unsigned partCount_ = 0;
    unsigned openedPuzzles_ = 0;
    int puzzleAnimationCount_ = 0;
    std::vector<std::shared_ptr<platform::ImageView>> puzzleParts_;
    std::vector<std::vector<std::shared_ptr<platform::Image>>> frames_;
};
