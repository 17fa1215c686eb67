#pragma once

// QZAdViewDelegate: what the banner view tells and asks its owner. Every message is optional; the
// default bodies answer as a delegate that implements nothing would be treated.

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <vector>

class QZAdView;

class QZAdViewDelegate {
public:
    virtual ~QZAdViewDelegate() = default;

    virtual void QZAdDidLoad(QZAdView& adView) { (void)adView; }
    // A sequence ended without a banner (domain "No fill", code 1), told only until a banner was
    // shown.
    virtual void QZAdDidFailToLoad(QZAdView& adView, const platform::Error& error) {
        (void)adView, (void)error;
    }
    // A tap opens a full-screen view of the ad, and its close.
    virtual void QZAdWillPresentModalView(QZAdView& adView) { (void)adView; }
    virtual void QZAdDidDismissModalView(QZAdView& adView) { (void)adView; }
    virtual std::optional<std::vector<std::string>> QZAdDefaultImageNames(QZAdView& adView) {
        (void)adView;
        return std::nullopt;
    }
    // A tap on the offline default ad.
    virtual void QZAdDefaultAction(QZAdView& adView) { (void)adView; }
    // A tap on an ad that links into the application.
    virtual void QZAdClickWithAppLink(const std::string& link, QZAdView& adView) { (void)link, (void)adView; }
    // Extra parameters sent with every banner request.
    virtual platform::Dictionary QZAdRequestParameters(QZAdView& adView) {
        (void)adView;
        return {};
    }
    virtual bool QZAdIsChildDirected(QZAdView& adView) {
        (void)adView;
        return false;
    }
    virtual bool QZAdShouldShowAdLabel(QZAdView& adView) {
        (void)adView;
        return false;
    }
    virtual void QZAdWillAppear(QZAdView& adView) { (void)adView; }
};
