#pragma once

// QZAdAdapterAdam: the Adam banner ("adam_id"), on the client's one shared view (kept in
// AdsGlobals) of 320 x 48 on phones and tablets alike, which must be placed before its request.

#include "ads/networks/QZNetworkAdAdapter.h"

class QZAdAdapterAdam : public QZNetworkAdAdapter {
public:
    using QZNetworkAdAdapter::QZNetworkAdAdapter;
    ~QZAdAdapterAdam() override;
    bool loadNewAd() override;
    std::shared_ptr<platform::View> getAdView() override;
    bool shouldAddAdViewBeforeLoad() override { return true; }
    platform::Rect getMaxAdSize(bool tablet, bool landscape) override;
    std::string className() const override { return "QZAdAdapterAdam"; }

private:
    static std::shared_ptr<platform::AdNetworkBanner> sharedView();
};
