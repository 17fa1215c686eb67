#include "minigames/QZPuzzleManager.h"

#include "marketing/QZAnalitics.h"
#include "minigames/MinigamesConstants.h"
#include "minigames/QZPuzzleData.h"

#include "platform/core/Random.h"

#include <vector>

namespace {

// 4 in 7 reveal one part, 2 in 7 two, 1 in 7 three.
unsigned drawPartCount() {
    const auto draw = platform::Random::shared().uniform(7);
    return draw < 4 ? 1 : draw < 6 ? 2 : 3;
}

} // namespace

unsigned QZPuzzleManager::availablePuzzles() const {
    const auto store = data();
    return store ? store->packsInBundle() * store->puzzlesInPack() : 0;
}

unsigned QZPuzzleManager::revealPuzzlePartsRandomly() {
    const auto store = data();
    if (!store || store->unlockedPuzzles() >= availablePuzzles())
        return 0;
    unsigned mask = store->revealedPuzzleParts();
    std::vector<unsigned> hidden;
    for (unsigned part = 0; part < kPartsPerPuzzle; ++part)
        if (!(mask & (1u << part)))
            hidden.push_back(part);

    unsigned revealed = 0;
    for (unsigned wanted = drawPartCount(); revealed < wanted && !hidden.empty(); ++revealed) {
        const auto pick = platform::Random::shared().uniform(hidden.size());
        mask |= 1u << hidden[pick];
        hidden.erase(hidden.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    if (hidden.empty()) {
        store->setUnlockedPuzzles(store->unlockedPuzzles() + 1);
        store->setRevealedPuzzleParts(0);
    } else {
        store->setRevealedPuzzleParts(mask);
    }
    store->saveData();
    QZAnalitics::event(kPuzzleTileCompletedEvent);
    return revealed;
}

void QZPuzzleManager::unlockAllPuzzles() {
    const auto store = data();
    if (!store)
        return;
    store->setUnlockedPuzzles(availablePuzzles());
    store->setRevealedPuzzleParts(0);
    store->saveData();
}

bool QZPuzzleManager::areAllPuzzlesUnlocked() const {
    const auto store = data();
    return store && store->revealedPuzzleParts() == 0 && store->unlockedPuzzles() == availablePuzzles();
}
