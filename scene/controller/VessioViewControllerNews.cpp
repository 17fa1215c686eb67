// News, the newsletter, rate and in-app news prompts and the app's own links over the main scene.
// The scene decides whether pending news may show now (reporting every refusal), and pauses and
// resumes around every screen and prompt.

#include "scene/controller/VessioViewController.h"

#include "ads/premium/QZPremiumAdManager.h"
#include "marketing/analytics/QZEventReporting.h"
#include "marketing/news/PelmoraNews.h"
#include "scene/RewardsBubbleManager.h"
#include "scene/SceneHost.h"
#include "scene/voice/SceneRecorder.h"
#include "shell/net/QZAppUrlUtils.h"
#include "shell/VessioAppDelegate.h"

#include "platform/foundation/data/Url.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/RunLoop.h"

namespace {

// The same name that cancelPendingGridAnimation uses, so either place can cancel a waiting grid
// opening.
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
    // Goes through the reasons against showing news and reports the first that applies. The checks
    // before hasPendingNewsToShow report even when no news is waiting; having none is itself not
    // reported.
    auto keepAlive = self();
    if (isRecordingPerformance()) {
        QZEventReporting::logEventNoImpForCacheNews("recording-video");
        return;
    }
    if (!wasShownByNavigationController_) {
        QZEventReporting::logEventNoImpForCacheNews("not-wasShownByNavigationController");
        return;
    }
    if (QZPremiumAdManager::sharedManager()->isAdShown()) {
        QZEventReporting::logEventNoImpForCacheNews("richmedia-ad-shown");
        return;
    }
    if (introAnimationInProgress()) {
        logEventReportingIntroAnim(std::nullopt);
        return;
    }
    auto top = VessioAppDelegate::getDelegate()->topViewController();
    // Another controller on top blocks the news, and its class name goes into the report. If there
    // is no top controller at all, the check lets the news pass.
    if (top && top.get() != this) {
        std::string name = top->className();
        if (name.empty())
            name = "unknown";
        QZEventReporting::logEventNoImpForNewsItem(QZNews::getNewsSplashItem(),
                                                   {{"reason", "not-main-screen"}, {"desc", name}});
        return;
    }
    if (VessioAppDelegate::doesAlertViewExist()) {
        QZEventReporting::logEventNoImpForCacheNews("alert-view-shown");
        return;
    }
    auto news = PelmoraNews::sharedNews();
    if (!news->hasPendingNewsToShow())
        return;
    // Both are tested because the flag can be set while no popup window exists, for example while
    // the system's question is open.
    if (isShowingMicPopup_ || micPopup_) {
        QZEventReporting::logEventNoImpForCacheNews("mic-popup-shown");
        return;
    }
    // Otherwise a waiting grid opening could still fire and put the grid over the news.
    cancelPerform(kShowAppsGridKey);
    // Passing false leaves the audio session unreleased. A scene already paused is not paused
    // again.
    if (!animationsPaused_)
        pauseAnimations(false);
    RewardsBubbleManager::sharedManager()->cancelRewardsBubblesAutoHide();
    PelmoraNewsWillShow();
    news->showPendingNews(self());
}

// Without a description the report says "main".
void VessioViewController::logEventReportingIntroAnim(const std::optional<std::string>& desc) {
    QZEventReporting::logEventNoImpForNewsItem(
        QZNews::getNewsSplashItem(), {{"reason", "intro-animation"}, {"desc", desc.value_or("main")}});
}

void VessioViewController::PelmoraNewsDidClose() {
    auto keepAlive = self();
    initViews();
    if (animationsPaused_)
        resumeAnimations();
    RewardsBubbleManager::sharedManager()->resumeRewardsBubblesAutoHide();
}

// A received push counts only while rewards from it are still pending.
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

// The push flag is cleared before news is tried again, now that the bubble no longer stands in the
// way.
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
    auto newsletter = NewsletterController::sharedNewsletter();
    // A false answer from the newsletter check is taken to mean that its prompt is up. If the
    // newsletter is not allowed, the check is not made at all.
    const bool newsletterUp =
        newsletterAllowed && !newsletter->checkIfUserHasSubscribedToNewsletter(keepAlive);
    if (!newsletterUp) {
        // Rating is the second choice. With newsletterAllowed false, rateAllowed true, no rating
        // given yet and a start from the cached grid, the dialog opens and the method returns true
        // without looking at the news alert.
        if (rateAllowed && !QZRateApp::hasUserRatedApplication() &&
            QZAppsGrid::sharedAppsGrid()->didStartWithCachedGrid()) {
            pauseAnimations();
            VessioAppDelegate::resetPopUpAlertTime();
            QZRateApp::sharedRateApp()->showUserApplicationRateDialog(weakAs<QZRateAppDelegate>());
            return true;
        }
        // A newsletter alert already shown also rules out the in-app news alert.
        if (newsletterAllowed && newsletter->didShowNewsletterAlert())
            return false;
        if (!PelmoraNews::sharedNews()->checkIfInAppNewsAlertToShow())
            return false;
    }
    // Reached when the newsletter prompt or the news alert is up. The scene pauses until the
    // matching close method resumes it, and the popup timer starts afresh.
    pauseAnimations();
    VessioAppDelegate::resetPopUpAlertTime();
    return true;
}

void VessioViewController::userFinishedRatingApp() {
    // Detaches the scene from the shared rating object, which outlives this dialog.
    QZRateApp::sharedRateApp()->setDelegate({});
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

// ---- links

bool VessioViewController::canPresentNewModalView() const {
    // A paused scene usually has a screen or prompt over it, so being paused counts as busy even
    // when nothing is presented.
    return !animationsPaused_ && !presentedViewController();
}

bool VessioViewController::openAppUrl(const std::string& url) {
    // Checked again here because the state may have changed during the delay set by
    // openAppUrlWithDelay.
    if (!canPresentNewModalView())
        return false;
    auto keepAlive = self();
    std::weak_ptr<VessioViewController> weak = keepAlive;
    auto parsed = platform::Url::parse(url);
    // An address that cannot be parsed gives false without reaching the opener. The scene pauses
    // and hides its ads in the callback, not before, so a link that is refused leaves it running.
    return parsed && QZAppUrlUtils::openAppUrl(*parsed, keepAlive, [weak] {
               if (auto scene = weak.lock()) {
                   scene->pauseAnimations();
                   scene->showAds(false);
               }
           });
}

// Opens the link after 0.01 seconds if the scene is free, or after a full second if it is busy.
// There is one attempt, and its result is not reported back.
void VessioViewController::openAppUrlWithDelay(const std::string& url) {
    // A link that still cannot open after the longer wait is dropped.
    const double delay = canPresentNewModalView() ? kOpenAppUrlDelay : kOpenAppUrlRetryDelay;
    auto scene = self(); // the delayed call keeps the scene alive, as a delayed perform does
    platform::RunLoop::main().performAfterDelay(
        scene, delay, [scene, url] { scene->openAppUrl(url); }, kOpenAppUrlKey);
}

// Returns true at once, before it is known whether the link will open.
bool VessioViewController::openNewsLinkInApp(const std::string& url) {
    openAppUrlWithDelay(url);
    return true;
}

void VessioViewController::openPurchaseAndBuyPack(const std::optional<std::string>&, std::function<void()>) {}
