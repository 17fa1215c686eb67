/*
 * Sets the simulator's outcome first and then starts a load, because the load has to find the
 * outcome already in place. Both entry points also make sure that the network ids are stored.
 */
#include "ads/AdsTesting.h"

#include "ads/banner/QZAdManager.h"
#include "ads/interstitial/QZInterstitialAdsController.h"
#include "ads/premium/QZPremiumAdManager.h"
#include "ads/QZVannicAdManager.h"

#include "platform/ads/AdSimulator.h"
#include "platform/ads/RichMediaAdView.h"

namespace {

// The one key mopub_premium_id stands for the whole set, so ids already stored together with it
// are left as they are.
void ensureNetworkIds() {
    if (!QZAdManager::getAdsSiteId("mopub_premium_id"))
        QZVannicAdManager::initAds();
}

} // namespace

void AdsTesting::loadPremiumAd(platform::AdSimulator& ads, const std::string& html) {
    ensureNetworkIds();
    ads.setRichMediaHtml(html);
    ads.setDefaultOutcome(platform::RichMediaAdView::kNetwork, platform::AdOutcome::fill(0));
    auto manager = QZPremiumAdManager::sharedManager();
    manager->initAndLoadNewAd();
    manager->loadRichMediaAd();
}

void AdsTesting::loadInterstitial(platform::AdSimulator& ads) {
    ensureNetworkIds();
    ads.setDefaultOutcome("mopub_interstitial", platform::AdOutcome::fill(0));
    auto controller = QZInterstitialAdsController::sharedController();
    controller->setAdProviders({"MoPub"});
    controller->startLoadingNewAd();
}
