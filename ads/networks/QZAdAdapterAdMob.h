#pragma once

// QZAdAdapterAdMob: the AdMob banner ("admob_id"): the banner size, or the leaderboard on tablets; each
// request tagged as directed at children only when the delegate says so.

#include "ads/networks/QZNetworkAdAdapter.h"

class QZAdAdapterAdMob : public QZNetworkAdAdapter {
public:
    using QZNetworkAdAdapter::QZNetworkAdAdapter;
    bool loadNewAd() override;

    std::string className() const override { return "QZAdAdapterAdMob"; }
};
