/*
 * Names the item this pack table gives as its reward.
 */
#include "store/TuftinPurchasePacks.h"

#include "store/StoreConstants.h"

std::string TuftinPurchasePacks::getRewardIdentifier() const {
    return kItemToothpaste;
}
