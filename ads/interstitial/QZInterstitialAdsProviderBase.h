#pragma once

// QZInterstitialAdsProviderBase: one ad network's interstitial for the interstitial controller.
// The base loads nothing and shows nothing; each network's provider fills the three questions and
// reports through its delegate (not retained) with itself. Main thread; the networks' callbacks
// may come on another thread and are moved to the main run loop (onMainThread) before they touch
// anything.

#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class ViewController;
}

class QZInterstitialAdsDelegate;

class QZInterstitialAdsProviderBase : public platform::Object {
public:
    // A load was started.
    virtual bool requestNewAd() { return false; }
    virtual bool isAdReady() { return false; }
    // The display was started.
    virtual bool displayAd() { return false; }
    // The network's one provider of the process; the base has none.
    static std::shared_ptr<QZInterstitialAdsProviderBase> sharedController() { return nullptr; }

    void setDelegate(std::weak_ptr<QZInterstitialAdsDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<QZInterstitialAdsDelegate> delegate() const { return delegate_.lock(); }
    // The provider's canonical name, as the controller's name table writes it.
    const std::string& providerId() const { return providerId_; }
    void setProviderId(std::string id) { providerId_ = std::move(id); }

    std::string className() const override { return "QZInterstitialAdsProviderBase"; }

protected:
    // Runs fn now on the main thread, else posts it there (keeping this provider alive).
    void onMainThread(std::function<void()> fn);
    void reportReady();
    void reportFailed();
    void reportShown();
    void reportDismissed();
    std::shared_ptr<platform::ViewController> parentController() const;
    bool isChildDirected();

private:
    std::weak_ptr<QZInterstitialAdsDelegate> delegate_;
    std::string providerId_;
};
