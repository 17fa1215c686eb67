/*
 * Translates the callbacks of a network's interstitial object into provider reports. Each callback
 * hops to the main thread through onMainThread and then calls a report method of the base, which
 * passes it to the controller.
 */
#include "ads/interstitial/QZInterstitialAdsNetworkProvider.h"

QZInterstitialAdsNetworkProvider::~QZInterstitialAdsNetworkProvider() {
    if (interstitial_)
        interstitial_->setListener({});
}

std::weak_ptr<QZInterstitialAdsNetworkProvider> QZInterstitialAdsNetworkProvider::weakSelf() {
    return std::static_pointer_cast<QZInterstitialAdsNetworkProvider>(shared_from_this());
}

// The callbacks do not look at which ad sent them, so the replaced ad must lose its listener or
// its late events would count for the new one. Passing null just drops the current ad.
void QZInterstitialAdsNetworkProvider::setInterstitial(std::shared_ptr<platform::AdNetworkInterstitial> interstitial) {
    if (interstitial_)
        interstitial_->setListener({});
    interstitial_ = std::move(interstitial);
    if (interstitial_)
        interstitial_->setListener(std::weak_ptr<platform::AdNetworkInterstitialListener>(
            std::static_pointer_cast<QZInterstitialAdsNetworkProvider>(shared_from_this())));
}

void QZInterstitialAdsNetworkProvider::adNetworkInterstitialDidLoad(platform::AdNetworkInterstitial&) {
    onMainThread([this] {
        // isAdReady is the subclass's answer; the base version returns false, which would turn
        // each load into a failure.
        if (isAdReady())
            reportReady();
        else
            reportFailed();
    });
}

void QZInterstitialAdsNetworkProvider::adNetworkInterstitialDidFail(platform::AdNetworkInterstitial&,
                                                                    const std::optional<std::string>&) {
    onMainThread([this] { reportFailed(); });
}

void QZInterstitialAdsNetworkProvider::adNetworkInterstitialWillPresent(platform::AdNetworkInterstitial&) {
    onMainThread([this] { reportShown(); });
}

void QZInterstitialAdsNetworkProvider::adNetworkInterstitialDidDismiss(platform::AdNetworkInterstitial&) {
    onMainThread([this] { interstitialClosed(); });
}
