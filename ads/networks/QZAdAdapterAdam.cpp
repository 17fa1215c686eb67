/*
 * Loads the Adam banner through a single view kept in AdsGlobals and shared by the adapters. Each
 * load makes its adapter the view's listener, so events go to the one that loaded last.
 */
#include "ads/networks/QZAdAdapterAdam.h"

#include "ads/AdsGlobals.h"
#include "ads/banner/QZAdManager.h"

namespace {

const platform::Rect kAdamRect = platform::Rect::make(0, 0, 320, 48);

} // namespace

std::shared_ptr<platform::AdNetworkBanner> QZAdAdapterAdam::sharedView() {
    auto& shared = AdsGlobals::shared().adamView;
    if (!shared)
        shared = platform::AdNetworkBanner::create("adam", kAdamRect);
    return shared;
}

QZAdAdapterAdam::~QZAdAdapterAdam() {
    if (QZAdManager::getAdsSiteId("adam_id") && AdsGlobals::shared().adamView)
        AdsGlobals::shared().adamView->setListener({});
}

std::shared_ptr<platform::View> QZAdAdapterAdam::getAdView() {
    if (!QZAdManager::getAdsSiteId("adam_id"))
        return nullptr;
    return sharedView();
}

// The size is fixed at 320 by 48, whatever the two flags say.
platform::Rect QZAdAdapterAdam::getMaxAdSize(bool, bool) {
    return kAdamRect;
}

bool QZAdAdapterAdam::loadNewAd() {
    auto id = QZAdManager::getAdsSiteId("adam_id");
    if (!id)
        return false;
    auto view = sharedView();
    view->setOption("clientId", *id);
    // Set before loadAd, so this adapter is already listening when the result comes.
    view->setListener(std::weak_ptr<platform::AdNetworkBannerListener>(
        std::static_pointer_cast<QZAdAdapterAdam>(shared_from_this())));
    view->setFrame(kAdamRect);
    view->loadAd();
    return true;
}
