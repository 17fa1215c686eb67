#pragma once

// QZBaseAdAdapter: one ad network behind the banner view. It owns the network's banner view,
// starts a request when asked and reports through its delegate (the banner view, not retained).
// The base class starts nothing. Main thread, except that network reports may arrive elsewhere.
//
//   if (adapter->loadNewAd()) { /* later: delegate->QZAdDidLoad(*adapter) or QZAdDidFailToLoad */ }

#include "ads/banner/QZAdAdapterDelegate.h"

#include "platform/core/Object.h"
#include "platform/graphics/Geometry.h"

#include <memory>

namespace platform {
class View;
}

class QZBaseAdAdapter : public platform::Object {
public:
    explicit QZBaseAdAdapter(std::weak_ptr<QZAdAdapterDelegate> delegate) : delegate_(std::move(delegate)) {}

    // YES when a request was started.
    virtual bool loadNewAd() { return false; }
    // The network's banner view to place; nothing before the first load.
    virtual std::shared_ptr<platform::View> getAdView() { return nullptr; }
    // The network view must be in the banner view before its request starts.
    virtual bool shouldAddAdViewBeforeLoad() { return false; }
    // 320 x 50 on phones, 728 x 90 on tablets, whatever the orientation.
    virtual platform::Rect getMaxAdSize(bool tablet, bool landscape);

    std::shared_ptr<QZAdAdapterDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZAdAdapterDelegate> delegate) { delegate_ = std::move(delegate); }

    std::string className() const override { return "QZBaseAdAdapter"; }

protected:
    static bool isTablet();
    // The base size for the device.
    static platform::Rect baseBannerRect();

private:
    std::weak_ptr<QZAdAdapterDelegate> delegate_;
};
