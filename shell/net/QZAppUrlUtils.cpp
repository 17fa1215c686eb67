/*
 * Routes the app's own links by host: kHostPurchase goes to the main view controller, kHostInfo to
 * the about view, and openAppUrl returns false for other hosts. isValidAppUrl tests the same two
 * hosts, so a new host has to be added in both places.
 */
#include "shell/net/QZAppUrlUtils.h"

#include "shell/about/QZAboutUtils.h"
#include "shell/VessioAppDelegate.h"

#include "platform/foundation/data/Url.h"
#include "platform/ui/controllers/ViewController.h"

bool QZAppUrlUtils::isValidAppUrl(const platform::Url& url) {
    const auto& host = url.host();
    return host == kHostPurchase || host == kHostInfo;
}

std::optional<std::string> QZAppUrlUtils::itemOfAppUrl(const platform::Url& url) {
    auto components = url.pathComponents();
    if (components.size() < 2)
        return std::nullopt;
    return components[1];
}

bool QZAppUrlUtils::openAppUrl(const platform::Url& url,
                               const std::shared_ptr<platform::ViewController>& parent,
                               const std::function<void()>& onWillOpen) {
    const auto& host = url.host();
    if (host == kHostPurchase) {
        auto scene = VessioAppDelegate::getDelegate()->getMainViewController();
        if (auto target = std::dynamic_pointer_cast<QZAppUrlPurchaseTarget>(scene))
            target->openPurchaseAndBuyPack(itemOfAppUrl(url), {});
        return true;
    }
    if (host == kHostInfo) {
        // Runs before the about view is shown, and only for this host; the purchase branch does
        // not call it.
        if (onWillOpen)
            onWillOpen();
        QZAboutUtils::showAboutViewOnController(parent, itemOfAppUrl(url));
        return true;
    }
    return false;
}
