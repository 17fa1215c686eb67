#include "store/status/CharacterStatus.h"

#include "store/StoreConstants.h"

#include "marketing/grid/AppsGridOffers.h"
#include "marketing/analytics/QZAnalitics.h"

void CharacterStatus::processCompletedAppsGridOffers() {
    const auto offers = AppsGridOffers::sharedOffers();
    if (!offers)
        return;
    const auto completed = offers->getCompletedOffers();
    if (!completed)
        return;
    for (const auto& [appId, packId] : *completed) {
        didPurchasePackWithId(packId);
        // Dropped (and saved) right after the credit, so a pack is never credited twice.
        offers->removePendingOfferForApp(appId);
        QZAnalitics::logReward(kRewardTwoForOne);
    }
}
