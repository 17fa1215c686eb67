#pragma once

// TuftinPurchaseWithOffers: the product's shop panel, shown inside the store screen. So far it
// keeps what its opener chose (the panel type, whether the user has enough coins, whether the
// panel shows its instruction text and whether the unlock-all-puzzles pack comes first); the
// pack rows grow in place. Main thread only.

#include "store/PurchaseWithOffers.h"

#include "platform/ui/View.h"

#include <memory>

class TuftinPurchaseWithOffers : public PurchaseWithOffers, public platform::View {
public:
    // Type 0 is the main store.
    static std::shared_ptr<TuftinPurchaseWithOffers> initWithType(int type);

    std::string className() const override { return "TuftinPurchaseWithOffers"; }

    void setUserHasEnoughCoins(bool enough) { userHasEnoughCoins_ = enough; }
    // The first flag is the panel's instruction flag; the second orders the unlock-all-puzzles
    // pack first.
    void initPurchasePacksWithOffers(bool showInstructions, bool unlockAllPuzzlesPackFirst);

    int type() const { return type_; }
    bool userHasEnoughCoins() const { return userHasEnoughCoins_; }
    bool showsInstructions() const { return showInstructions_; }
    bool unlockAllPuzzlesPackFirst() const { return unlockAllPuzzlesPackFirst_; }
    bool hasPacks() const { return hasPacks_; }

private:
    int type_ = 0;
    bool userHasEnoughCoins_ = false;
    bool showInstructions_ = false;
    bool unlockAllPuzzlesPackFirst_ = false;
    bool hasPacks_ = false;
};
