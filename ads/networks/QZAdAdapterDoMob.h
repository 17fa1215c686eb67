#pragma once

// QZAdAdapterDoMob: the Domob banner ("domob_id", "domob_pos_id"), its automatic refresh off.

#include "ads/networks/QZNetworkAdAdapter.h"

class QZAdAdapterDoMob : public QZNetworkAdAdapter {
public:
    using QZNetworkAdAdapter::QZNetworkAdAdapter;
    bool loadNewAd() override;
    ~QZAdAdapterDoMob() override;
    std::string className() const override { return "QZAdAdapterDoMob"; }
};
