/*
 * Creates the shop panel for a type and records how its opener wants it shown.
 */
#include "store/TuftinPurchaseWithOffers.h"

#include "platform/foundation/Bundle.h"

std::shared_ptr<TuftinPurchaseWithOffers> TuftinPurchaseWithOffers::initWithType(int type) {
    auto panel = std::make_shared<TuftinPurchaseWithOffers>();
    panel->initializeWithType(type);
    return panel;
}

void TuftinPurchaseWithOffers::initPurchasePacksWithOffers(bool showInstructions,
                                                           bool unlockAllPuzzlesPackFirst) {
    showInstructions_ = showInstructions;
    unlockAllPuzzlesPackFirst_ = unlockAllPuzzlesPackFirst;
    // Records that this call was made; the two flags can't show it, since false is also their
    // initial value.
    hasPacks_ = true;
}

std::string TuftinPurchaseWithOffers::findNoPurchaseOptionsText() {
    return platform::Bundle::main().localizedString(kNoPurchaseOptionsText);
}
