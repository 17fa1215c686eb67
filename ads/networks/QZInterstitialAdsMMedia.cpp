/*
 * Fetches and shows an interstitial for one placement id and turns the library's answers into the
 * base provider's ready, failed, shown and dismissed reports. requestNewAd stores the placement id
 * that isAdReady, displayAd and the notification filter all read, so before the first request
 * nothing is ready and no notification is accepted. Both request paths end in fetchFinished, while
 * shown and dismissed are reported only from the notifications.
 */
#include "ads/networks/QZInterstitialAdsMMedia.h"

#include "ads/AdsGlobals.h"
#include "ads/banner/QZAdManager.h"

#include "platform/ads/AdNetworkBanner.h"
#include "platform/ads/MillennialMediaInterstitials.h"
#include "platform/foundation/threads/RunLoop.h"

std::shared_ptr<QZInterstitialAdsMMedia> QZInterstitialAdsMMedia::sharedController() {
    auto& shared = AdsGlobals::shared().mmediaProvider;
    if (!shared) {
        shared = std::make_shared<QZInterstitialAdsMMedia>();
        // Done here and not in a constructor, because shared_from_this needs an object that a
        // shared_ptr already owns.
        shared->observeModalNotifications();
    }
    return shared;
}

QZInterstitialAdsMMedia::~QZInterstitialAdsMMedia() {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(willAppearToken_);
    center.removeObserver(didDismissToken_);
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
}

void QZInterstitialAdsMMedia::observeModalNotifications() {
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<QZInterstitialAdsMMedia> weak = std::static_pointer_cast<QZInterstitialAdsMMedia>(shared_from_this());
    willAppearToken_ = center.addObserver(
        weak, platform::AdNetworkBanner::kModalWillAppear, nullptr, [weak](const platform::Notification& n) {
            if (auto self = weak.lock(); self && self->isOwnNotification(n))
                self->onMainThread([self] { self->reportShown(); });
        });
    didDismissToken_ = center.addObserver(
        weak, platform::AdNetworkBanner::kModalDidDismiss, nullptr, [weak](const platform::Notification& n) {
            if (auto self = weak.lock(); self && self->isOwnNotification(n))
                self->onMainThread([self] { self->reportDismissed(); });
        });
}

bool QZInterstitialAdsMMedia::isOwnNotification(const platform::Notification& notification) const {
    if (notification.object || !placementId_)
        return false;
    // A missing placement entry, or one that is not a string, counts as another ad's notification.
    const auto* placement = notification.userInfo.find(platform::AdNetworkBanner::kPlacementIdKey);
    return placement && placement->string() && *placement->string() == *placementId_;
}

bool QZInterstitialAdsMMedia::requestNewAd() {
    placementId_ = QZAdManager::getAdsSiteId("millenialmedia_interstitial_id");
    if (!placementId_)
        return false;
    platform::MillennialMediaInterstitials::setLogLevel(QZAdManager::isDebugMode() ? 4 : 0);
    if (platform::MillennialMediaInterstitials::isAdAvailable(*placementId_)) {
        // An ad already on hand is reported 0.1 s later and not inside this call, so the caller
        // has its true result before the ready report arrives.
        platform::RunLoop::main().performAfterDelay(
            shared_from_this(), kAvailableReportDelay, [this] { fetchFinished(true); }, "fetchFinished");
        return true;
    }
    std::weak_ptr<QZInterstitialAdsMMedia> weak = std::static_pointer_cast<QZInterstitialAdsMMedia>(shared_from_this());
    platform::MillennialMediaInterstitials::fetch(*placementId_, [weak](bool success) {
        if (auto self = weak.lock())
            self->onMainThread([self, success] { self->fetchFinished(success); });
    });
    return true;
}

void QZInterstitialAdsMMedia::fetchFinished(bool success) {
    // Availability is asked again, since a fetch can succeed and its ad be gone by the time this
    // runs; that case is reported as a failure.
    if (success && isAdReady())
        reportReady();
    else
        reportFailed();
}

bool QZInterstitialAdsMMedia::isAdReady() {
    return placementId_ && platform::MillennialMediaInterstitials::isAdAvailable(*placementId_);
}

bool QZInterstitialAdsMMedia::displayAd() {
    if (!isAdReady())
        return false;
    platform::MillennialMediaInterstitials::display(*placementId_, parentController(), 0, {});
    return true;
}
