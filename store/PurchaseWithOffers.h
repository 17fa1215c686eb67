#pragma once

// PurchaseWithOffers: the shop panel. For now only its class-level notice that goods were
// received through an ad offer, which it records (StoreGlobals).

class PurchaseWithOffers {
public:
    static void userDidReceivedGoodsViaAdOffer();
};
