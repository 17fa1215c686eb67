#pragma once

// PelmoraAdViewDelegate: what the house-ad view tells and asks its owner (the house-ad adapter).
// The view sends each message only when the delegate implements it, the two reports too, so every
// default body answers "not implemented": false, or nothing.

#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

class PelmoraAdView;

class PelmoraAdViewDelegate {
public:
    virtual ~PelmoraAdViewDelegate() = default;

    // An ad (or a default image) is on show.
    virtual bool PelmoraAdRequestSucceeded(PelmoraAdView& view) {
        (void)view;
        return false;
    }
    // The load ended without a new ad; the ad on show, if any, stays.
    virtual bool PelmoraAdRequestFailed(PelmoraAdView& view) {
        (void)view;
        return false;
    }
    // Bundle image names of the offline default banner.
    virtual std::optional<std::vector<std::string>> PelmoraAdDefaultImages(PelmoraAdView& view) {
        (void)view;
        return std::nullopt;
    }
    // Extra parameters of the POST request (network id 6).
    virtual std::optional<platform::Dictionary> PelmoraAdRequestParameters() { return std::nullopt; }
    virtual bool PelmoraAdClickOnDefaultAd(PelmoraAdView& view) {
        (void)view;
        return false;
    }
    // A tap on an ad whose address has the application's own scheme.
    virtual bool PelmoraAdClickWithAppLink(const std::string& url) {
        (void)url;
        return false;
    }
    virtual bool PelmoraAdWillPresentFullScreen(PelmoraAdView& view) {
        (void)view;
        return false;
    }
    virtual bool PelmoraAdDidDismissFullScreen(PelmoraAdView& view) {
        (void)view;
        return false;
    }
    // The controller that presents the message composer: the banner view's root controller.
    virtual std::shared_ptr<platform::ViewController> PelmoraAdRootViewController(PelmoraAdView& view) {
        (void)view;
        return nullptr;
    }
};
