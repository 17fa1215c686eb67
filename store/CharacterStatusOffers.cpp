#include "store/CharacterStatus.h"

#include "store/StoreConstants.h"
#include "store/StoreGlobals.h"

#include "marketing/AppsGridOffers.h"

void CharacterStatus::processCompletedAppsGridOffers() {
    for (const auto& [appId, packId] : AppsGridOffers::sharedOffers()->takeCompletedOffers()) {
        didPurchasePackWithId(packId);
        StoreGlobals::shared().loggedRewards.push_back(kRewardTwoForOne);
    }
}
