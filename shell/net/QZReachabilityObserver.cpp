/*
 * Answers questions about the current network by asking a platform reachability object each time.
 * The single observer lives in the shared network state and is made and set up on first request.
 * Change notifications are observed but store nothing, so no answer can go stale.
 */
#include "shell/net/QZReachabilityObserver.h"

#include "shell/detail/NetworkState.h"

#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <string>

struct QZReachabilityObserver::Private {};

std::shared_ptr<QZReachabilityObserver> QZReachabilityObserver::sharedObserver() {
    auto& observer = shell::detail::networkState().observer;
    if (!observer) {
        observer = std::make_shared<QZReachabilityObserver>(Private{});
        // Set up after construction because weak_from_this and weakAs need an owning shared_ptr,
        // which does not exist yet inside the constructor. It also fills internetReach_, which the
        // status questions dereference.
        observer->setUp();
    }
    return observer;
}

QZReachabilityObserver::QZReachabilityObserver(const Private&) {}

QZReachabilityObserver::~QZReachabilityObserver() {
    platform::NotificationCenter::defaultCenter().removeObserver(*this);
}

void QZReachabilityObserver::setUp() {
    platform::NotificationCenter::defaultCenter().addObserver(
        weak_from_this(), kQZNetworkReachabilityChangedNotification, nullptr,
        [weak = weakAs<QZReachabilityObserver>()](const platform::Notification& notification) {
            // The weak hold keeps the registration from owning the observer; a notification after
            // its end does nothing.
            if (auto self = weak.lock())
                self->reachabilityChanged(notification);
        });
    internetReach_ = platform::Reachability::reachabilityForInternetConnection();
    internetReach_->startNotifier();
}

void QZReachabilityObserver::reachabilityChanged(const platform::Notification& notification) {
    // Nothing is kept: the status is read at each question.
    assert(std::dynamic_pointer_cast<platform::Reachability>(notification.object) &&
           "reachability changes come from a reachability object");
    (void)notification;
}

bool QZReachabilityObserver::hasInternetReachability() const {
    auto status = internetReach_->currentReachabilityStatus();
    return status == platform::NetworkStatus::Wifi || status == platform::NetworkStatus::Cellular;
}

bool QZReachabilityObserver::hasWifiInternetReachability() const {
    return internetReach_->currentReachabilityStatus() == platform::NetworkStatus::Wifi;
}

bool QZReachabilityObserver::hasRequiredConnectivity(std::string_view connectivity) const {
    std::string lower(connectivity);
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    // "WiFi" becomes "wifi" and needs Wi-Fi, while "wi-fi" or an empty text falls through to the
    // internet check.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "none")
        return true;
    if (lower == "wifi")
        return hasWifiInternetReachability();
    return hasInternetReachability();
}
