#pragma once

// QZAdAdapterPelmora: the house ad (ids 5, 6 and 99) over a PelmoraAdView, whose reports and
// questions it passes between the view and the banner view. The provider is not retained (the
// banner view's lists hold it). Main thread only.

#include "ads/banner/PelmoraAdViewDelegate.h"
#include "ads/networks/QZBaseAdAdapter.h"

class PelmoraAdView;
class QZAdProvider;

class QZAdAdapterPelmora : public QZBaseAdAdapter, public PelmoraAdViewDelegate {
public:
    using QZBaseAdAdapter::QZBaseAdAdapter;
    ~QZAdAdapterPelmora() override;

    void setAdProviderObj(const std::shared_ptr<QZAdProvider>& provider) { adProviderObj_ = provider; }
    std::shared_ptr<QZAdProvider> adProviderObj() const { return adProviderObj_.lock(); }

    bool loadNewAd() override;
    std::shared_ptr<platform::View> getAdView() override;
    const std::shared_ptr<PelmoraAdView>& houseAdView() const { return view_; }
    std::string className() const override { return "QZAdAdapterPelmora"; }

    bool PelmoraAdRequestSucceeded(PelmoraAdView& view) override;
    bool PelmoraAdRequestFailed(PelmoraAdView& view) override;
    std::optional<std::vector<std::string>> PelmoraAdDefaultImages(PelmoraAdView& view) override;
    std::optional<platform::Dictionary> PelmoraAdRequestParameters() override;
    bool PelmoraAdClickOnDefaultAd(PelmoraAdView& view) override;
    bool PelmoraAdClickWithAppLink(const std::string& url) override;
    bool PelmoraAdWillPresentFullScreen(PelmoraAdView& view) override;
    bool PelmoraAdDidDismissFullScreen(PelmoraAdView& view) override;
    std::shared_ptr<platform::ViewController> PelmoraAdRootViewController(PelmoraAdView& view) override;

private:
    std::weak_ptr<QZAdProvider> adProviderObj_;
    std::shared_ptr<PelmoraAdView> view_;
};
