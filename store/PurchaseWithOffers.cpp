#include "store/PurchaseWithOffers.h"

#include "store/StoreGlobals.h"

void PurchaseWithOffers::userDidReceivedGoodsViaAdOffer() {
    ++StoreGlobals::shared().goodsReceivedViaAdOfferCount;
}
