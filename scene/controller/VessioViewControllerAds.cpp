// The scene's advertising: the banner it owns and places, the full-screen ads from the banner,
// interstitials through the delegate's time gates and the premium ads for named positions. The
// banner is hidden unless the scene wants it and it has an ad; after any purchase it is removed
// and never made again.

#include "scene/controller/VessioViewController.h"

#include "ads/banner/QZAdView.h"
#include "ads/interstitial/QZInterstitialAdsController.h"
#include "ads/premium/QZPremiumAdManager.h"
#include "ads/QZVannicAdManager.h"
#include "marketing/RiduZoviRido.h"
#include "shell/QZBaseViewController.h"
#include "shell/VessioAppDelegate.h"

#include "platform/core/Format.h"
#include "platform/store/StoreService.h"
#include "platform/ui/app/Application.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Must stay lower case: isSkippedProvider lowers the letters of the name it tests, not these.
constexpr const char* kSkippedProvider = "adam";

// Compares without regard to case, so "Adam" and "ADAM" match while "adam2" fails on its length.
// The length test comes first because std::equal with three iterators would otherwise read past
// the end of the constant. The cast to unsigned char is needed since tolower is undefined for
// negative char values.
bool isSkippedProvider(const std::string& name) {
    return name.size() == std::char_traits<char>::length(kSkippedProvider) &&
           std::equal(name.begin(), name.end(), kSkippedProvider,
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

// ---- banner

void VessioViewController::initAds() {
    initAdsWithProviders(getAdProvidersList());
    if (didPostponeInitViewsSkipAdam_) {
        // Cleared before the refresh, so a postponed skip is handled once and a later initAds does
        // not repeat it.
        didPostponeInitViewsSkipAdam_ = false;
        refreshAdProvidersFromGrid();
    }
}

// Can be called again at any time: the old banner goes first, so two are never held at once. That
// removal also comes before the purchase test, so a call after a purchase still takes down a
// banner made earlier.
void VessioViewController::initAdsWithProviders(const std::optional<std::vector<std::string>>& providers) {
    removeAds();
    if (VessioAppDelegate::didBuyAnything())
        return;
    auto keepAlive = self();
    bannerAd_ = QZAdView::initWithDelegate(weakAs<QZAdViewDelegate>(), keepAlive, providers,
                                           QZVannicAdManager::getQZAdDefaultImageNames().has_value());
    bannerAd_->setDefaultAdHasNoAdLabel(true);
    // The new view has no ad yet, whatever the previous one had. With this flag false the update
    // below hides it until QZAdDidLoad.
    didLoadBannerAd_ = false;
    shouldShowBannerAd_ = true;
    updateBannerAdVisibility();
    view()->addSubview(bannerAd_);
    // Loading starts last. QZAdDidLoad ignores a view that is not bannerAd_, and resetting the
    // flags after a load had been reported would leave a filled banner hidden.
    bannerAd_->loadNewAd();
}

// Passes on the configured list without the skipped provider, keeping the order: {"Adam", "x"}
// becomes {"x"}. A missing list stays missing and an empty one stays empty, while a list holding
// nothing but the skipped name comes back empty, not missing.
std::optional<std::vector<std::string>> VessioViewController::getAdProvidersList() {
    auto providers = RiduZoviRido::sharedRiduZoviRido()->adProvidersList();
    if (!providers || providers->empty())
        return providers;
    if (std::none_of(providers->begin(), providers->end(), isSkippedProvider))
        return providers;
    std::vector<std::string> kept;
    std::copy_if(providers->begin(), providers->end(), std::back_inserter(kept),
                 [](const std::string& name) { return !isSkippedProvider(name); });
    return kept;
}

// Gives the existing banner a new provider list without rebuilding it, so its place and visibility
// flags stay as they are. Without a banner nothing is stored; initAds reads the list afresh.
void VessioViewController::refreshAdProvidersFromGrid() {
    if (bannerAd_)
        bannerAd_->setNewAdProviders(getAdProvidersList());
}

void VessioViewController::removeAds() {
    if (!bannerAd_)
        return;
    // Moving the pointer out empties bannerAd_ before the teardown calls, so a callback that
    // arrives during them no longer matches the scene's banner and hasBannerAd already answers
    // false.
    auto banner = std::move(bannerAd_);
    banner->removeFromSuperview();
    banner->setRootViewController({});
    banner->setDelegate({});
    banner->pauseAutorefresh();
}

bool VessioViewController::hasBannerAd() const {
    return bannerAd_ != nullptr;
}

// Sets the scene's wish and also stops or restarts the refresh timer, unlike
// setAdParentViewVisible, which touches visibility alone. Passing true does not reveal an empty
// banner; that waits for QZAdDidLoad.
void VessioViewController::showAds(bool show) {
    if (!bannerAd_)
        return;
    // A purchase can happen while a banner is up, so the next show or hide request is also where
    // it gets removed.
    if (VessioAppDelegate::didBuyAnything()) {
        removeAds();
        return;
    }
    shouldShowBannerAd_ = show;
    updateBannerAdVisibility();
    if (show)
        bannerAd_->resumeAutorefresh();
    else
        bannerAd_->pauseAutorefresh();
}

// Hides or reveals the banner while its automatic refresh goes on. The wish is kept even when
// there is no banner, but initAdsWithProviders sets it back to true for a new one.
void VessioViewController::setAdParentViewVisible(bool visible) {
    shouldShowBannerAd_ = visible;
    updateBannerAdVisibility();
}

// Call this after changing either flag; the flags have no effect on the view by themselves.
void VessioViewController::updateBannerAdVisibility() {
    if (bannerAd_)
        bannerAd_->setHidden(!(shouldShowBannerAd_ && didLoadBannerAd_));
}

void VessioViewController::repositionTheBannerAd() {
    if (!bannerAd_)
        return;
    const auto screen = QZBaseViewController::currentOrientationScreenSize();
    auto frame = bannerAd_->frame();
    // Centred and rounded to a whole coordinate: a 320 wide banner on a 1024 wide screen gets x =
    // 352, and a 321 wide one gets 351.5, rounded to 352. At the bottom, a height of 50 on a 768
    // high screen gives y = 718.
    frame.origin.x = std::round((screen.width - frame.size.width) / 2);
    frame.origin.y = bannerAd_->isBottomAdPosition() ? screen.height - frame.size.height : 0;
    bannerAd_->setFrame(frame);
}

void VessioViewController::QZAdDidLoad(QZAdView& adView) {
    // A banner that was replaced or removed may still report a load; it must not mark the current
    // one as filled.
    if (&adView != bannerAd_.get())
        return;
    auto keepAlive = self();
    // Placed before it is revealed, so the banner does not show for a moment at its old position
    // or size.
    repositionTheBannerAd();
    didLoadBannerAd_ = true;
    updateBannerAdVisibility();
    if (!bannerAd_->superview())
        view()->addSubview(bannerAd_);
}

// The load flag is left alone on failure: a banner that already had an ad stays visible, and one
// that never had any stays hidden.
void VessioViewController::QZAdDidFailToLoad(QZAdView&, const platform::Error&) {}

void VessioViewController::QZAdWillAppear(QZAdView& adView) {
    if (&adView == bannerAd_.get())
        repositionTheBannerAd();
}

// The banner itself opened this full-screen view, so it is left in place. Premium ads use the same
// pair of methods but pass true to hide and later restore it.
void VessioViewController::QZAdWillPresentModalView(QZAdView&) {
    prepareForQZAdWillPresentModalView(false);
}

void VessioViewController::QZAdDidDismissModalView(QZAdView&) {
    platform::Application::shared().setStatusBarHidden(true);
    resumeAfterQZAdDidDismissModalView(false);
}

std::optional<std::vector<std::string>> VessioViewController::QZAdDefaultImageNames(QZAdView&) {
    return QZVannicAdManager::getQZAdDefaultImageNames();
}

void VessioViewController::QZAdDefaultAction(QZAdView&) {
    touchDefaultAd();
}

void VessioViewController::QZAdClickWithAppLink(const std::string& link, QZAdView&) {
    openNewsLinkInApp(link);
}

platform::Dictionary VessioViewController::QZAdRequestParameters(QZAdView&) {
    platform::Dictionary parameters;
    parameters.set("cm", platform::format("%d", isChildModeActive() ? 1 : 0));
    auto store = platform::StoreService::current();
    // With no store available the value is made from false, as when payments are not allowed.
    parameters.set("iape", RiduZoviRido::makeBooleanString(store && store->canMakePayments()));
    return parameters;
}

bool VessioViewController::QZAdIsChildDirected(QZAdView&) {
    return childModeAdsEnabled();
}

bool VessioViewController::QZAdShouldShowAdLabel(QZAdView&) {
    return RiduZoviRido::sharedRiduZoviRido()->qzAdsAdLabelEnabled().value_or(false);
}

// A missing setting counts as true, so ads are requested as child-directed unless the
// configuration says otherwise. Banner and interstitial callbacks both answer from here.
bool VessioViewController::childModeAdsEnabled() {
    return RiduZoviRido::sharedRiduZoviRido()->childModeAdsEnabled().value_or(true);
}

void VessioViewController::startPrecachingAds() {
    auto delegate = VessioAppDelegate::getDelegate();
    delegate->setCanStartPrecachingAds(true);
    delegate->startPrecachingAds();
}

// ---- full-screen ads from the banner

void VessioViewController::prepareForQZAdWillPresentModalView(bool hideBanner) {
    auto keepAlive = self();
    pauseForFullScreenAdDisplay();
    if (hideBanner)
        showAds(false);
}

void VessioViewController::resumeAfterQZAdDidDismissModalView(bool showBanner) {
    auto keepAlive = self();
    resumeAnimations();
    if (showBanner)
        showAds(true);
}

// ---- interstitials

bool VessioViewController::displayInterstitalAd(const std::shared_ptr<platform::ViewController>& parent,
                                                const std::shared_ptr<platform::Object>& delegate) {
    if (!VessioAppDelegate::canShowInterstitialAd())
        return false;
    auto keepAlive = self();
    auto controller = QZInterstitialAdsController::sharedController();
    // Set before displaying, so callbacks raised while the ad opens already reach the caller's
    // delegate. It stays set afterwards, also when the display fails, until
    // resetInterstitalAdDelegateToSelf puts the scene back.
    controller->setDelegate(delegate);
    if (!controller->displayLoadedAd(parent))
        return false;
    // Both timers restart, and just after a successful display: an interstitial also holds back
    // the next rich media ad, while a failed attempt costs no waiting time.
    VessioAppDelegate::resetInterstitialAdTime();
    QZPremiumAdManager::sharedManager()->resetRichMediaAdTime();
    return true;
}

bool VessioViewController::displayInterstitalAdCheck() {
    return VessioAppDelegate::canShowInterstitialAd() && QZInterstitialAdsController::sharedController()->isAdReady();
}

void VessioViewController::resetInterstitalAdDelegateToSelf() {
    QZInterstitialAdsController::sharedController()->setDelegate(weak_from_this());
}

void VessioViewController::pauseForQZInterstitialAdDisplay() {
    pauseForFullScreenAdDisplay();
}

// The interstitial has been used up, so the next one is requested as soon as the scene moves
// again.
void VessioViewController::resumeAfterQZInterstitialAdDisplay() {
    auto keepAlive = self();
    resumeAnimations();
    reloadInterstitalAd();
}

bool VessioViewController::QZInterstitialIsChildDirected() {
    return childModeAdsEnabled();
}

// ---- premium ads

bool VessioViewController::displayRichMediaAdForPosition(const std::string& position) {
    auto keepAlive = self();
    if (!QZPremiumAdManager::sharedManager()->displayRichMediaAdForPosition(position, keepAlive))
        return false;
    // Recorded after success, so a refused request leaves the last shown position as it was.
    lastRichMediaAdPos_ = position;
    isRichMediaAdDisplayed_ = true;
    return true;
}

// Unlike showFloaterAd, this stops the scene's animations, and it does so after the ad was
// accepted; a refusal leaves the scene running.
bool VessioViewController::showPremiumAd(const std::string& position) {
    if (!displayRichMediaAdForPosition(position))
        return false;
    pauseAnimations();
    return true;
}

bool VessioViewController::showFloaterAd(const std::string& position) {
    return displayRichMediaAdForPosition(position);
}

void VessioViewController::removePremiumAds() {
    QZPremiumAdManager::sharedManager()->removeAds();
}

// Undone by QZPremiumAdManagerAdRemoved as far as the banner goes. A floater leaves the scene's
// controls in view, since the scene stays in use beneath it.
bool VessioViewController::QZPremiumAdManagerWillShowAd(bool floater) {
    setAdParentViewVisible(false);
    if (!floater)
        toggleAllControls(false);
    return true;
}

void VessioViewController::QZPremiumAdManagerAdModalWillShow(const platform::Notification&) {
    // The notification is broadcast, so a controller that is not the last root must not pause
    // itself for an ad shown over another one.
    if (QZPremiumAdManager::isThisLastRootController(shared_from_this()))
        prepareForQZAdWillPresentModalView(true);
}

void VessioViewController::QZPremiumAdManagerAdModalDismissed(const platform::Notification&) {
    if (!QZPremiumAdManager::isThisLastRootController(shared_from_this()))
        return;
    resumeAfterQZAdDidDismissModalView(true);
    performAfterDelay(1.0, &VessioViewController::PelmoraNewsNewSplashScreenReady, "PelmoraNewsNewSplashScreenReady");
}

void VessioViewController::QZPremiumAdManagerAdRemoved(const platform::Notification&) {
    if (QZPremiumAdManager::isThisLastRootController(shared_from_this()))
        setAdParentViewVisible(true);
}
