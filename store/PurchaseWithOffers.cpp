/*
 * Keeps one persistent flag in the standard user defaults; nothing here clears it, and
 * synchronize() follows each write directly.
 */
#include "store/PurchaseWithOffers.h"

#include "platform/foundation/UserDefaults.h"

void PurchaseWithOffers::userDidReceivedGoodsViaAdOffer() {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool(kReceivedGoodsViaAdKey, true);
    defaults.synchronize();
}

bool PurchaseWithOffers::didUserReceivedGoodsViaAdOffer() {
    return platform::UserDefaults::standard().boolForKey(kReceivedGoodsViaAdKey);
}
