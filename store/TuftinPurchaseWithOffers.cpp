#include "store/TuftinPurchaseWithOffers.h"

std::shared_ptr<TuftinPurchaseWithOffers> TuftinPurchaseWithOffers::initWithType(int type) {
    auto panel = std::make_shared<TuftinPurchaseWithOffers>();
    panel->type_ = type;
    return panel;
}

void TuftinPurchaseWithOffers::initPurchasePacksWithOffers(bool showInstructions,
                                                           bool unlockAllPuzzlesPackFirst) {
    showInstructions_ = showInstructions;
    unlockAllPuzzlesPackFirst_ = unlockAllPuzzlesPackFirst;
    hasPacks_ = true;
}
