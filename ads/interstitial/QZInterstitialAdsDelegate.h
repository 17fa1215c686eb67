#pragma once

// QZInterstitialAdsDelegate: what an interstitial provider tells and asks the interstitial
// controller. Every method is required. Reports may arrive on any thread; the controller moves
// them to the main run loop.

#include <memory>

namespace platform {
class ViewController;
}

class QZInterstitialAdsProviderBase;

class QZInterstitialAdsDelegate {
public:
    virtual ~QZInterstitialAdsDelegate() = default;

    virtual void interstitalAdReady(QZInterstitialAdsProviderBase& provider) = 0;
    virtual void interstitalAdFailed(QZInterstitialAdsProviderBase& provider) = 0;
    virtual void interstitalAdWasDismissed(QZInterstitialAdsProviderBase& provider) = 0;
    virtual void interstitalAdWillBeShown(QZInterstitialAdsProviderBase& provider) = 0;
    // The controller to present from: the one given to the last display.
    virtual std::shared_ptr<platform::ViewController> fullScreenAdControllerParent() = 0;
    virtual bool interstitalAdIsChildDirected(QZInterstitialAdsProviderBase& provider) = 0;
};
