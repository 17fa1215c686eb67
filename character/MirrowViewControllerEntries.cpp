// The scene's entries to the puzzle gallery, the store, sharing and the mini-games. The screens
// themselves come later; until then these open nothing.

#include "character/MirrowViewController.h"

#include "character/TuftinCharacterStatus.h"

bool MirrowViewController::isTuftinReady4Bed() const {
    auto status = getTuftinCharacterStatus();
    return status && status->didTuftinWashTeeth() && status->didTuftinShower() &&
           status->didTuftinDriedHair() && status->didTuftinUnrollPaper();
}

bool MirrowViewController::showGalleryIfTuftinReady() {
    return false;
}

void MirrowViewController::openSharing() {}

void MirrowViewController::unlockPuzzleBeep() {}

void MirrowViewController::touchGallery() {}

void MirrowViewController::showToiledScene() {}
