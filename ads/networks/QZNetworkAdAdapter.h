#pragma once

// QZNetworkAdAdapter: the part every outside network's adapter shares: the network's banner (an
// AdNetworkBanner) and its four callbacks turned into the delegate's reports with this adapter.
// The subclasses make and configure the banner in their loadNewAd. Main thread, except that the
// callbacks may arrive on another thread and are passed on there.

#include "ads/networks/QZBaseAdAdapter.h"

#include "platform/ads/AdNetworkBanner.h"

#include <memory>
#include <string>

class QZNetworkAdAdapter : public QZBaseAdAdapter, public platform::AdNetworkBannerListener {
public:
    using QZBaseAdAdapter::QZBaseAdAdapter;
    ~QZNetworkAdAdapter() override;

    std::shared_ptr<platform::View> getAdView() override { return banner_; }

    void adNetworkBannerDidLoad(platform::AdNetworkBanner& banner) override;
    void adNetworkBannerDidFail(platform::AdNetworkBanner& banner,
                                const std::optional<std::string>& error) override;
    void adNetworkBannerWillPresentFullScreen(platform::AdNetworkBanner& banner) override;
    void adNetworkBannerDidDismissFullScreen(platform::AdNetworkBanner& banner) override;

protected:
    // Makes the banner with this adapter as its listener.
    const std::shared_ptr<platform::AdNetworkBanner>& makeBanner(const std::string& network,
                                                                 const platform::Rect& frame);
    const std::shared_ptr<platform::AdNetworkBanner>& banner() const { return banner_; }
    // Networks that give no error with their failures.
    void setPassesErrors(bool passes) { passesErrors_ = passes; }
    // The class name of the delegate's root view controller, as a network is told it.
    std::string rootControllerName();

private:
    std::shared_ptr<platform::AdNetworkBanner> banner_;
    bool passesErrors_ = true;
};
