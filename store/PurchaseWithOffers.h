#pragma once

// PurchaseWithOffers: the shop panel. For now only its class-level notice that goods were
// received through an ad offer, which it counts (StoreGlobals) and keeps in the user default
// "didUserReceivedGoodsViaAd".

class PurchaseWithOffers {
public:
    static constexpr const char* kReceivedGoodsViaAdKey = "didUserReceivedGoodsViaAd";

    static void userDidReceivedGoodsViaAdOffer();
    static bool didUserReceivedGoodsViaAdOffer();
};
