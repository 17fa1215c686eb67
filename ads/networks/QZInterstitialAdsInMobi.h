#pragma once

// QZInterstitialAdsInMobi: the InMobi interstitial provider ("inmobi_interstitial_id"): one
// InMobi interstitial made at the first load, a new request for every load; ready in InMobi's
// state 2. A new provider per load sequence. Main thread.

#include "ads/interstitial/QZInterstitialAdsNetworkProvider.h"

#include <memory>
#include <string>

class QZInterstitialAdsInMobi final : public QZInterstitialAdsNetworkProvider {
public:
    bool requestNewAd() override;
    bool isAdReady() override;
    bool displayAd() override;

    std::string className() const override { return "QZInterstitialAdsInMobi"; }
};
