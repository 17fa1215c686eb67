// The jigsaw game's pieces: the background cut, the shelf, dragging and placing.

#include "minigames/puzzles/QZPuzzleGameViewController.h"

#include "minigames/puzzles/QZJigsawCutJob.h"
#include "minigames/puzzles/QZJigsawTile.h"
#include "scene/animation/SoundAnimation.h"

#include "platform/audio/SoundEffects.h"
#include "platform/core/Random.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRounding.h"
#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/ScrollView.h"

#include <algorithm>

// One picture's pieces as a worker made them, owned by the task until handed over.
struct QZPuzzleGameViewController::Batch {
    // Copied when the cut starts; receiveBatch() drops the batch if the controller has moved on
    // since.
    std::uint64_t generation = 0;
    std::vector<QZJigsawCutter::Cut> cuts; // shelf order
    // Runs parallel to cuts: entry i is the shelf frame of cut i, in the strip's own coordinates
    // before any scroll offset.
    std::vector<platform::Rect> startFrames;
    // The full width of the laid-out strip, which becomes the content width of puzzleContainer_.
    double contentWidth = 0;
    // Replaces the darkened picture once the pieces exist.
    std::shared_ptr<platform::Image> puzzleTemplate;
};

// Reads everything the task needs from views and members here, on the main thread, and copies it
// into locals. The views must already exist and originalImage_ must hold the new picture.
void QZPuzzleGameViewController::generatePuzzlesInBackground() {
    const std::uint64_t generation = ++generation_;
    // Snaps of the previous picture return before they lower this count, so it has to be zeroed
    // here or the new picture could never count as solved.
    piecesSnapping_ = 0;
    unsolvedPieces_.clear();
    const double scale = platform::DeviceProfile::current().scale();
    const int pieces = numberOfPieces_;
    const bool tablet = isTablet();
    const int corner = static_cast<int>(cornerSize() * scale);
    const platform::Rect picture = finalPicture_->frame();
    const platform::Rect container = puzzleContainer_->frame();
    auto original = originalImage_;
    auto runner = executor();
    std::weak_ptr<QZPuzzleGameViewController> weak = weakAs<QZPuzzleGameViewController>();
    // The copy capture takes the locals above. Naming a member inside the task would capture a
    // bare this, which may be gone by the time it runs; the way back to the controller is the weak
    // pointer.
    runner->execute([=] {
        // Everything here is the task's own until the posts below.
        const auto layout = QZJigsawCutter::randomlyGeneratePuzzleLayout(pieces, platform::Random::shared());
        // The shelf order: the exchange shuffle.
        const auto order = QZJigsawCutJob::shuffledOrder(static_cast<std::size_t>(std::max(pieces, 0)),
                                                         [] { return platform::Random::shared().next32(); });
        QZJigsawCutJob::run(
            *runner, {pieces, original, picture, scale, tablet}, layout, order,
            [&](std::vector<QZJigsawCutter::Cut>& cuts,
                const std::shared_ptr<platform::Image>& puzzleTemplate) {
                // This callback refers to the task's locals, so it has to finish before the task
                // returns. The one for single pieces copies what it needs instead, as it may run
                // later.
                auto batch = std::make_shared<Batch>();
                batch->generation = generation;
                batch->cuts = std::move(cuts);
                // Built in the order of cuts, which is what makes startFrames[i] belong to
                // cuts[i].
                std::vector<QZJigsawCutter::ShelfPiece> shelf;
                for (const auto& cut : batch->cuts)
                    shelf.push_back({cut.endFrame, cut.topAnchor, cut.bottomAnchor});
                batch->startFrames = QZJigsawCutter::shelfLayout(shelf, container, kPiecesPerScreen, tablet,
                                                                 &batch->contentWidth);
                batch->puzzleTemplate = platform::roundedCornerImage(puzzleTemplate, corner, -1);
                platform::RunLoop::main().post([weak, batch] {
                    if (auto self = weak.lock())
                        self->receiveBatch(batch);
                });
            },
            // Only after the batch is posted, so a piece never arrives before its batch.
            [weak, generation](std::size_t slot, std::shared_ptr<platform::Image> shadowed) {
                // The slot is a position in shelf order, the same index that receiveBatch() gives
                // the piece in batchPieces_.
                platform::RunLoop::main().post([weak, generation, slot, shadowed] {
                    if (auto self = weak.lock())
                        self->processPiece(generation, slot, shadowed);
                });
            });
    });
}

// Turns the cuts into pieces but puts none on screen. Each joins when its shadow arrives in
// processPiece(), or earlier if another piece is placed first.
void QZPuzzleGameViewController::receiveBatch(const std::shared_ptr<Batch>& batch) {
    if (closed_ || batch->generation != generation_)
        return; // a picture that is no longer played
    unsolvedPieces_.clear();
    for (std::size_t i = 0; i < batch->cuts.size(); ++i) {
        const auto& cut = batch->cuts[i];
        auto piece = QZPuzzlePiece::initWithStartFrame(platform::Rect{}, cut.endFrame, cut.image);
        piece->setTopAnchor(cut.topAnchor);
        piece->setBottomAnchor(cut.bottomAnchor);
        piece->setOffset(cut.offset);
        // The image without a shadow is kept apart, because the piece goes back to it when it
        // snaps into the picture.
        piece->setOriginalImage(cut.image);
        piece->setStartFrame(batch->startFrames[i]);
        piece->setFrame(batch->startFrames[i]);
        unsolvedPieces_.push_back(piece);
    }
    // A second list whose indexes stay fixed. Once piece 3 is placed, piece 5 moves to index 4 of
    // unsolvedPieces_ but is still batchPieces_[5], where its shadow will look for it.
    batchPieces_ = unsolvedPieces_;
    puzzleContainer_->setContentSize(platform::Size{batch->contentWidth, puzzleContainer_->bounds().size.height});
    finalPicture_->setImage(batch->puzzleTemplate);
    finalPicture_->setBackgroundColor(platform::Color::clear());
}

void QZPuzzleGameViewController::processPiece(std::uint64_t generation, std::size_t index,
                                              std::shared_ptr<platform::Image> shadowed) {
    if (closed_ || generation != generation_ || index >= batchPieces_.size())
        return;
    auto piece = batchPieces_[index];
    // A piece can reach the shelf, and even its place, before its shadow is ready, because
    // generateStartPosition() can bring it in early. A placed piece keeps its plain image.
    if (piece->isPlaced())
        return;
    piece->setImage(std::move(shadowed));
    if (piece->superview())
        return; // it joined the shelf already, faded in
    const platform::Rect slot = shelfSlot(*piece);
    // Enters from the right at the height and size of its slot: on a view 320 wide it starts at x
    // = 640 and slides left.
    piece->setFrame(platform::Rect::make(2 * view()->bounds().size.width, slot.origin.y, slot.size.width, slot.size.height));
    view()->insertSubviewAbove(piece, pieceShelf_);
    platform::View::animate(0.4, [piece, slot] { piece->setFrame(slot); });
}

// Converts a start frame from strip to view coordinates: a start x of 400 with the strip scrolled
// by 320 gives 80.
platform::Rect QZPuzzleGameViewController::shelfSlot(const QZPuzzlePiece& piece) const {
    const double offset = puzzleContainer_ ? puzzleContainer_->contentOffset().x : 0;
    return piece.startFrame().offsetBy(-offset, 0);
}

// Returns a copy in back-to-front order, placed pieces included, and an empty list while the view
// is not loaded.
std::vector<std::shared_ptr<QZPuzzlePiece>> QZPuzzleGameViewController::piecesOnScreen() const {
    std::vector<std::shared_ptr<QZPuzzlePiece>> pieces;
    if (!isViewLoaded())
        return pieces;
    for (const auto& subview : const_cast<QZPuzzleGameViewController*>(this)->view()->subviews())
        if (auto piece = std::dynamic_pointer_cast<QZPuzzlePiece>(subview))
            pieces.push_back(piece);
    return pieces;
}

// Walks the copy from piecesOnScreen(), so the block may remove or reorder subviews without
// upsetting the loop.
void QZPuzzleGameViewController::puzzleIterator(const std::function<void(const std::shared_ptr<QZPuzzlePiece>&)>& block) {
    for (const auto& piece : piecesOnScreen())
        block(piece);
}

// Puts the loose pieces into their slots. The grabbed one is left out, or it would jump away from
// the finger.
void QZPuzzleGameViewController::positionPuzzlesOnScrollView() {
    puzzleIterator([this](const std::shared_ptr<QZPuzzlePiece>& piece) {
        if (piece->isPlaced() || piece == grabbedPuzzle_)
            return;
        // A piece already sliding to its slot keeps sliding.
        const platform::Rect slot = shelfSlot(*piece);
        if (piece->frame() != slot)
            piece->setFrame(slot);
    });
}

void QZPuzzleGameViewController::removePuzzlePiecesFromSuperview() {
    puzzleIterator([](const std::shared_ptr<QZPuzzlePiece>& piece) { piece->removeFromSuperview(); });
    // Without this, the next touch would go on dragging a piece that has left the screen.
    grabbedPuzzle_.reset();
}

// Lays out only the unsolved pieces, so the gap of a placed one closes: when the first of 16 goes,
// the second takes its slot. The block runs as each piece gets its new start frame and can animate
// it there; positionPuzzlesOnScrollView() then sets any loose piece that is not yet in its slot.
void QZPuzzleGameViewController::generateStartPosition(const std::function<void(const std::shared_ptr<QZPuzzlePiece>&)>& block) {
    std::vector<QZJigsawCutter::ShelfPiece> shelf;
    for (const auto& piece : unsolvedPieces_)
        shelf.push_back({piece->endFrame(), piece->topAnchor(), piece->bottomAnchor()});
    double contentWidth = 0;
    const auto frames =
        QZJigsawCutter::shelfLayout(shelf, puzzleContainer_->frame(), kPiecesPerScreen, isTablet(), &contentWidth);
    for (std::size_t i = 0; i < unsolvedPieces_.size(); ++i) {
        unsolvedPieces_[i]->setStartFrame(frames[i]);
        if (block)
            block(unsolvedPieces_[i]);
    }
    puzzleContainer_->setContentSize(platform::Size{contentWidth, puzzleContainer_->bounds().size.height});
    positionPuzzlesOnScrollView();
}

std::shared_ptr<QZPuzzlePiece> QZPuzzleGameViewController::getSelectedPuzzlePiece(platform::GestureRecognizer& gesture) {
    const platform::Point location = gesture.locationInView(view().get());
    const auto pieces = piecesOnScreen();
    // Subviews run back to front, so the reverse walk finds the piece the user sees on top.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        const auto& piece = *it;
        // Leaves out pieces that are snapping in, which are still on screen but no longer in
        // unsolvedPieces_.
        const bool free = std::find(unsolvedPieces_.begin(), unsolvedPieces_.end(), piece) != unsolvedPieces_.end();
        if (!free || piece->isPlaced() || !piece->frame().contains(location))
            continue;
        const platform::Rect end = piece->endFrame();
        // The piece grows from shelf size to its final size plus 25 and stands on the finger. With
        // a final height of 75 and the finger at y = 400, it spans 300 to 400 and stays visible
        // above the touch.
        const platform::Rect grown = platform::Rect::make(location.x - end.size.width / 2, location.y - (end.size.height + 25),
                                                          end.size.width + 25, end.size.height + 25);
        platform::View::animate(0.2, [piece, grown] { piece->setFrame(grown); });
        view()->bringSubviewToFront(piece);
        grabbedPuzzle_ = piece;
        return piece;
    }
    return nullptr;
}

void QZPuzzleGameViewController::cancelGesture(platform::GestureRecognizer& gesture) {
    // Switching the recognizer off ends the touch it is following, and switching it on readies it
    // for the next one.
    gesture.setEnabled(false);
    gesture.setEnabled(true);
}

// Called for every step of a drag. The first call picks a piece, later ones move it, and the last
// one drops it. Both recognizers share grabbedPuzzle_, so they move the same piece.
void QZPuzzleGameViewController::puzzlePiecePressed(platform::GestureRecognizer& gesture) {
    auto self = shared_from_this();
    if (!grabbedPuzzle_)
        grabbedPuzzle_ = getSelectedPuzzlePiece(gesture);
    if (!grabbedPuzzle_) {
        cancelGesture(gesture);
        return;
    }
    const platform::Point finger = gesture.locationInView(view().get());
    auto piece = grabbedPuzzle_;
    const platform::Size size = piece->frame().size;
    // Keeps the bottom middle of the piece at the finger. A piece of 100 by 100 with the finger at
    // (200, 400) has its centre at (200, 350), and that centre decides the drop.
    piece->setFrame(platform::Rect::make(finger.x - size.width / 2, finger.y - size.height, size.width, size.height));
    const auto state = gesture.state();
    // A cancelled touch counts as a drop too, so the piece is not left hanging where it was.
    if (state != platform::GestureRecognizer::State::ended && state != platform::GestureRecognizer::State::cancelled)
        return;
    if (isPuzzleInEndPoint(*piece))
        movePuzzleToEndPoint(piece);
    else
        returnAllWrongPiecesPiecesToStarLocation();
    grabbedPuzzle_.reset();
}

bool QZPuzzleGameViewController::isPuzzleInEndPoint(const QZPuzzlePiece& piece) const {
    // Being off by up to half a piece is accepted. With an end frame from x = 100 to 175, a centre
    // at 150 fits and one at 180 does not.
    return piece.endFrame().contains(piece.frame().center());
}

void QZPuzzleGameViewController::returnPuzzleToStartPoint(const std::shared_ptr<QZPuzzlePiece>& piece) {
    const platform::Rect slot = piece->startFrame();
    platform::View::animate(0.4, [piece, slot] { piece->setFrame(slot); });
}

// Sends every loose piece home, not just the one dropped.
void QZPuzzleGameViewController::returnAllWrongPiecesPiecesToStarLocation() {
    puzzleIterator([this](const std::shared_ptr<QZPuzzlePiece>& piece) {
        if (!piece->isPlaced())
            returnPuzzleToStartPoint(piece);
    });
    // The slots less the strip's offset (0 unless the strip was scrolled), in the same motion.
    const double offset = puzzleContainer_->contentOffset().x;
    if (offset != 0)
        positionPuzzlesOnScrollView();
}

void QZPuzzleGameViewController::movePuzzleToEndPoint(const std::shared_ptr<QZPuzzlePiece>& piece) {
    // Counts over the whole visit and is not reset between pictures; closePressed() logs the
    // total.
    ++piecesSolved_;
    // Out of the queue at once, so it cannot be picked up while it snaps in.
    unsolvedPieces_.erase(std::remove(unsolvedPieces_.begin(), unsolvedPieces_.end(), piece), unsolvedPieces_.end());
    ++piecesSnapping_;
    const platform::Rect end = piece->endFrame();
    const std::uint64_t generation = generation_;
    std::weak_ptr<QZPuzzleGameViewController> weak = weakAs<QZPuzzleGameViewController>();
    const platform::Rect big = platform::Rect::make(piece->frame().origin.x, piece->frame().origin.y, end.size.width + 40,
                                                    end.size.height + 40);
    // Snaps in two steps: the piece swells to its final size plus 40, then loses its shadow and
    // shrinks onto its place. The generation is carried along so that an ending which outlives its
    // picture changes nothing.
    platform::View::animate(0.2, [piece, big] { piece->setFrame(big); }, [weak, piece, end, generation](bool) {
        piece->setImage(piece->originalImage());
        platform::View::animate(0.2, [piece, end] { piece->setFrame(end); }, [weak, piece, generation](bool) {
            auto self = weak.lock();
            if (!self || self->closed_ || generation != self->generation_)
                return;
            --self->piecesSnapping_;
            // Placed pieces lie under the frame, so loose ones can be dragged across them.
            self->view()->insertSubviewBelow(piece, self->pictureFrame_);
            self->generateStartPosition([self](const std::shared_ptr<QZPuzzlePiece>& other) {
                if (other == self->grabbedPuzzle_)
                    return;
                const platform::Rect slot = self->shelfSlot(*other);
                // A piece whose shadow has not arrived is not on screen yet. It fades in at its
                // slot with the plain image, and processPiece() later only swaps the image.
                if (!other->superview()) {
                    other->setFrame(slot);
                    other->setAlpha(0);
                    self->view()->insertSubviewAbove(other, self->pieceShelf_);
                    platform::View::animate(0.3, [other] { other->setAlpha(1); });
                    return;
                }
                platform::View::animate(0.3, [other, slot] { other->setFrame(slot); });
            });
            // Walking in subview order keeps the loose pieces stacked among themselves as they
            // were.
            self->puzzleIterator([self](const std::shared_ptr<QZPuzzlePiece>& each) {
                if (!each->isPlaced())
                    self->view()->bringSubviewToFront(each);
            });
            // Solved once, when the last piece dropped is in (another may have been dropped while
            // this one snapped).
            if (!self->unsolvedPieces_.empty() || self->piecesSnapping_ > 0)
                return;
            self->finalPicture_->setImage(self->originalImage_);
            // The whole picture now shows, so the pieces are only hidden; resetPuzzle() removes
            // them.
            self->puzzleIterator([](const std::shared_ptr<QZPuzzlePiece>& each) { each->setAlpha(0); });
            self->playHoorayAnimation();
            platform::SoundEffects::shared()->play(SoundAnimation::getSoundPath(kFinishedSound), 1, 0, 1);
            std::weak_ptr<QZPuzzleGameViewController> later = self;
            // Scheduled on the game itself so that closePressed() can cancel it, while the block
            // holds the game weakly and does nothing if it is gone.
            platform::RunLoop::main().performAfterDelay(self, kResetDelay, [later] {
                if (auto game = later.lock())
                    game->resetPuzzle();
            }, kResetKey);
        });
    });
}
