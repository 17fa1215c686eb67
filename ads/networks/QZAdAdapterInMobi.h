#pragma once

// QZAdAdapterInMobi: the InMobi banner ("inmobi_id"): size code 15 (phone) or 11 (tablet), no automatic
// refresh, device-id mask 0 at every load.

#include "ads/networks/QZNetworkAdAdapter.h"

class QZAdAdapterInMobi : public QZNetworkAdAdapter {
public:
    using QZNetworkAdAdapter::QZNetworkAdAdapter;
    bool loadNewAd() override;

    std::string className() const override { return "QZAdAdapterInMobi"; }
};
