#pragma once

// QZPremiumAdsDelegate: what the premium-ad controller tells its delegate (the premium-ad
// manager). Every message is optional: the default bodies do nothing, as for a delegate that does
// not implement them. Main thread.

#include "platform/core/Error.h"

#include <optional>

class QZPremiumAdsController;

class QZPremiumAdsDelegate {
public:
    virtual ~QZPremiumAdsDelegate() = default;

    virtual void QZPremiumAdDidLoad(QZPremiumAdsController& controller) { (void)controller; }
    // The error is always nothing: the network gives none.
    virtual void QZPremiumAdDidFailToLoad(QZPremiumAdsController& controller,
                                          const std::optional<platform::Error>& error) {
        (void)controller, (void)error;
    }
    virtual void QZPremiumAdWillPresentModalView(QZPremiumAdsController& controller) { (void)controller; }
    virtual void QZPremiumAdDidDismissModalView(QZPremiumAdsController& controller) { (void)controller; }
    virtual void QZPremiumAdWasRemovedFromView(QZPremiumAdsController& controller) { (void)controller; }
};
