#include "platform/ads/RichMediaAdView.h"

#include "platform/ads/AdNetworkBanner.h"
#include "platform/core/Format.h"
#include "platform/graphics/Image.h"

#include <cmath>

namespace platform {

RichMediaAdView::RichMediaAdView(std::string adUnitId, Size size)
    : adUnitId_(std::move(adUnitId)), size_(size) {
    simulator_ = std::dynamic_pointer_cast<AdSimulator>(AdService::current());
    if (!simulator_)
        simulator_ = std::make_shared<AdSimulator>();
    setFrame(Rect::make(0, 0, size.width, size.height));
    simulator_->recordCall(kNetwork, format("create %@ %gx%g", adUnitId_, size.width, size.height));
}

void RichMediaAdView::setKeywords(const std::string& keywords) {
    simulator_->recordCall(kNetwork, "keywords " + keywords);
}

void RichMediaAdView::setIgnoresAutorefresh(bool ignores) {
    simulator_->recordCall(kNetwork, std::string("ignoresAutorefresh ") + (ignores ? "YES" : "NO"));
}

template <typename Fn> void RichMediaAdView::tell(Fn fn) {
    // The listener is read here, on the main thread, not where the call runs.
    auto self = std::static_pointer_cast<RichMediaAdView>(shared_from_this());
    simulator_->deliver([self, listener = delegate_, fn = std::move(fn)] {
        if (auto l = listener.lock())
            fn(*l, *self);
    });
}

void RichMediaAdView::loadAd() {
    auto self = std::static_pointer_cast<RichMediaAdView>(shared_from_this());
    simulator_->registerFront(kNetwork, std::static_pointer_cast<AdSimulatorFront>(self));
    simulator_->recordCall(kNetwork, "loadAd " + adUnitId_);
    loaded_ = false;
    auto weak = std::weak_ptr<RichMediaAdView>(self);
    simulator_->requestAd(kNetwork, adUnitId_, [weak](bool filled, const std::optional<std::string>&) {
        if (auto view = weak.lock())
            view->answer(filled);
    });
}

void RichMediaAdView::answer(bool filled) {
    if (!filled) {
        tell([](RichMediaAdViewDelegate& d, RichMediaAdView& v) { d.adViewDidFailToLoadAd(v); });
        return;
    }
    tell([html = simulator_->richMediaHtml()](RichMediaAdViewDelegate& d, RichMediaAdView& v) {
        d.adViewDidReceiveResponse(v, html);
    });
    auto content = simulator_->richMediaContent();
    if (!content) {
        const int width = std::max(1, static_cast<int>(std::lround(size_.width)));
        const int height = std::max(1, static_cast<int>(std::lround(size_.height)));
        content = Image::filled(width, height, AdNetworkBanner::patternColor(kNetwork));
    }
    setLayerContents(content);
    loaded_ = true;
    tell([](RichMediaAdViewDelegate& d, RichMediaAdView& v) { d.adViewDidLoadAd(v); });
}

bool RichMediaAdView::openFullScreen() {
    if (!loaded_ || fullScreenOpen_)
        return false;
    fullScreenOpen_ = true;
    simulator_->noteEvent(kNetwork, "full-screen open");
    tell([](RichMediaAdViewDelegate& d, RichMediaAdView& v) { d.willPresentModalViewForAd(v); });
    return true;
}

bool RichMediaAdView::closeFullScreen() {
    if (!fullScreenOpen_)
        return false;
    fullScreenOpen_ = false;
    simulator_->noteEvent(kNetwork, "full-screen closed");
    tell([](RichMediaAdViewDelegate& d, RichMediaAdView& v) { d.didDismissModalViewForAd(v); });
    return true;
}

bool RichMediaAdView::useCloseControl() {
    if (!loaded_)
        return false;
    simulator_->noteEvent(kNetwork, "close control");
    tell([](RichMediaAdViewDelegate& d, RichMediaAdView& v) { d.adViewDidRequestClose(v); });
    return true;
}

void RichMediaAdView::touchesBegan(const TouchSet&, const Event&) {
    openFullScreen();
}

} // namespace platform
