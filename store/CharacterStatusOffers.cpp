/*
 * Credits the packs of completed two-for-one offers through didPurchasePackWithId; the reward is
 * logged even for a pack id the table lacks.
 */
#include "store/CharacterStatus.h"

#include "store/StoreConstants.h"

#include "marketing/AppsGridOffers.h"
#include "marketing/QZAnalitics.h"

void CharacterStatus::processCompletedAppsGridOffers() {
    for (const auto& [appId, packId] : AppsGridOffers::sharedOffers()->takeCompletedOffers()) {
        didPurchasePackWithId(packId);
        QZAnalitics::logReward(kRewardTwoForOne);
    }
}
