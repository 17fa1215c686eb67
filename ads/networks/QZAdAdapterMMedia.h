#pragma once

// QZAdAdapterMMedia: the Millennial Media banner ("mmedia_id" as placement id). Its full-screen
// views are told by the network's notifications, which the adapter takes only for its own banner
// and placement. Failures carry no error.

#include "ads/networks/QZNetworkAdAdapter.h"

#include "platform/foundation/Notification.h"

class QZAdAdapterMMedia : public QZNetworkAdAdapter {
public:
    using QZNetworkAdAdapter::QZNetworkAdAdapter;
    ~QZAdAdapterMMedia() override;
    bool loadNewAd() override;
    // The library's accelerometer flag.
    bool accelerometerEnabled() const;
    std::string className() const override { return "QZAdAdapterMMedia"; }

private:
    bool isMine(const platform::Notification& notification) const;

    std::string placementId_;
    bool observing_ = false;
};
