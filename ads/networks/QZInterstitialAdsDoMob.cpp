/*
 * Shows the interstitial over a controller of the provider's own, made on request and given up
 * after a close. Display takes two steps: the parent presents that controller, which then presents
 * the interstitial. After the close the controller is dismissed first and the dismissal reported
 * last.
 */
#include "ads/networks/QZInterstitialAdsDoMob.h"

#include "ads/banner/QZAdManager.h"
#include "shell/QZBaseViewController.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/View.h"

namespace {
constexpr const char* kNetwork = "domob_interstitial";
constexpr double kPresenterDismissDelay = 0.05;
} // namespace

bool QZInterstitialAdsDoMob::requestNewAd() {
    const auto publisher = QZAdManager::getAdsSiteId("domob_interstitial_id");
    const auto placement = QZAdManager::getAdsSiteId("domob_interstitial_pos_id");
    if (!publisher || !placement)
        return false;
    // A presenter left from an earlier request that was not shown is used again.
    if (!presenter_)
        presenter_ = QZBaseViewController::create();
    setInterstitial(platform::AdNetworkInterstitial::create(kNetwork, *placement));
    interstitial()->setOption("publisherId", *publisher);
    interstitial()->setOption("rootViewController", "QZBaseViewController");
    interstitial()->load();
    return true;
}

bool QZInterstitialAdsDoMob::isAdReady() {
    return interstitial() && interstitial()->isReady();
}

bool QZInterstitialAdsDoMob::displayAd() {
    auto parent = parentController();
    if (!isAdReady() || !parent || !presenter_)
        return false;
    presenter_->view()->setBackgroundColor(platform::Color::clear());
    // This order is needed: the presenter has to be presented itself before it can present the
    // interstitial.
    parent->presentViewController(presenter_, false);
    interstitial()->present(presenter_, true);
    return true;
}

void QZInterstitialAdsDoMob::interstitialClosed() {
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), kPresenterDismissDelay,
        [this] {
            // The exchange empties presenter_ before the dismissal, so displayAd refuses until a
            // new request makes another one. The report below is sent even when no presenter was
            // left.
            if (auto presenter = std::exchange(presenter_, nullptr))
                presenter->dismissViewControllerAnimated(false);
            reportDismissed();
        },
        "dismissPresenter");
}
