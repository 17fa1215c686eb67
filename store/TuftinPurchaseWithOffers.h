#pragma once

// TuftinPurchaseWithOffers: the product's shop panel, shown inside the store screen. So far it
// keeps what its opener chose (the panel type, whether the user has enough coins, whether the
// panel shows its instruction text and whether the unlock-all-puzzles pack comes first) and lists
// no pack, so the store shows its no-options text. Main thread only.

#include "store/PurchaseWithOffers.h"

#include <memory>

class TuftinPurchaseWithOffers : public PurchaseWithOffers {
public:
    static constexpr const char* kNoPurchaseOptionsText = "You cannot earn more toothpastes at the moment.";

    TuftinPurchaseWithOffers() = default;
    // Type 0 is the main store.
    static std::shared_ptr<TuftinPurchaseWithOffers> initWithType(int type);

    std::string className() const override { return "TuftinPurchaseWithOffers"; }

    void setUserHasEnoughCoins(bool enough) { userHasEnoughCoins_ = enough; }
    // The first flag is the panel's instruction flag; the second orders the unlock-all-puzzles
    // pack first.
    void initPurchasePacksWithOffers(bool showInstructions, bool unlockAllPuzzlesPackFirst);
    using PurchaseWithOffers::initPurchasePacksWithOffers;

    std::string findNoPurchaseOptionsText() override;

    int type() const { return purchaseType(); }
    bool userHasEnoughCoins() const { return userHasEnoughCoins_; }
    bool showsInstructions() const { return showInstructions_; }
    bool unlockAllPuzzlesPackFirst() const { return unlockAllPuzzlesPackFirst_; }
    bool hasPacks() const { return hasPacks_; }

private:
    bool userHasEnoughCoins_ = false;
    bool showInstructions_ = false;
    bool unlockAllPuzzlesPackFirst_ = false;
    bool hasPacks_ = false;
};
