/*
 * Carries a provider's reports and questions to its delegate, which is locked for the length of
 * each call. With the delegate gone, reports are dropped and questions get null or false.
 */
#include "ads/interstitial/QZInterstitialAdsProviderBase.h"

#include "ads/interstitial/QZInterstitialAdsDelegate.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/controllers/ViewController.h"

// On the main thread fn has finished when this returns; elsewhere it runs later. The posted lambda
// holds self only for its lifetime, since callers pass functions that capture a bare this.
void QZInterstitialAdsProviderBase::onMainThread(std::function<void()> fn) {
    if (platform::RunLoop::isMainThread()) {
        fn();
        return;
    }
    platform::RunLoop::main().post([self = shared_from_this(), fn = std::move(fn)] { fn(); });
}

void QZInterstitialAdsProviderBase::reportReady() {
    if (auto d = delegate())
        d->interstitalAdReady(*this);
}

void QZInterstitialAdsProviderBase::reportFailed() {
    if (auto d = delegate())
        d->interstitalAdFailed(*this);
}

void QZInterstitialAdsProviderBase::reportShown() {
    if (auto d = delegate())
        d->interstitalAdWillBeShown(*this);
}

void QZInterstitialAdsProviderBase::reportDismissed() {
    if (auto d = delegate())
        d->interstitalAdWasDismissed(*this);
}

std::shared_ptr<platform::ViewController> QZInterstitialAdsProviderBase::parentController() const {
    auto d = delegate();
    return d ? d->fullScreenAdControllerParent() : nullptr;
}

bool QZInterstitialAdsProviderBase::isChildDirected() {
    auto d = delegate();
    return d && d->interstitalAdIsChildDirected(*this);
}
