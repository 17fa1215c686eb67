/*
 * Builds a piece that starts out at its shelf frame and remembers both frames; anchors, tab size
 * and original image keep their defaults until set separately.
 */
#include "minigames/puzzles/QZJigsawTile.h"

std::shared_ptr<QZPuzzlePiece> QZPuzzlePiece::initWithStartFrame(const platform::Rect& startFrame,
                                                                 const platform::Rect& endFrame,
                                                                 std::shared_ptr<platform::Image> image) {
    auto piece = std::make_shared<QZPuzzlePiece>();
    piece->setFrame(startFrame);
    piece->startFrame_ = startFrame;
    piece->endFrame_ = endFrame;
    piece->setImage(std::move(image));
    return piece;
}
