#pragma once

// PurchaseWithOffers: the shop panel. For now only its class-level notice that goods were
// received through an ad offer, kept in the user default "didUserReceivedGoodsViaAd" (written
// through at once; the grid request reports it as "adOffers").

class PurchaseWithOffers {
public:
    static constexpr const char* kReceivedGoodsViaAdKey = "didUserReceivedGoodsViaAd";

    static void userDidReceivedGoodsViaAdOffer();
    static bool didUserReceivedGoodsViaAdOffer();
};
