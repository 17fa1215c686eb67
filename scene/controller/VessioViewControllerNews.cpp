// News, the newsletter, rate and in-app news prompts, the grid screen and the app's own links
// over the main scene. The scene decides whether pending news may show now (reporting every
// refusal), and pauses and resumes around every screen and prompt.

#include "scene/controller/VessioViewController.h"

#include "scene/SceneHost.h"
#include "scene/voice/SceneRecorder.h"
#include "shell/VessioAppDelegate.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/RunLoop.h"

namespace {

constexpr const char* kShowAppsGridKey = "showAppsGrid";
constexpr const char* kOpenAppUrlKey = "openAppUrl";
constexpr double kOpenAppUrlDelay = 0.01;
constexpr double kOpenAppUrlRetryDelay = 1.0;

bool isRecordingPerformance() {
    return SceneRecorder::shared()->isRecording();
}

} // namespace

// ---- news

void VessioViewController::PelmoraNewsNewSplashScreenReady() {
    auto keepAlive = self();
    if (isRecordingPerformance()) {
        SceneHost::shared().logEventNoImpForCacheNews("recording-video");
        return;
    }
    if (!wasShownByNavigationController_) {
        SceneHost::shared().logEventNoImpForCacheNews("not-wasShownByNavigationController");
        return;
    }
    if (SceneHost::shared().isPremiumAdShown()) {
        SceneHost::shared().logEventNoImpForCacheNews("richmedia-ad-shown");
        return;
    }
    if (introAnimationInProgress()) {
        logEventReportingIntroAnim(std::nullopt);
        return;
    }
    auto top = VessioAppDelegate::getDelegate()->topViewController();
    if (top && top.get() != this) {
        std::string name = top->className();
        if (name.empty())
            name = "unknown";
        SceneHost::shared().logEventNoImpForNewsSplash({{"reason", "not-main-screen"}, {"desc", name}});
        return;
    }
    if (VessioAppDelegate::doesAlertViewExist()) {
        SceneHost::shared().logEventNoImpForCacheNews("alert-view-shown");
        return;
    }
    auto& host = SceneHost::shared();
    if (!host.hasPendingNews())
        return;
    if (isShowingMicPopup_ || micPopup_) {
        SceneHost::shared().logEventNoImpForCacheNews("mic-popup-shown");
        return;
    }
    cancelPerform(kShowAppsGridKey);
    if (!animationsPaused_)
        pauseAnimations(false);
    host.cancelRewardsBubblesAutoHide();
    PelmoraNewsWillShow();
    host.showPendingNews(self());
}

void VessioViewController::logEventReportingIntroAnim(const std::optional<std::string>& desc) {
    SceneHost::shared().logEventNoImpForNewsSplash(
        {{"reason", "intro-animation"}, {"desc", desc.value_or("main")}});
}

void VessioViewController::PelmoraNewsDidClose() {
    auto keepAlive = self();
    initViews();
    if (animationsPaused_)
        resumeAnimations();
    SceneHost::shared().resumeRewardsBubblesAutoHide();
}

bool VessioViewController::didReceivePushNotification() {
    if (!VessioAppDelegate::getDelegate()->didReceivePushNotification())
        return false;
    return SceneHost::shared().hasPendingPushRewards();
}

void VessioViewController::clearDidReceivePushNotification() {
    VessioAppDelegate::getDelegate()->setDidReceivePushNotification(false);
}

void VessioViewController::clearDidReceiveLocalNotification() {
    VessioAppDelegate::getDelegate()->setDidReceiveLocalNotification(false);
}

bool VessioViewController::didHideRewardsBubble() {
    clearDidReceivePushNotification();
    PelmoraNewsNewSplashScreenReady();
    return true;
}

bool VessioViewController::isSingleSignOnStart() {
    return VessioAppDelegate::getDelegate()->isSingleSignOnStart();
}

// ---- prompts

bool VessioViewController::showNewsletterOrNewsAlert(bool newsletterAllowed, bool rateAllowed) {
    if (isChildModeActive() || !VessioAppDelegate::canShowPopUpAlert() || isRecordingPerformance())
        return false;
    auto keepAlive = self();
    auto& host = SceneHost::shared();
    const bool newsletterUp = newsletterAllowed && !host.checkIfUserHasSubscribedToNewsletter(keepAlive);
    if (!newsletterUp) {
        if (rateAllowed && host.canAskToRateApp()) {
            pauseAnimations();
            VessioAppDelegate::resetPopUpAlertTime();
            host.showUserApplicationRateDialog(keepAlive);
            return true;
        }
        if (newsletterAllowed && host.didShowNewsletterAlert())
            return false;
        if (!host.checkIfInAppNewsAlertToShow())
            return false;
    }
    pauseAnimations();
    VessioAppDelegate::resetPopUpAlertTime();
    return true;
}

void VessioViewController::userFinishedRatingApp() {
    SceneHost::shared().forgetRateAppDelegate();
    resumeAnimations();
}

bool VessioViewController::didCloseNewsletterSubscription() {
    resumeAnimations();
    return true;
}

bool VessioViewController::didCloseNewsAlert() {
    resumeAnimations();
    return true;
}

// ---- grid screen

void VessioViewController::showGrid() {
    SceneHost::shared().event("GridShow");
    showAppsGrid();
}

void VessioViewController::showAppsGrid() {
    auto keepAlive = self();
    std::weak_ptr<VessioViewController> weak = keepAlive;
    const bool shown = SceneHost::shared().showGridOnViewController(keepAlive, !isChildModeActive(), [weak] {
        auto scene = weak.lock();
        if (!scene)
            return;
        scene->showAds(false);
        SceneHost::shared().closeRichMediaFloaterAdIfShown();
        scene->stopRecAndPauseAnimations();
    });
    if (!shown)
        initViews();
}

void VessioViewController::appGridDidClose() {
    auto keepAlive = self();
    initViews();
    if (animationsPaused_)
        resumeAnimations();
    showAds(true);
}

bool VessioViewController::appGridDidFailToLoad(const std::shared_ptr<platform::ViewController>&) {
    SceneHost::shared().showAppGridDidFailToLoadTapAlert(view());
    return true;
}

void VessioViewController::appGridDidPreventLinkOpenWithUrl(const std::string& url,
                                                            const std::shared_ptr<platform::ViewController>& grid) {
    SceneHost::shared().showChildModeLinkOpenWithUrl(url, grid);
}

void VessioViewController::appGridNoInternetConnection() {
    SceneHost::shared().showNoInternetConnectionTapAlertOnView(view());
}

void VessioViewController::shopAppGridTapAlertView(const std::string& message,
                                                   const std::shared_ptr<platform::View>& onView) {
    SceneHost::shared().showAppGridTapAlertView(message, onView);
}

bool VessioViewController::gridHasBeenLoaded() {
    auto keepAlive = self();
    showBtnMediaPreview(!basicControlsHidden_);
    if (isViewControllerVisible_)
        showUpdateBanner();
    setGridButton();
    refreshAdProvidersFromGrid();
    return true;
}

bool VessioViewController::gridIconIsAvailable() {
    setGridButton();
    refreshAdProvidersFromGrid();
    return true;
}

// ---- links

bool VessioViewController::canPresentNewModalView() const {
    return !animationsPaused_ && !presentedViewController();
}

bool VessioViewController::openAppUrl(const std::string& url) {
    if (!canPresentNewModalView())
        return false;
    auto keepAlive = self();
    std::weak_ptr<VessioViewController> weak = keepAlive;
    return SceneHost::shared().openAppUrl(url, keepAlive, [weak] {
        if (auto scene = weak.lock()) {
            scene->pauseAnimations();
            scene->showAds(false);
        }
    });
}

void VessioViewController::openAppUrlWithDelay(const std::string& url) {
    // A link that still cannot open after the longer wait is dropped.
    const double delay = canPresentNewModalView() ? kOpenAppUrlDelay : kOpenAppUrlRetryDelay;
    auto scene = self(); // the delayed call keeps the scene alive, as a delayed perform does
    platform::RunLoop::main().performAfterDelay(
        scene, delay, [scene, url] { scene->openAppUrl(url); }, kOpenAppUrlKey);
}

bool VessioViewController::openNewsLinkInApp(const std::string& url) {
    openAppUrlWithDelay(url);
    return true;
}

void VessioViewController::openPurchaseAndBuyPack(const std::optional<std::string>&, std::function<void()>) {}
