#pragma once

// TuftinPurchasePacks: the product's pack table. Its reward item is "toothpaste". The catalogue
// of default packs and the merge with the grid come with the store.

#include "store/PurchasePacks.h"

class TuftinPurchasePacks : public PurchasePacks {
public:
    std::string className() const override { return "TuftinPurchasePacks"; }
    std::string getRewardIdentifier() const override;
};
