#pragma once

// QZInterstitialAdsController: the interstitial mediation controller, over the outside ad
// networks (platform AdService): an ad is ready when the networks have one loaded. It records what
// it is asked. Its delegate, when it is a QZInterstitialAdsControllerDelegate, hears about an ad
// on screen. Main thread only.

#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <vector>

class QZInterstitialAdsController : public platform::Object {
public:
    std::string className() const override { return "QZInterstitialAdsController"; }

    // Made on first use; kept in AdsGlobals.
    static std::shared_ptr<QZInterstitialAdsController> sharedController();

    // Retains the provider names.
    void setAdProviders(std::vector<std::string> providers) {
        adProviders_ = std::move(providers);
        ++setAdProvidersCount_;
    }
    // The main scene, not retained.
    void setDelegate(std::weak_ptr<platform::Object> delegate) { delegate_ = std::move(delegate); }
    void startLoadingNewAd() { ++loadRequestCount_; }
    bool isAdReady() const;
    // When an ad is ready, shows it over the parent (the delegate pauses) and answers YES.
    bool displayLoadedAd(const std::shared_ptr<platform::Object>& parent);
    // The shown ad was closed: the delegate resumes.
    void adDidClose();
    bool isAdShown() const { return adShown_; }

    const std::vector<std::string>& adProviders() const { return adProviders_; }
    const std::weak_ptr<platform::Object>& delegate() const { return delegate_; }
    int setAdProvidersCount() const { return setAdProvidersCount_; }
    int loadRequestCount() const { return loadRequestCount_; }
    int displayRequestCount() const { return displayRequestCount_; }

private:
    std::vector<std::string> adProviders_;
    std::weak_ptr<platform::Object> delegate_;
    int setAdProvidersCount_ = 0;
    int loadRequestCount_ = 0;
    int displayRequestCount_ = 0;
    bool adShown_ = false;
};
