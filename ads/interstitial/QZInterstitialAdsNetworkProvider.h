#pragma once

// QZInterstitialAdsNetworkProvider: the part the AdMob, MoPub, Domob and InMobi providers share:
// a network interstitial (AdNetworkInterstitial) whose four callbacks, moved to the main thread,
// become the provider's reports: a load is ready when the provider says so (else failed), a
// failure fails, and the presentation and the close are told on. Subclasses make and load the
// interstitial in requestNewAd and may handle the close their own way.

#include "ads/interstitial/QZInterstitialAdsProviderBase.h"

#include "platform/ads/AdNetworkInterstitial.h"

#include <memory>
#include <string>

class QZInterstitialAdsNetworkProvider : public QZInterstitialAdsProviderBase,
                                         public platform::AdNetworkInterstitialListener {
public:
    ~QZInterstitialAdsNetworkProvider() override;

    void adNetworkInterstitialDidLoad(platform::AdNetworkInterstitial& ad) override;
    void adNetworkInterstitialDidFail(platform::AdNetworkInterstitial& ad,
                                      const std::optional<std::string>& error) override;
    void adNetworkInterstitialWillPresent(platform::AdNetworkInterstitial& ad) override;
    void adNetworkInterstitialDidDismiss(platform::AdNetworkInterstitial& ad) override;

    const std::shared_ptr<platform::AdNetworkInterstitial>& interstitial() const { return interstitial_; }

protected:
    // Drops the current interstitial (its listener cleared) and takes the new one, with this
    // provider as its listener.
    void setInterstitial(std::shared_ptr<platform::AdNetworkInterstitial> interstitial);
    // The shown interstitial was closed (main thread); the base reports the dismissal.
    virtual void interstitialClosed() { reportDismissed(); }

private:
    std::weak_ptr<QZInterstitialAdsNetworkProvider> weakSelf();

    std::shared_ptr<platform::AdNetworkInterstitial> interstitial_;
};
