/*
 * Reveals new puzzle parts at the first appearance and saves the page on closing, both through the
 * manager set by the opener. Without its data nothing is revealed or saved, but the close block
 * still runs.
 */
#include "minigames/QZPuzzleGalleryViewController.h"

#include "minigames/QZPuzzleData.h"
#include "minigames/QZPuzzleManager.h"

void QZPuzzleGalleryViewController::viewDidAppear(bool animated) {
    QZViewController::viewDidAppear(animated);
    if (didAppear_)
        return;
    didAppear_ = true;
    auto data = puzzleManager_ ? puzzleManager_->data() : nullptr;
    if (!revealOnFirstAppear_ || !data)
        return;
    auto self = std::static_pointer_cast<QZPuzzleGalleryViewController>(shared_from_this());
    // Read before the reveal, which raises the count itself when it completes the picture: 4
    // before and 5 after passes true to the block.
    const unsigned unlockedBefore = data->unlockedPuzzles();
    revealedOnAppear_ = puzzleManager_->revealPuzzlePartsRandomly();
    if (revealedOnAppear_ > 0 && beforeReveal_)
        beforeReveal_(self, data->unlockedPuzzles() > unlockedBefore);
}

unsigned QZPuzzleGalleryViewController::currentPage() const {
    if (currentPage_)
        return *currentPage_;
    auto data = puzzleManager_ ? puzzleManager_->data() : nullptr;
    return data ? data->lastPageSeen() : 0;
}

void QZPuzzleGalleryViewController::close() {
    if (closed_)
        return;
    closed_ = true;
    // Keeps the gallery alive while the close block runs, as the block may drop the opener's
    // reference.
    auto self = shared_from_this();
    if (auto data = puzzleManager_ ? puzzleManager_->data() : nullptr) {
        data->setLastPageSeen(currentPage());
        data->saveData();
    }
    if (auto block = std::move(onClose_))
        block();
}
